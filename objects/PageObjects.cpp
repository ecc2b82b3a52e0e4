#include "objects/PageObjects.h"

void RegisterPageObjects()
{
    static const bool done = [] {
        // Each page-object kind adds its registration here.
        return true;
    }();
    (void)done;
}
