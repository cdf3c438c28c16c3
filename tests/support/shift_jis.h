#pragma once

#include "engine/core/strip_core.h"

// Code page 932's lead bytes, written out so that the tests and the fuzzer do not
// depend on the system's code page. Header only: the fuzzer builds natively.
inline const LeadByteTable& ShiftJisLeadBytes() {
    static LeadByteTable table;
    static bool made = false;
    if (!made) {
        for (int b = 0; b < 256; ++b)
            table[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        made = true;
    }
    return table;
}
