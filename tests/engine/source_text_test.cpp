#include "engine/core/source_text.h"
#include "tests/support/rare_shapes.h"

#include <gtest/gtest.h>

#include <string>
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

// The look that chooses the pass's mode: each shape and each near miss at every place
// around the 32-byte steps, in ordinary code (CR LF, ternaries, escapes and splices,
// candidates that hold no shape, a lone CR whose next byte is a CR LF's), against the
// same question asked byte by byte; and the look that asks both questions at once
// agrees with the two asked apart.
TEST(RareShapesIn, FindsEachShapeWhereverItStandsAndNothingElse) {
    const char* pieces[] = {
        "\r",   "\rx",  "?\?=", "?\?/", "?\?'",      "?\?-", "\\ ",  "\\\t",   "\\\f", "\\\v",   "\\\n\r",
        "\\\r", "\r\n", "?\?",  "?\?a", "a ? b : c", "\\n",  "\\\n", "\\\r\n", "\\\\", "\r\r\n",
    };
    const std::string code = "x = a ? \"\\n\" : b;\r\n#define M \\\r\n";
    for (const char* piece : pieces) {
        for (int before = 0; before <= 70; ++before) {
            std::string head;
            while (static_cast<int>(head.size()) < before)
                head += code;
            head.resize(static_cast<size_t>(before));
            for (const std::string& after : {std::string(), std::string("\nabc"), code + code}) {
                const std::string text = head + piece + after;
                const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
                const int n = static_cast<int>(text.size());
                const unsigned found = RareShapesIn(bytes, n);
                EXPECT_EQ(found != 0, HoldsRareShape(bytes, n)) << ::testing::PrintToString(text);
                const TextLook look = LookAtText(bytes, n);
                EXPECT_TRUE(look.source);
                EXPECT_EQ(look.rareShapes, found) << ::testing::PrintToString(text);
            }
        }
    }
    // A NUL: no source, and no shapes the pass could use.
    const unsigned char nul[] = {'a', 0, '\r'};
    EXPECT_FALSE(LookAtText(nul, 3).source);
    EXPECT_FALSE(IsSourceText(nul, 3));
    // Asked alone, the look for shapes goes on past a NUL.
    EXPECT_EQ(RareShapesIn(nul, 3), kLoneCRShape);
}

// The look that asks both questions finds a NUL wherever it stands, in a step of its
// own or after a step that holds a shape or only candidates that hold none, and then
// hands the pass no shapes.
TEST(LookAtText, FindsEveryNulBesideTheShapes) {
    for (const std::string head : {"", "?:\\", "\r", "a ? b : \"\\n\"; ?\?="}) {
        for (int n = static_cast<int>(head.size()) + 1; n <= 140; n += 13) {
            std::string text = head + std::string(static_cast<size_t>(n) - head.size(), 'a');
            for (size_t at = head.size(); at < text.size(); ++at) {
                text[at] = 0;
                const TextLook look = LookAtText(reinterpret_cast<const unsigned char*>(text.data()), n);
                EXPECT_FALSE(look.source) << ::testing::PrintToString(head) << " " << n << " " << at;
                EXPECT_EQ(look.rareShapes, kRareShapesUnknown) << ::testing::PrintToString(head) << " " << at;
                text[at] = 'a';
            }
        }
    }
}
