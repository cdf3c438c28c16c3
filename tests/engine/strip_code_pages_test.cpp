// The units the pass reads: bytes, the double-byte characters of code page 932,
// whose second bytes can be a backslash, and UTF-16 units after their mark. The
// wrapper chooses among them by the code page and by whether the text is UTF-8.
#include "engine/core/strip_core.h"
#include "tests/support/shift_jis.h"
#include "tests/support/strip_case.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// 機 is 0x8B 0x40, 能 0x94 0x5C and ソ 0x83 0x5C in code page 932.
const StripCase kShiftJisCases[] = {
    {"s = \"\x8B\x40\x94\x5C\"; // c\nx\n", "s = \"\x8B\x40\x94\x5C\"; \nx\n"},
    {"// \x83\x5C\nx = 1;\n", "\nx = 1;\n"},
    {"// \x83\x5C\r\nx = 1;\r\n", "\r\nx = 1;\r\n"},
    {"c = '\x83\x5C'; // c\n", "c = '\x83\x5C'; \n"},
    // An escape takes the whole character after it.
    {"s = \"\\\x83\x5C\"; // c\n", "s = \"\\\x83\x5C\"; \n"},
    // A lead byte without a second byte of its own stays one byte.
    {"s = \"\x83\"; // c\n", "s = \"\x83\"; \n"},
    {"// \x83 \\\nx\ny\n", "\ny\n"},
    {"s = \"\x83", kUnchanged},
    // Looking back from a backslash over lead bytes stops at the text's first byte.
    {"\x83\x5C//\n", "\x83\x5C\n"},
};

TEST(StripCodePages, ShiftJisSecondBytesAreNoBackslash) {
    ExpectRows(kShiftJisCases, Core(&ShiftJisLeadBytes()));
}

TEST(StripCodePages, ByteByByteTheSameBytesAreBackslashes) {
    EXPECT_EQ(StripCore("s = \"\x8B\x40\x94\x5C\"; // c\nx\n"), "s = \"\x8B\x40\x94\x5C\"; // c\nx\n");
    EXPECT_EQ(StripCore("// \x83\x5C\nx = 1;\n"), "\n");
}

TEST(StripCodePages, TheWrapperReadsShiftJisFilesUnder932) {
    ExpectRows(kShiftJisCases, InCodePage(932));
    // A single-byte code page reads the same bytes one by one.
    EXPECT_EQ(StripThrough("// \x83\x5C\nx = 1;\n", InCodePage(1252)), "\n");
}

TEST(StripCodePages, TheWrapperReadsShiftJisOnceTheTextIsNoUtf8) {
    // One byte that no UTF-8 text holds, and the file is read as code page 932 alone.
    const std::string text = "s = \"\xE3\x81\x82\\\"; // c\n\x83\x40";
    EXPECT_EQ(StripThrough(text, InCodePage(932)), "s = \"\xE3\x81\x82\\\"; \n\x83\x40");
}

// Where no ASCII byte goes into a character the code page reads the ASCII as bytes
// do, so the wrapper reads byte by byte even a text that is no UTF-8 (あ is 82 A0):
// here the pass with lead bytes keeps the last comment, and byte by byte it goes.
TEST(StripCodePages, TheWrapperReadsShiftJisWhosePairsTakeNoAsciiByteByByte) {
    const std::string text = "x;\n#include <\"> // \x82\xA0";
    EXPECT_EQ(StripCore(text, &ShiftJisLeadBytes()), text);
    EXPECT_EQ(StripThrough(text, InCodePage(932)), "x;\n#include <\"> ");
}

// Valid UTF-8 under 932: gcc and clang read it byte by byte, the Microsoft compiler
// without /utf-8 in the code page, where ッ (E3 83 83) leaves its 0x83 open to take
// the next byte (83 5C is ソ, 83 5B ゼ) and あ (E3 81 82) its 0x82. Where the two
// readings slim the text alike it is slimmed; where they part it stays as it is.
const StripCase kValidUtf8Under932Cases[] = {
    // A backslash before the line end: a splice byte by byte, a ― in the code page.
    {"//\xC2\x81\\\nint x;\n", ""},
    {"x; // \xE3\x83\x83\\\ny;\n", ""},
    // An escaped quote byte by byte; in the code page the quote ends the string.
    {"s = \"\xE3\x81\x82\\\"; // c\n", ""},
    {"s = \"\xE3\x83\x83\\\"; // c\n", ""},
    // The byte taken changes no comment or literal: both readings slim alike.
    {"x = 1; // \xE3\x83\x83\\ y\n", "x = 1; \n"},
    {"s = \"\xE3\x83\x83\\n\"; // c\n", "s = \"\xE3\x83\x83\\n\"; \n"},
    {"x = \xE3\x83\x83[0]; // c\n", "x = \xE3\x83\x83[0]; \n"},
    // Nothing taken: the open 0x83 is before a slash, and the blank the comment
    // leaves keeps the [ out of its character.
    {"x = \xE3\x83\x83/**/[0];\n", "x = \xE3\x83\x83 [0];\n"},
    {"int x; // \xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE3\x83\xAB\xE3\x83\xBC\xE3\x83\xAB\n"
     "/* \xE8\xA1\xA8\xE7\xA4\xBA */ int y;\n",
     "int x; \n int y;\n"},
    // With a UTF-8 mark the Microsoft compiler reads UTF-8 too: byte by byte alone.
    {"\xEF\xBB\xBFs = \"\xE3\x83\x83\\\"; // c\nx // d\n", "\xEF\xBB\xBFs = \"\xE3\x83\x83\\\"; // c\nx \n"},
};

TEST(StripCodePages, TheWrapperSlimsValidUtf8Under932OnlyWhereBothReadingsAgree) {
    ExpectRows(kValidUtf8Under932Cases, InCodePage(932), kLFAndCRLF);
}

// A Japanese comment that runs into ASCII letters (を is E3 82 92, and 0x92 takes the
// o), in a short text and then in one long enough for the poll: the second reading's
// room grows for it.
TEST(StripCodePages, TheWrapperStillSlimsLongValidUtf8WhoseCharactersTakeLetters) {
    const std::string line = "f(); // \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\x92open\n";
    std::string text, slimmed;
    for (int i = 0; i < 20000; ++i) {
        text += line;
        slimmed += "f(); \n";
    }
    EXPECT_EQ(StripThrough("// \xE3\x82\x92open\n", InCodePage(932)), "\n");
    EXPECT_EQ(StripThrough(text, InCodePage(932)), slimmed);
}

TEST(StripCodePages, Utf8Validity) {
    const char* valid[] = {"", "plain", "\xC3\xA9", "\xE3\x81\x82", "\xF0\x9F\x98\x80", "\xEF\xBB\xBFx"};
    const char* invalid[] = {"\x83\x5C",         "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                             "\xF4\x90\x80\x80", "\xE3\x81", "\x80",         "\xF8\x88\x80\x80\x80"};
    for (const char* s : valid)
        EXPECT_TRUE(IsValidUtf8(reinterpret_cast<const unsigned char*>(s), static_cast<int>(strlen(s)))) << s;
    for (const char* s : invalid)
        EXPECT_FALSE(IsValidUtf8(reinterpret_cast<const unsigned char*>(s), static_cast<int>(strlen(s))))
            << s;
}

struct Utf16Case {
    const char16_t* input;
    const char16_t* output;
};

TEST(StripCodePages, Utf16IsReadInItsOwnUnits) {
    const Utf16Case cases[] = {
        {u"int a; // note\r\nint b; /* c */\r\n", u"int a; \r\nint b; \r\n"},
        {u"x = \"// kept\"; int/**/y;\n", u"x = \"// kept\"; int y;\n"},
        {u"#include <a//b.h> // c\n", u"#include <a//b.h> \n"},
        {u"/\\\n* c */y\n", u"y\n"},
        // ⨯ (U+2A2F) and ⼪ (U+2F2A) are an asterisk and a slash byte by byte.
        {u"/* \u2A2F */x /* \u2F2A */y // \u2A2F\u2F2A\n", u"x y \n"},
        {u"s = \"\u2A2F\u2F2A\"; c = '\u2F2A'; // c\n", u"s = \"\u2A2F\u2F2A\"; c = '\u2F2A'; \n"},
        // A unit whose low byte is a quote opens nothing.
        {u"\u2022 // c\n\u2027", u"\u2022 \n\u2027"},
        // A unit beyond ASCII joins identifiers like a letter; surrogates too.
        {u"a/**/\u00E9 \U0001F600/**/b", u"a \u00E9 \U0001F600 b"},
        // Every question is asked of them: code after a lone CR keeps its line comment.
        {u"//a\rb\nc", u"//a\rb\nc"},
    };
    for (bool bigEndian : {false, true}) {
        for (const Utf16Case& c : cases)
            EXPECT_EQ(StripCore(Utf16Text(c.input, bigEndian)), Utf16Text(c.output, bigEndian)) << bigEndian;
        // Nothing but comments: nothing to write, as for bytes.
        EXPECT_EQ(StripCore(Utf16Text(u"/* only */", bigEndian)), "");
    }
}

// Bytes that read as a UTF-16 mark once the comments before them are gone: the
// slimmed file would be taken for UTF-16, so the text stays as it is.
TEST(StripCodePages, NoRemovalLeavesAUtf16MarkAtTheStart) {
    const StripCase cases[] = {
        {"/**/\xFE\xFF", ""},
        {"/* c */\xFF\xFEx\n", ""},
        // After a line end the bytes are no mark.
        {"// c\n\xFF\xFEx\n", "\n\xFF\xFEx\n"},
    };
    ExpectRows(cases);
}

TEST(StripCodePages, OddLengthAfterAMarkIsLeftAlone) {
    EXPECT_EQ(StripCore(std::string("\xFF\xFE/\0/\0c", 7)), "");
    EXPECT_EQ(StripCore(std::string("\xFE\xFF\0/\0/\0", 7)), "");
    // A mark alone, or none: no UTF-16 text to slim, and no bytes either.
    EXPECT_EQ(StripCore("\xFF\xFE"), "");
    EXPECT_EQ(StripCore("\xFE"), "\xFE");
}

} // namespace
