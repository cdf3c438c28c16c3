#pragma once

#include <windows.h>

// Stamps from GetTickCount for the record's throttles. 0 means "never", so a stamp
// taken at the tick count's own 0 is moved to 1.
inline DWORD TickStamp() {
    const DWORD now = GetTickCount();
    return now != 0 ? now : 1;
}

// True when no stamp was taken yet or the interval has passed since it. Unsigned
// difference: right across the 49.7-day wrap of the tick count.
inline bool TicksPassed(DWORD stamp, DWORD interval) {
    return stamp == 0 || GetTickCount() - stamp >= interval;
}
