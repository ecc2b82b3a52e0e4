#pragma once

// The application-wide busy cursor. Not counted: one End undoes any number
// of Begins, as setting the screen's cursor does.
void BeginHourglass();
void EndHourglass();
bool HourglassShown();
