#pragma once

#include <cstdint>
#include <functional>

// Millisecond tick count of a monotonic clock, never 0, used by the short
// time guards of the page (drag start, quick clicks, repeated pastes).
// Tests install their own source to drive the guards.
int64_t GetTickCount();
// An empty function returns to the system clock.
void SetTickCountSource(std::function<int64_t()> source);
