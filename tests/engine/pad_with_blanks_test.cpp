#include "engine/strip_comments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The padding that the rewrite writes after the slimmed text, until the cut: blanks in
// the text's own units, and none where a blank could become a double-byte character's
// second byte.
TEST(PadWithBlanks, BlanksInTheTextsOwnUnitsAndNeverASecondByte) {
    const struct {
        const char* name;
        std::string original;
        int kept;
        unsigned codePage;
        bool padded;
        std::string tail; // what follows the kept bytes once padded
    } cases[] = {
        {"bytes", "int a; // x\r\n", 7, 1252, true, std::string(6, ' ')},
        {"UTF-16 LE", std::string("\xFF\xFEi\0;\0/\0/\0", 10), 6, 1252, true, std::string(" \0 \0", 4)},
        {"UTF-16 BE", std::string("\xFE\xFF\0i\0;\0/\0/", 10), 6, 1252, true, std::string("\0 \0 ", 4)},
        {"a first byte of 932 at the end", "x\x81// c", 2, 932, false, ""},
        {"a second byte that looks like a first", "\x81\x81// c", 2, 932, true, std::string(4, ' ')},
        {"three first-byte values: the third is a first", "\x81\x81\x81// c", 3, 932, false, ""},
        {"the same under a single-byte code page", "x\x81// c", 2, 1252, true, std::string(4, ' ')},
        // Valid UTF-8 is read in the code page too, where E3 81 81 ends in a first
        // byte; with its mark it is read as UTF-8 alone, where 0x81 is a continuation.
        {"UTF-8 under 932", "\xE3\x81\x81// c", 3, 932, false, ""},
        {"UTF-8 with its mark under 932", "\xEF\xBB\xBF\xE3\x81\x81// c", 6, 932, true, std::string(4, ' ')},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.original.size());
        std::vector<unsigned char> in(c.original.begin(), c.original.end());
        in.push_back(0);
        std::vector<unsigned char> out(in.begin(), in.end() - 1);
        // What the pass left past its output is scratch: the padding must cover it.
        for (int i = c.kept; i < n; ++i)
            out[i] = '#';
        EXPECT_EQ(PadWithBlanksInCodePage(in.data(), n, out.data(), c.kept, c.codePage), c.padded) << c.name;
        const std::string after(out.begin() + c.kept, out.end());
        EXPECT_EQ(after, c.padded ? c.tail : std::string(n - c.kept, '#')) << c.name;
    }
}
