// The lexing rules that keep real C and C++ intact: line ends of every platform,
// escapes, stray quotes, digit separators, raw strings, line splices and the
// double-byte code pages whose second bytes can be a backslash.
#include "engine/strip_comments.h"
#include "engine/strip_core.h"
#include "tests/support/shift_jis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* input;
    const char* output;
};

std::string StripCore(const std::string& text, const LeadByteTable* leadBytes = nullptr) {
    // Exactly n bytes, so that a read past the end would show under a sanitizer and
    // reads of the byte after them here see a slash that would open a comment.
    std::vector<unsigned char> in(text.begin(), text.end());
    in.push_back('/');
    std::vector<unsigned char> out(text.size() + 1, 0xAA);
    const CancelPoll none = {nullptr, nullptr};
    const int n = StripCommentsCore(in.data(), static_cast<int>(text.size()), out.data(), none, leadBytes);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, static_cast<int>(text.size()));
    return std::string(out.begin(), out.begin() + (n > 0 ? n : 0));
}

void ExpectAll(const Case* cases, size_t count, const LeadByteTable* leadBytes = nullptr) {
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(StripCore(cases[i].input, leadBytes), cases[i].output) << "input: " << cases[i].input;
}

template <size_t N> void ExpectAll(const Case (&cases)[N], const LeadByteTable* leadBytes = nullptr) {
    ExpectAll(cases, N, leadBytes);
}

TEST(StripRules, LineEnds) {
    const Case cases[] = {
        {"a // x\nb\n", "a \nb\n"},
        {"a // x\r\nb", "a \r\nb"},
        {"// a\n// b\n", "\n\n"},
        // A lone CR in text that has LFs belongs to the comment; where code follows
        // it, which some compilers read as a line of its own, the comment stays.
        {"//a\r\r\nb", "\r\nb"},
        {"//a\rb\nc", "//a\rb\nc"},
        {"x //a\rb\r\nc // d\rstill\r\n", "x //a\rb\r\nc // d\rstill\r\n"},
        {"x //a\r \r\nc // d\r\r\n", "x \r\nc \r\n"},
        // Old Mac text: no LF anywhere, so a CR ends a line.
        {"a // x\rb // y\rc", "a \rb \rc"},
        {"x = 1; // c\r", "x = 1; \r"},
        {"a /* x\r y */ b // z\r", "a  b \r"},
        // Where the comments hold the text's only LFs, their going would make its lone
        // CRs line ends, here turning /* into a comment: the text stays as it is (0).
        {"\"a\r/*\" /* c\n*/", ""},
        {"\"a\r/*\" /* c\n*/\n", "\"a\r/*\" \n"},
    };
    ExpectAll(cases);
}

TEST(StripRules, EscapesInLiterals) {
    const Case cases[] = {
        {"s = \"say \\\"hi\\\" // x\"; // c\n", "s = \"say \\\"hi\\\" // x\"; \n"},
        {"s = \"\\\"http://host\"; // c\n", "s = \"\\\"http://host\"; \n"},
        {"s = \"a\\\\\"; // c\n", "s = \"a\\\\\"; \n"},
        {"c = '\\''; // c\n", "c = '\\''; \n"},
        {"c = '\\\\'; /* c */ d = '/';\n", "c = '\\\\';  d = '/';\n"},
        // A backslash before the line end continues the literal on the next line.
        {"s = \"a\\\n// b\"; // c\n", "s = \"a\\\n// b\"; \n"},
        {"s = \"a\\\r\n// b\"; // c\r\n", "s = \"a\\\r\n// b\"; \r\n"},
        {"s = \"a\\\r// b\"; // c\r", "s = \"a\\\r// b\"; \r"},
    };
    ExpectAll(cases);
}

TEST(StripRules, TheOtherQuoteIsText) {
    const Case cases[] = {
        {"s = \"it's\"; // c\n", "s = \"it's\"; \n"},
        {"c = '\"'; s = \"/*\"; // c\n", "c = '\"'; s = \"/*\"; \n"},
        {"s = \"'\" /* c */ \"'\";\n", "s = \"'\"  \"'\";\n"},
    };
    ExpectAll(cases);
}

TEST(StripRules, LiteralsEndAtTheLineEnd) {
    const Case cases[] = {
        {"#error don't // x\nint a; // y\n", "#error don't // x\nint a; \n"},
        {"#if 0\nit's here\n#endif\n/* c */x\n", "#if 0\nit's here\n#endif\nx\n"},
        {"#if 0\r\nsay \"hi\r\n#endif\r\nx // c\r\n", "#if 0\r\nsay \"hi\r\n#endif\r\nx \r\n"},
        {"'open\rb // c\r", "'open\rb \r"},
        // A lone CR in text with LFs does not end the line.
        {"\"a\rb // c\"\n", "\"a\rb // c\"\n"},
    };
    ExpectAll(cases);
}

TEST(StripRules, DigitSeparators) {
    const Case cases[] = {
        {"x = 1'000'000; // c\n", "x = 1'000'000; \n"},
        {"x = 0x7FFF'FFFF; s = \"/*\"; // c\n", "x = 0x7FFF'FFFF; s = \"/*\"; \n"},
        {"x = 0xFF'FF'AB; // c\n", "x = 0xFF'FF'AB; \n"},
        {"x = 0b1010'1010; // c\n", "x = 0b1010'1010; \n"},
        {"x = 1'0e5 + 1e+5'0 + .5'5 + 1.5'0f; // c\n", "x = 1'0e5 + 1e+5'0 + .5'5 + 1.5'0f; \n"},
        {"x = 'a'1'000; // c\n", "x = 'a'1'000; \n"},
        {"/**/1'0; // c\n", "1'0; \n"},
        // Not inside a number: the quote opens a character literal.
        {"case'a':// c\nx\n", "case'a':\nx\n"},
        {"x1'a':// c\n", "x1'a':\n"},
        {"u8'a'// c\n", "u8'a'\n"},
        {"a.b'c'// d\n", "a.b'c'\n"},
        {"e+1'0'// d\n", "e+1'0'// d\n"},
        {"x = 1' // c\n", "x = 1' // c\n"},
    };
    ExpectAll(cases);
}

TEST(StripRules, RawStrings) {
    const Case cases[] = {
        {"s = R\"({\"url\": \"http://x\"})\"; // c\n", "s = R\"({\"url\": \"http://x\"})\"; \n"},
        {"s = LR\"x(a)\" // b)x\"; // c\n", "s = LR\"x(a)\" // b)x\"; \n"},
        {"s = u8R\"(/*)\" + uR\"(')\" + UR\"(\")\"; // c\n", "s = u8R\"(/*)\" + uR\"(')\" + UR\"(\")\"; \n"},
        {"s = R\"--(\n/* keep */ 'x\n)--\" /* go */;\n", "s = R\"--(\n/* keep */ 'x\n)--\" ;\n"},
        {"s = R\"--(\r\n\\\r\n)-\" )--\"; // c\r\n", "s = R\"--(\r\n\\\r\n)-\" )--\"; \r\n"},
        {"(R\"(a)\")// c\n", "(R\"(a)\")\n"},
        {"R\"1234567890123456(\")1234567890123456\" // c\n", "R\"1234567890123456(\")1234567890123456\" \n"},
        // The prefix must start a token, else the quote opens an ordinary string.
        {"xR\"(\" // c\n", "xR\"(\" \n"},
        {"FOOR\"(\" // c\n", "FOOR\"(\" \n"},
        {"_u8R\"(\" // c\n", "_u8R\"(\" \n"},
        // Not a valid delimiter: an ordinary string.
        {"R\"12345678901234567(x)12345678901234567\" // c\n",
         "R\"12345678901234567(x)12345678901234567\" \n"},
        {"R\"a b(x)a b\" // c\n", "R\"a b(x)a b\" \n"},
        {"R\"a)b(x)a)b\" // c\n", "R\"a)b(x)a)b\" \n"},
        // Without its end a raw string runs to the end of the input.
        {"R\"(a // b\n/* c */", "R\"(a // b\n/* c */"},
        {"R\"x(a)\" // c", "R\"x(a)\" // c"},
    };
    ExpectAll(cases);
}

TEST(StripRules, LineSplicesInLineComments) {
    const Case cases[] = {
        {"// a \\\nb\nc\n", "\nc\n"},
        {"x; // a \\\r\nb \\\r\nc\r\nd\r\n", "x; \r\nd\r\n"},
        {"// a \\\\\nb\nc", "\nc"},
        {"// a\\\rb\rc", "\rc"},
        {"// a\\\n", ""},
        // Blanks between the backslash and the line end: a splice for some compilers
        // only, so the comment and the line it may continue stay.
        {"// a \\ \nb\n", "// a \\ \nb\n"},
        {"// a \\\r\r\nb\r\n", "\r\nb\r\n"},
        {"/* a \\\n*/b\n", "b\n"},
    };
    ExpectAll(cases);
}

// 機 is 0x8B 0x40, 能 0x94 0x5C and ソ 0x83 0x5C in code page 932.
const Case kShiftJisCases[] = {
    {"s = \"\x8B\x40\x94\x5C\"; // c\nx\n", "s = \"\x8B\x40\x94\x5C\"; \nx\n"},
    {"// \x83\x5C\nx = 1;\n", "\nx = 1;\n"},
    {"// \x83\x5C\r\nx = 1;\r\n", "\r\nx = 1;\r\n"},
    {"c = '\x83\x5C'; // c\n", "c = '\x83\x5C'; \n"},
    // An escape takes the whole character after it.
    {"s = \"\\\x83\x5C\"; // c\n", "s = \"\\\x83\x5C\"; \n"},
    // A lead byte without a second byte of its own stays one byte.
    {"s = \"\x83\"; // c\n", "s = \"\x83\"; \n"},
    {"// \x83 \\\nx\ny\n", "\ny\n"},
    {"s = \"\x83", "s = \"\x83"},
};

TEST(StripRules, ShiftJisSecondBytesAreNoBackslash) {
    ExpectAll(kShiftJisCases, &ShiftJisLeadBytes());
}

TEST(StripRules, ByteByByteTheSameBytesAreBackslashes) {
    EXPECT_EQ(StripCore("s = \"\x8B\x40\x94\x5C\"; // c\nx\n"), "s = \"\x8B\x40\x94\x5C\"; // c\nx\n");
    EXPECT_EQ(StripCore("// \x83\x5C\nx = 1;\n"), "\n");
}

TEST(StripRules, EdgeCaseTableHoldsUnderShiftJis) {
    // The rows of the basic table hold no lead byte, so the table changes nothing.
    const Case cases[] = {
        {"int a; // note\r\nint b;\r\n", "int a; \r\nint b;\r\n"},
        {"a/*1\r\n2*/b\r\n", "a b\r\n"},
        {"/*/ still comment */y", "y"},
        {"//a\r\r\nb", "\r\nb"},
        {"x/* \"q\" */\"/* kept */\"", "x\"/* kept */\""},
    };
    ExpectAll(cases, &ShiftJisLeadBytes());
}

std::string StripInCodePage(const std::string& text, unsigned int codePage) {
    std::vector<unsigned char> in(text.begin(), text.end());
    in.push_back(0);
    std::vector<unsigned char> out(text.size() + 1);
    const int n =
        StripCommentsInCodePage(in.data(), static_cast<int>(text.size()), out.data(), nullptr, codePage);
    EXPECT_GE(n, 0);
    return std::string(out.begin(), out.begin() + (n > 0 ? n : 0));
}

TEST(StripRules, TheWrapperReadsShiftJisFilesUnder932) {
    for (const Case& c : kShiftJisCases)
        EXPECT_EQ(StripInCodePage(c.input, 932), c.output) << "input: " << c.input;
    // A single-byte code page reads the same bytes one by one.
    EXPECT_EQ(StripInCodePage("// \x83\x5C\nx = 1;\n", 1252), "\n");
}

TEST(StripRules, TheWrapperReadsValidUtf8ByteByByteUnder932) {
    // あ is E3 81 82 in UTF-8; read as code page 932, 0x82 would swallow the backslash.
    const std::string utf8 = "s = \"\xE3\x81\x82\\\"; // c\n";
    EXPECT_EQ(StripInCodePage(utf8, 932), utf8);
    // One byte that no UTF-8 text holds, and the file is read as code page 932.
    EXPECT_EQ(StripInCodePage(utf8 + "\x83\x40", 932), "s = \"\xE3\x81\x82\\\"; \n\x83\x40");
}

TEST(StripRules, Utf8Validity) {
    const char* valid[] = {"", "plain", "\xC3\xA9", "\xE3\x81\x82", "\xF0\x9F\x98\x80", "\xEF\xBB\xBFx"};
    const char* invalid[] = {"\x83\x5C",         "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                             "\xF4\x90\x80\x80", "\xE3\x81", "\x80",         "\xF8\x88\x80\x80\x80"};
    for (const char* s : valid)
        EXPECT_TRUE(IsValidUtf8(reinterpret_cast<const unsigned char*>(s), static_cast<int>(strlen(s)))) << s;
    for (const char* s : invalid)
        EXPECT_FALSE(IsValidUtf8(reinterpret_cast<const unsigned char*>(s), static_cast<int>(strlen(s))))
            << s;
}

} // namespace
