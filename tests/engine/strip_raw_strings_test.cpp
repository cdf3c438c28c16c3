// Raw strings hold comment marks, quotes and backslashes as text up to their own
// delimiter; what starts one is read as the compiler reads it.
#include "tests/support/strip_case.h"

#include <gtest/gtest.h>

namespace {

TEST(StripRawStrings, ARawStringRunsToItsDelimiter) {
    const StripCase cases[] = {
        {"s = R\"({\"url\": \"http://x\"})\"; // c\n", "s = R\"({\"url\": \"http://x\"})\"; \n"},
        {"s = LR\"x(a)\" // b)x\"; // c\n", "s = LR\"x(a)\" // b)x\"; \n"},
        {"s = u8R\"(/*)\" + uR\"(')\" + UR\"(\")\"; // c\n", "s = u8R\"(/*)\" + uR\"(')\" + UR\"(\")\"; \n"},
        {"s = R\"--(\n/* keep */ 'x\n)--\" /* go */;\n", "s = R\"--(\n/* keep */ 'x\n)--\" ;\n"},
        // C reads the last line as code, with its own string: one again with the pass
        // only at that line's end, so the comment before it stays.
        {"s = R\"--(\r\n\\\r\n)-\" )--\"; // c\r\n", kUnchanged},
        {"s = R\"--(\r\n\\\r\n)-\" )--\";\r\nx; // c\r\n", "s = R\"--(\r\n\\\r\n)-\" )--\";\r\nx; \r\n"},
        {"(R\"(a)\")// c\n", "(R\"(a)\")\n"},
        {"R\"1234567890123456(\")1234567890123456\" // c\n", "R\"1234567890123456(\")1234567890123456\" \n"},
        // An empty body: the ) right after the ( ends it.
        {"R\"()\" // c\n", "R\"()\" \n"},
        // The prefix must start a token, else the quote opens an ordinary string.
        {"xR\"(\" // c\n", "xR\"(\" \n"},
        {"FOOR\"(\" // c\n", "FOOR\"(\" \n"},
        {"_u8R\"(\" // c\n", "_u8R\"(\" \n"},
        // Not a valid delimiter: an ordinary string.
        {"R\"12345678901234567(x)12345678901234567\" // c\n",
         "R\"12345678901234567(x)12345678901234567\" \n"},
        {"R\"a b(x)a b\" // c\n", "R\"a b(x)a b\" \n"},
        {"R\"12345678901234567(\"//\n", "R\"12345678901234567(\"\n"},
        {"R\"a)b(x)a)b\" // c\n", "R\"a)b(x)a)b\" \n"},
        // A blank first: no raw string, whose )" would be needed to end it.
        {"R\" ()\" // c\n", "R\" ()\" \n"},
        // Without its end a raw string runs to the end of the input.
        {"R\"(a // b\n/* c */", kUnchanged},
        {"R\"x(a)\" // c", kUnchanged},
    };
    ExpectRows(cases);
}

// The compiler reads splices before it reads tokens, and an R takes more than its
// character suggests: a look behind sees what the compiler sees.
TEST(StripRawStrings, APrefixStartsARawStringWhereTheCompilerReadsOne) {
    const StripCase cases[] = {
        // Splices before a raw string's prefix.
        {"a\\\nR\"(\")\" /**/ \"\n", kUnchanged},
        {"u\\\n8R\"( \" )\" // c\n", "u\\\n8R\"( \" )\" \n"},
        // Right after a literal R starts a raw string still; after a digit separator it
        // belongs to the number.
        {"\"a\"R\"( \" )\" // c\n", "\"a\"R\"( \" )\" \n"},
        {"'a'R\"( ' )\" // c\n", "'a'R\"( ' )\" \n"},
        // Its body holds what would be a comment between two strings.
        {"'a'R\"(\"/**/\")\"\n", kUnchanged},
        {"1'R\"( \" )\" // c\n", kUnchanged},
        {"1.1.R\"( \" )\" // c\n", kUnchanged},
        {"a.R\"( \" )\" // c\n", "a.R\"( \" )\" \n"},
        // So does an R after an exponent's sign; after a plus in an expression, a raw
        // string starts.
        {"1e+R\"( \" )\" // c\n", kUnchanged},
        {"x+R\"( \" )\" // c\n", "x+R\"( \" )\" \n"},
    };
    ExpectRows(cases, kLFAndCRLF);
}

TEST(StripRawStrings, WithoutAValidDelimiterACommentWhereItWasReadStays) {
    const StripCase cases[] = {
        // No valid raw delimiter: the token runs to the next quote, and a comment where
        // the delimiter was read stays, lest its removal make one.
        {"R\"\\\"\"~/**/if\n", kUnchanged},
        {"LR\"s\".../*\n*/->LR%R\"x()\")x\" // c\n", "LR\"s\".../*\n*/->LR%R\"x()\")x\" \n"},
    };
    ExpectRows(cases, kLFAndCRLF);
}

// C and C++98 read no raw strings, nor gcc one right after a literal, whose suffix it
// takes the prefix for: the prefix is a name and the quote opens an ordinary string.
// A comment that reading would hold stays; one after the raw string goes where that
// reading is one again with the pass, or in a literal or line comment its line ends.
TEST(StripRawStrings, WhereNoRawStringIsReadItsQuoteOpensAPlainString) {
    const StripCase cases[] = {
        {"R\"(\")\"//\"\n", kUnchanged},
        {"\"a\"R\"(\")\"//\"\n", kUnchanged},
        {"R\"(\")\"//\"\nx; // c\n", "R\"(\")\"//\"\nx; \n"},
        {"s = R\"x(a\"/*)x\"; // */ y\n", kUnchanged},
        // That reading's block comment ends in the slash that opens the pass's line
        // comment: the two are not one again past it, and the comment stays.
        {"R\"(\")\"\"/*\n*//* c */ x;\n", kUnchanged},
        // The // of that reading's line comment ends in the slash of the pass's
        // opener: gone, the comment would take that reading's opener with it.
        {"R\"(\")\"/*\n*//* c */ x;\n", kUnchanged},
        // What real code holds: quotes and slashes inside, over lines.
        {"s = R\"(a \"b\" // c)\"; // d\n", "s = R\"(a \"b\" // c)\"; \n"},
        {"s = R\"(\nline \"\n)\"; // c\nx; /* d */\n", "s = R\"(\nline \"\n)\"; \nx; \n"},
        {"s = R\"(\\d+)\" /* c */;\n", "s = R\"(\\d+)\" ;\n"},
        {"s = u8R\"json({\"a\": 1})json\"; // c\n", "s = u8R\"json({\"a\": 1})json\"; \n"},
    };
    ExpectRows(cases, kLFAndCRLF);
}

} // namespace
