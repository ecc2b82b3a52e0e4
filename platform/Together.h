#pragma once

#include <functional>
#include <vector>

// Runs every work of `works` once, on the calling thread and on threads
// kept for it, and returns when all have run. The works must be
// independent of each other. The first exception a work throws is thrown
// here, after the others have run.
void RunTogether(const std::vector<std::function<void()>> &works);
