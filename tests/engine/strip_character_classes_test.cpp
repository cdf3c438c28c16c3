// Which characters make an identifier decides where a number or a raw string's
// prefix starts, and so whether a quote after it opens a literal.
#include "tests/support/strip_case.h"

#include <gtest/gtest.h>

namespace {

// A UTF-8 mark is no text of its own: with nothing but comments after it, nothing
// remains, and the file stays as it is, as one without a mark does.
TEST(StripCharacterClasses, AUtf8MarkAndCommentsLeaveNothing) {
    const StripCase cases[] = {
        {"\xEF\xBB\xBF/* c */", ""},
        {"\xEF\xBB\xBF// c", ""},
        {"\xEF\xBB\xBF/* a */// b", ""},
        // A line end is something: the mark and it remain. A mark alone holds no
        // comment, and is written back as any text without one.
        {"\xEF\xBB\xBF// c\n", "\xEF\xBB\xBF\n"},
        {"\xEF\xBB\xBF", kUnchanged},
    };
    ExpectRows(cases, kLFAndCRLF);
}

TEST(StripCharacterClasses, IdentifierCharactersDecideWhereANumberOrARawPrefixStarts) {
    const StripCase cases[] = {
        // A UTF-8 mark is no identifier's part: a raw string's prefix or a number starts
        // after it, across splices too.
        {"\xEF\xBB\xBFR\"(\" /* x */ \")\"\n", kUnchanged},
        {"\xEF\xBB\xBF\\\nu8R\"(\" // x\n)\"\n", kUnchanged},
        // Where digits take no separator, that quote opens a literal the // is in.
        {"\xEF\xBB\xBF"
         "1'0 // c'\n",
         kUnchanged},
        {"\xEF\xBB\xBF"
         "1'0 // c\n",
         "\xEF\xBB\xBF"
         "1'0 \n"},
        // clang takes U+00A0 and U+3000 for blanks, which end a number: the quote
        // after one opens a literal for it, and a raw prefix after one starts a raw
        // string, for gcc too. After any character beyond ASCII the prefix starts one
        // for some.
        {"x = 1\xC2\xA0'a//';\n", kUnchanged},
        {"x = 1\xE3\x80\x80'a//';\n", kUnchanged},
        {"x\xC2\xA0R\"(\")\"//\"\n", kUnchanged},
        {"x\xC3\x97R\"(\")\"//\"\n", kUnchanged},
        {"x\xC2\xA0R\"(a\"//)\"; // c\n", "x\xC2\xA0R\"(a\"//)\"; \n"},
        {"s = \"\xC3\xA9\"; x\xC2\xA0R\"(a)\"; // c\n", "s = \"\xC3\xA9\"; x\xC2\xA0R\"(a)\"; \n"},
        // clang takes a byte of no UTF-8 character for no part of a name, and a wide
        // blank for a blank: a number after either may hold a separator, which the
        // pass reads beside the literal.
        {"\x80"
         "0'2/*'/*/\"\"\n",
         kUnchanged},
        {"\xE3\x80\x80"
         "0'2/*'/*/\"\"\n",
         kUnchanged},
        {"x\xC2\xA0"
         "0'2/*'/*/\"\"\n",
         kUnchanged},
        // ... is one token, whose last dot starts no number.
        {"f(...0x1p+'2) // c\n", "f(...0x1p+'2) \n"},
        // $ and characters beyond ASCII make identifiers, not numbers, before a quote.
        {"$1'2//x\n", kUnchanged},
        {"1'2b$a1'2*//c\n", kUnchanged},
        {"x = 1'2$; // c\n", "x = 1'2$; \n"},
        {"\xC3\xA9"
         "1'2//x\n",
         kUnchanged},
        // Only an ASCII letter, digit or underscore goes on with a number after its
        // quote; a universal character name goes on with the number before it.
        {"9'$/* c */\n", kUnchanged},
        {"1\\u00e1'x'/* c */\n", kUnchanged},
        {"1\\u00ff'x'//\n", kUnchanged},
        {"1\\U000000E0'x'// c\n", kUnchanged},
    };
    ExpectRows(cases, kLFAndCRLF);
}

} // namespace
