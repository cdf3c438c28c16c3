/*
 * Tests a text for a leading UTF-16 mark, and for well-formed UTF-8 by walking it sequence by
 * sequence to the first bad one.
 */
#include "encoding.h"

namespace {

// Length of the UTF-8 sequence that starts with b, 0 when b cannot start one.
int Utf8SequenceLength(unsigned char b) {
    if (b < 0x80)
        return 1;
    // C0 and C1 could only start overlong forms of ASCII, so they get 0.
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

} // namespace

bool StartsWithUtf16Mark(const unsigned char* in, int n) {
    return n >= 2 && ((in[0] == 0xFF && in[1] == 0xFE) || (in[0] == 0xFE && in[1] == 0xFF));
}

bool IsValidUtf8(const unsigned char* in, int n) {
    int i = 0;
    while (i < n) {
        const unsigned char b = in[i];
        const int length = Utf8SequenceLength(b);
        // Tested before the bytes ahead are read: a final E2 82 leaves 2 where 3 are needed.
        if (length == 0 || n - i < length)
            return false;
        for (int k = 1; k < length; ++k)
            if (!IsContinuation(in[i + k]))
                return false;
        if (length >= 3) {
            // ED A0 80 would be the surrogate U+D800, so after ED the second byte stops at 9F.
            const unsigned char second = in[i + 1];
            // Overlong forms, surrogates and code points past U+10FFFF.
            if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) ||
                (b == 0xF0 && second < 0x90) || (b == 0xF4 && second > 0x8F))
                return false;
        }
        i += length;
    }
    return true;
}
