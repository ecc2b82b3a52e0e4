#pragma once

#include <functional>
#include <vector>

// Runs every work of `aside` and of `here` once and returns when all have
// run: two or more of `aside` on threads kept for such works, while the
// calling thread runs `here`; a single one of `aside` on the calling
// thread, where handing it over would take longer than most works do.
// Qt's text drawing keeps what it loaded of each font per thread, and the
// pixels at the letters' edges depend a little on what a thread drew
// before: threads that only ever run these works draw each the same
// whichever of them runs it, and whatever the calling thread drew. The
// works must be independent of each other. The first exception a work
// throws is thrown here, after the others have run.
void RunTogether(const std::vector<std::function<void()>> &aside,
                 const std::vector<std::function<void()>> &here = {});
