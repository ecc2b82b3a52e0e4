#pragma once

// Helpers of the tests of the calendar page and the layers above it.

#include <cstdint>

struct TCalendarAttributes;
class TCalendarPanel32;
enum TCalendarLayout : uint8_t;

// The English month and day names (month 1 = January, day 1 = Sunday),
// given to a renderer record.
void dwSetEnglishNames(TCalendarAttributes &a);
// A page as the geometry table describes it: half-inch margins, no page
// border, March 1998, `layout` on Letter (paper 0) or A4 (1).
void dwSetUpTablePage(TCalendarPanel32 &p, TCalendarLayout layout, uint8_t paper = 0);
