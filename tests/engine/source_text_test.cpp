#include "engine/core/source_text.h"

#include <gtest/gtest.h>

#include <vector>

// The search for a NUL, in bytes and after a UTF-16 mark in units, against a plain
// look at every place it can stand: at the start, inside a step of the search, at a
// step's edges and in the tail after the last whole step.
TEST(IsSourceText, FindsEveryNulWhereverItStands) {
    for (int n = 1; n <= 200; n += 7) {
        std::vector<unsigned char> text(static_cast<size_t>(n), 'a');
        EXPECT_TRUE(IsSourceText(text.data(), n)) << n;
        for (int at = 0; at < n; ++at) {
            text[static_cast<size_t>(at)] = 0;
            EXPECT_FALSE(IsSourceText(text.data(), n)) << n << " " << at;
            text[static_cast<size_t>(at)] = 'a';
        }
    }
    for (int units = 1; units <= 100; units += 3) {
        const int n = 2 + 2 * units;
        for (bool bigEndian : {false, true}) {
            // Every unit holds a zero byte, as an ASCII character does, but none is zero.
            std::vector<unsigned char> text(static_cast<size_t>(n));
            text[0] = bigEndian ? 0xFE : 0xFF;
            text[1] = bigEndian ? 0xFF : 0xFE;
            for (int i = 2; i < n; i += 2) {
                text[static_cast<size_t>(i)] = bigEndian ? 0 : 'a';
                text[static_cast<size_t>(i + 1)] = bigEndian ? 'a' : 0;
            }
            EXPECT_TRUE(IsSourceText(text.data(), n)) << units;
            for (int at = 2; at < n; at += 2) {
                const unsigned char saved = text[static_cast<size_t>(at + (bigEndian ? 1 : 0))];
                text[static_cast<size_t>(at + (bigEndian ? 1 : 0))] = 0;
                EXPECT_FALSE(IsSourceText(text.data(), n)) << units << " " << at;
                text[static_cast<size_t>(at + (bigEndian ? 1 : 0))] = saved;
            }
            // Two zero bytes that straddle two units make no zero unit.
            if (units >= 2) {
                std::vector<unsigned char> straddle(text);
                for (int i = 2; i < n; ++i)
                    straddle[static_cast<size_t>(i)] = 'a';
                straddle[static_cast<size_t>(n - 3)] = 0;
                straddle[static_cast<size_t>(n - 2)] = 0;
                EXPECT_TRUE(IsSourceText(straddle.data(), n)) << units;
            }
        }
    }
}
