#pragma once

// One running copy per user: a second start hands over to the first copy
// (which comes to the front) and ends.
// Returns false when another copy runs and this one must end now.
bool StartGuardLetsRun();
