// String and character literals hide comment marks: escapes, the other quote,
// literals that end at the line end, and the quotes of digit separators, which
// open no literal.
#include "tests/support/strip_case.h"

#include <gtest/gtest.h>

namespace {

TEST(StripLiterals, AnEscapeTakesTheCharacterAfterIt) {
    const StripCase cases[] = {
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
    ExpectRows(cases);
}

TEST(StripLiterals, TheOtherQuoteIsText) {
    const StripCase cases[] = {
        {"s = \"it's\"; // c\n", "s = \"it's\"; \n"},
        {"c = '\"'; s = \"/*\"; // c\n", "c = '\"'; s = \"/*\"; \n"},
        {"s = \"'\" /* c */ \"'\";\n", "s = \"'\"  \"'\";\n"},
    };
    ExpectRows(cases);
}

TEST(StripLiterals, LiteralsEndAtTheLineEnd) {
    const StripCase asWritten[] = {
        {"#error don't // x\nint a; // y\n", "#error don't // x\nint a; \n"},
        {"#if 0\nit's here\n#endif\n/* c */x\n", "#if 0\nit's here\n#endif\nx\n"},
        {"#if 0\r\nsay \"hi\r\n#endif\r\nx // c\r\n", "#if 0\r\nsay \"hi\r\n#endif\r\nx \r\n"},
        {"'open\rb // c\r", "'open\rb \r"},
        // A lone CR in text with LFs does not end the line.
        {"\"a\rb // c\"\n", kUnchanged},
    };
    ExpectRows(asWritten);
    const StripCase inBothLineEnds[] = {
        // An escape whose next character, past a splice, is a line end: the literal ends
        // there, and the next line's quote opens another.
        {"'\\\\\n\n'// c\n", kUnchanged},
        {"\"\\\\\n\n/*\n*/x\n", "\"\\\\\n\nx\n"},
    };
    ExpectRows(inBothLineEnds, kLFAndCRLF);
}

TEST(StripLiterals, DigitSeparatorsOnlyInsideANumber) {
    const StripCase asWritten[] = {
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
        {"e+1'0'// d\n", kUnchanged},
        {"x = 1' // c\n", kUnchanged},
        // In old Mac text a backslash and a CR splice the number's pieces; where
        // digits take no separator, its quote opens a literal that holds the //.
        {"1\\\r'0//'", kUnchanged},
        {"1\\\r'0//", "1\\\r'0"},
    };
    ExpectRows(asWritten);
    const StripCase inBothLineEnds[] = {
        // A splice inside a number.
        {"1\\\n'a'/**/'\n", kUnchanged},
        // A sign after p goes on with a hexadecimal number only, as clang reads it.
        {"3p+'2y/**1yy\n", kUnchanged},
        {"3p+'2' /* c */ x\n", "3p+'2'  x\n"},
        {"0x1p+'2 // c\n", "0x1p+'2 \n"},
        {"0x1P+'2//\n", "0x1P+'2\n"},
    };
    ExpectRows(inBothLineEnds, kLFAndCRLF);
}

// C before C23 and C++ before C++14 read no digit separators: there the quote opens
// a character literal. A comment that literal would hold stays; one after it, or in
// a literal its line ends unclosed (a diagnostic, but in a group an #if skips), goes.
TEST(StripLiterals, WhereDigitsTakeNoSeparatorItsQuoteOpensALiteral) {
    const StripCase cases[] = {
        {"x = 1'000; // it's\n", kUnchanged},
        {"x = 1'000; // it's\ny; // c\n", "x = 1'000; // it's\ny; \n"},
        {"#if 0\n1990's /* see notes\n*/\n#endif\n", kUnchanged},
        {"x = 1'0 /* it's */ + y;\n", kUnchanged},
        // What real code holds.
        {"x = 0xFFFF'FFFF; // mask\n", "x = 0xFFFF'FFFF; \n"},
        {"x = 1'000'000; // one million\n", "x = 1'000'000; \n"},
        {"x = 1'000; /* c */ y; // d\n", "x = 1'000;  y; \n"},
        {"x = 1'000; /* c\n*/ y;\n", kUnchanged},
        {"x = 1'000; /*\n*/ y;\n", kUnchanged},
        // A splice over blanks in that literal, which only some read: the readings
        // are more than two there, and no comment after it goes.
        {"x = 1'2 a \\ \nb /**/ c; // d\n", kUnchanged},
        // Also inside a comment that would go: gone, it would take the shape with it.
        {"x = 1'2; /* \\ \n */ // c\n", kUnchanged},
        // A separator while the readings are apart at a raw string: C++11 reads the
        // one as the pass does and the other as C does, a third reading.
        {"s = R\"x()\")x\" + 1'a' /* it's/***/ x; // c\n", kUnchanged},
        // Where the readings are one again only on a line that may hold a directive:
        // the # after a comment over lines starts one for this reading alone.
        {"x = 1'0 /* a'b // c\n/**/ #include <a//b.h>\n", kUnchanged},
        {"x = 1'0 /* a'b // c\n/*\n*/#/*\n*/include <a/*b*/c.h>\n", kUnchanged},
        {"#define N 1'000'000 // n\nx; // c\n", "#define N 1'000'000 \nx; \n"},
        // A second separator closes the literal the first opened: the readings are
        // one again, also for a raw string after them.
        {"x = 1'000 + 2'0; s = R\"(a)\"; // c\n", "x = 1'000 + 2'0; s = R\"(a)\"; \n"},
        {"x = 1'0 + R\"(')\"; // c\n", "x = 1'0 + R\"(')\"; \n"},
    };
    ExpectRows(cases, kLFAndCRLF);
}

} // namespace
