// Line ends of every platform, lone CRs, and the line splices that join lines
// before the compiler reads a comment: inside line comments, inside a comment's
// delimiters, and where compilers read a splice differently.
#include "tests/support/shift_jis.h"
#include "tests/support/strip_case.h"

#include <gtest/gtest.h>

namespace {

TEST(StripLineEnds, EveryPlatformsLineEndEndsALineComment) {
    // The plainest LF row, a // x LF b, stands in the basic table (strip_comments_test.cpp).
    const StripCase cases[] = {
        {"a // x\r\nb", "a \r\nb"},
        {"// a\n// b\n", "\n\n"},
        // Old Mac text: no LF anywhere, so a CR ends a line.
        {"a // x\rb // y\rc", "a \rb \rc"},
        {"x = 1; // c\r", "x = 1; \r"},
        {"a /* x\r y */ b // z\r", "a  b \r"},
    };
    ExpectRows(cases);
}

TEST(StripLineEnds, ALoneCRWithCodeAfterItKeepsItsLineComment) {
    const StripCase cases[] = {
        // A lone CR in text that has LFs belongs to the comment; where code follows
        // it, which some compilers read as a line of its own, the comment stays, and
        // so does every comment after it: that code may open what runs on past the
        // line for them.
        {"//a\rb\nc", kUnchanged},
        {"x //a\rb\r\nc // d\rstill\r\n", kUnchanged},
        {"x //a\rb\nc\n", kUnchanged},
        {"x //a\rb\r\nc // d\r\n", kUnchanged},
        // Blanks and line ends after it are no code: the comment goes (as does
        // //a CR CR LF b of the basic table, strip_comments_test.cpp).
        {"x //a\r \r\nc // d\r\r\n", "x \r\nc \r\n"},
        {"//a\r \t\nb // c\r\r\n", "\nb \r\n"},
        {"//\r\r\r\n", "\r\n"},
    };
    ExpectRows(cases);
}

TEST(StripLineEnds, LoneCRsWhoseOnlyLFsAreInCommentsLeaveTheTextAsItIs) {
    const StripCase cases[] = {
        // Where the comments hold the text's only LFs, their going would make its lone
        // CRs line ends, here turning /* into a comment: the text stays as it is (0).
        {"/* c\n*/ \"a\r/*\"", ""},
        {"/* c\n*/ \"a\r/*\"\n", " \"a\r/*\"\n"},
        // A comment after a lone CR on its line stays anyway.
        {"\"a\r/*\" /* c\n*/", kUnchanged},
        {"\"a\r/*\" /* c\n*/\n", kUnchanged},
        // The text ends in the lone CR, after the comment that holds its only LF.
        {"/*\n*/x\r", ""},
    };
    ExpectRows(cases);
}

// gcc warns of a backslash-newline at the end of a file whose last line, without a
// line end of its own, a splice continues: where only the removed comments would make
// the last line so, the text stays as it is ("" is the pass's 0).
TEST(StripLineEnds, NoRemovalMakesTheLastLineContinueASplice) {
    const StripCase cases[] = {
        {"x \\\ny /*\n*/", ""},
        {"x \\ \ny /*\n*/", ""},
        // A last line that continues a splice already: the original is warned of too.
        {"x \\\ny /* c */", "x \\\ny "},
        // With a line end of its own, or one after the comment.
        {"x \\\ny /*\n*/\n", "x \\\ny \n"},
        {"x \\\ny\n/* c */", "x \\\ny\n"},
    };
    ExpectRows(cases, kLFAndCRLF);
}

TEST(StripLineEnds, ASpliceContinuesALineComment) {
    const StripCase cases[] = {
        {"// a \\\nb\nc\n", "\nc\n"},
        {"x; // a \\\r\nb \\\r\nc\r\nd\r\n", "x; \r\nd\r\n"},
        {"// a \\\\\nb\nc", "\nc"},
        {"// a\\\rb\rc", "\rc"},
        {"// a\\\n", ""},
        // Blanks between the backslash and the line end: a splice for some compilers
        // only, so the comment and the line it may continue stay.
        {"// a \\ \nb\n", kUnchanged},
        {"// a \\\r\r\nb\r\n", "\r\nb\r\n"},
        {"/* a \\\n*/b\n", "b\n"},
    };
    ExpectRows(cases);
}

TEST(StripLineEnds, SplicesInsideCommentDelimitersMakeDelimiters) {
    const StripCase cases[] = {
        {"/\\\n/ c\nx\n", "\nx\n"},
        {"/\\\n* c */y\n", "y\n"},
        {"/* c *\\\n/y\n", "y\n"},
        {"/\\\n* see http://x */ int y;\n", " int y;\n"},
        {"/\\\n\\\n* c *\\\n\\\n/z\n", "z\n"},
        // The closer's asterisk may be the body's first character.
        {"/**\\\n/x\n", "x\n"},
        // The splices outside a removed comment stay.
        {"a\\\n/* c */\\\nb\n", "a\\\n \\\nb\n"},
        // No asterisk of the opener closes it, across a splice either.
        {"/*\\\n/ still */x\n", "x\n"},
        // A slash and an asterisk with a blank and a splice between them open nothing.
        {"a / \\\n* b\n", kUnchanged},
    };
    ExpectRows(cases, kLFAndCRLF);
}

TEST(StripLineEnds, WhereCompilersDisagreeOnASpliceTheCommentStays) {
    const StripCase cases[] = {
        // A backslash and blanks before the line end: a splice for some compilers only.
        {"// a \\  \nb\nc\n", kUnchanged},
        {"x; // a \\\nb \\ \nc\nd // e\n", "x; // a \\\nb \\ \nc\nd \n"},
        {"/* a *\\ \n/ b */c\n", kUnchanged},
        {"/\\ \n* c */ y // z\n", "/\\ \n* c */ y \n"},
        {"/\\\t\n/ c\nx\n", kUnchanged},
        // Removing the comment would leave a backslash to splice its line end.
        {"#if a || \\   // note\nx\n", kUnchanged},
        {"x \\// c\ny\n", kUnchanged},
        {"x \\ /* c */ \ny\n", kUnchanged},
        {"x \\ /* c */ y /* d */\n", "x \\  y \n"},
        {"\\ /**/ /**/\n", "\\  /**/\n"},
        // Other blanks than a space count, after a vector's width of the output too.
        {"//\\\f\nb\n", kUnchanged},
        {"xxxxxxxxxxxxx\\\v //\nb\n", kUnchanged},
        // The blanks before a genuine splice in a literal keep the literal open.
        {"s = \"a\\  \n// b\"; // c\n", "s = \"a\\  \n// b\"; \n"},
    };
    ExpectRows(cases, kLFAndCRLF);
}

// For gcc and clang a lone CR in a text with LFs ends a line, for the Windows
// compiler and the transform it does not. No removal may make a line end or a
// splice, or take one away, for either reading: where it would, the comment stays.
TEST(StripLineEnds, NoRemovalMakesOrTakesALineEndForEitherReadingOfALoneCR) {
    const StripCase cases[] = {
        // After a lone CR on its line: a backslash before it, with and without blanks,
        // after code and after a directive. Gone, the comment would bring the lone CR
        // next to the line feed, and the pair after the backslash would splice.
        {"int a\\\r// c\nint b;\n", kUnchanged},
        {"int a \\ \r// c\nint b;\n", kUnchanged},
        {"int a\\\r/* c */\nint b;\n", kUnchanged},
        {"#define X 1 \\\r/* c */\nint y = X;\n", kUnchanged},
        {"#define X 1 \\\r// c\nint y = X;\n", kUnchanged},
        // Inside a header name, which the lone CR ends for some compilers only.
        {"#include <a\\\r//b>\n", kUnchanged},
        {"#include <a\r//b>\n", kUnchanged},
        {"#include <a\r/*b*/c>\n", kUnchanged},
        // A directive, or a literal's end, that the lone CR makes for some compilers.
        {"x\r#include <a//b>\n", kUnchanged},
        {"\"a\rb\" // c\n", kUnchanged},
        // Right before a lone CR: gone, the comment would bring it next to a line feed
        // or a backslash.
        {"\n/* c */\rb\n", kUnchanged},
        {"a\\\n/* c */\rb\n", kUnchanged},
        {"\\ /* c */ \rx\n", kUnchanged},
        // Split by a backslash and a lone CR, a delimiter is one for some compilers
        // only: from there on nothing goes.
        {"/\\\r* c\n x /* d */ y\n", kUnchanged},
        {"/* c *\\\r/ x /* d */ y\n/* e */z\n", kUnchanged},
        // A lone CR earlier on a line that a splice joins, a kept comment over lines
        // after it, a blank splice before a directive, which some compilers do not read.
        {"x \\ \r# \\ \ninclude <a//b.h>\n", kUnchanged},
        {"x\r#/*\n*/include <a//b.h>\n", kUnchanged},
        {"#define A \\ \n#include <a//b.h>\n", kUnchanged},
        // A literal that a lone CR ends for some compilers: the readings part on what is
        // literal, so no comment after it goes.
        {"\"a\rb\" x /* c */\ny /* d */\n", kUnchanged},
        {"x //a\rb\nc /* d */\n", kUnchanged},
        // Nor does a raw delimiter read after it take that back.
        {"\"\r\"R\" \"\n/**/\n", kUnchanged},
        // A raw string on a line read otherwise: the line goes on after it, read so still.
        {"x\rR\"()\"/**/\n", kUnchanged},
        // Elsewhere comments go: before the lone CR, apart from it, inside a comment,
        // and on the lines after its own.
        {"a /* c */ \rb\n", "a  \rb\n"},
        {"x /* c */ y\rz // d\n", "x  y\rz // d\n"},
        {"x\ry // c\nz // d\n", "x\ry // c\nz \n"},
        {"a /* c\r d */ b\n", "a  b\n"},
        {"#define A \\ \n x /* c */ y\n", "#define A \\ \n x  y\n"},
    };
    ExpectRows(cases, kLFAndCRLF);
}

// C before C23 in its ISO modes, and C++ before 17 with trigraphs on, read ??/ as a
// backslash (written ?\?/ below, which no compiler reads as one); the default modes and the Windows compiler
// do not. Where that would change what a removal does, the comment stays.
TEST(StripLineEnds, WhereTrigraphsWouldSpliceOrEscapeTheCommentStays) {
    const StripCase cases[] = {
        // At a line end after a comment's text, blanks or none between.
        {"int a; // why?\?/\nint b;\nint c;\n", kUnchanged},
        {"int a; // why?\?/ \nint b; // x\nint c;\n", kUnchanged},
        // Or right after the opener.
        {"//?\?/\nx\n", kUnchanged},
        // Inside a comment's closer, and its opener.
        {"int a; /* x *?\?/\n/ int b; /* y */\n", kUnchanged},
        {"/?\?/\n* c\n /* d */ e */ f\n", kUnchanged},
        // Before a quote, an escape or a line end that ends a literal on the comment's line.
        {"const char* s = \"a?\?/\" // c \"\n;\n", kUnchanged},
        {"c = '?\?/'' /* c */ x;\n", kUnchanged},
        {"s = \"a?\?/\\\" /* c\" x /* d */ y\n", kUnchanged},
        {"\"a?\?/\n // c\" x\n", kUnchanged},
        // A literal that starts the text.
        {"\"?\?/\" // c\n", kUnchanged},
        // A blank before the line end: for them the literal runs on to the next line's
        // quote, and the /* after it opens a comment that the third line's first */ closes.
        {"\"?\?/ \n\"/*\n/**/*/\n", kUnchanged},
        // A slash that ends a ??/ and opens a comment; a line that a ??/ splice joins.
        {".?\?//*c */ x /* d */\n", kUnchanged},
        {"-a?\?/ \n/**/-\n", kUnchanged},
        // On the opener's line of a comment inside a header name: where trigraphs are
        // read, the '>' on the next line ends the name and what follows is code, so the
        // readings part there; outside a name the splice changes nothing.
        {"#include</*?\?/\n>\n", kUnchanged},
        {"#include</*?\?/\n> a */ b /* c */\n", kUnchanged},
        {"x /*?\?/\n> a */ b\n", "x  b\n"},
        // The same where the comment closes on its line and the ??/ after it continues
        // the line to the '>', or where one over lines ends before it.
        {"#include</**/?\?/\n>\n", kUnchanged},
        {"#include <a/*\n*/b?\?/\n>\n", kUnchanged},
        {"x</**/?\?/\n>\n", "x< ?\?/\n>\n"},
        // A comment kept over lines inside a '<' keeps the comments after it up to where
        // its line ends for every compiler, past the ??/, so that the text slims to itself.
        {"#include</*\n*//*?\?/\n*//*>", kUnchanged},
        // ??' is ^ where trigraphs are read: no quote for them, so from there on the
        // readings part on what is literal and comment.
        {"'?\?'//'\n", kUnchanged},
        {"x = '?\?'; /* c */ y; // d\n", kUnchanged},
        // ??= is # for them: a header name after it stays whole; elsewhere on such a
        // line a comment goes.
        {"?\?=include <a//b.h>\n", kUnchanged},
        {"?\?=define X 1 // c\n", "?\?=define X 1 \n"},
        // Before a comment that would leave it to splice the line end.
        {"x ?\?/ // c\ny\n", kUnchanged},
        {"x ?\?/ /* c */\ny\n", kUnchanged},
        // After a vector's width of the output, whose last 16 bytes end in the slash.
        {"xxxxxxxxxxxx?\?/ //\ny\n", kUnchanged},
        // A ?? before a comment's opener makes it a ??/, which splices the line end.
        {"?\?//\n", kUnchanged},
        // A removed comment leaves its blank where either reading puts a character after
        // it: a ? where trigraphs are not read (where they are, a tab follows the splices).
        {"|/***/?\?/ \n?\?/ \n\t^\n", "| ?\?/ \n?\?/ \n\t^\n"},
        // Anywhere else a ??/ changes nothing.
        {"// ?\?/?\?/2010\nx\n", "\nx\n"},
        {"/* ?\?/ */ x // ?\?/ y\ns = \"?\?/n\"; // c\n", " x \ns = \"?\?/n\"; \n"},
    };
    ExpectRows(cases, kLFAndCRLF);
}

// In a double-byte code page a backslash may be a character's second byte, which
// splices nothing; the look back from a backslash tells by the bytes before it that
// may open a character.
TEST(StripLineEnds, UnderShiftJisOnlyABackslashOfItsOwnSplices) {
    const StripCase cases[] = {
        // After ャ (0x83 0x83) a backslash of its own: gone, the comment would leave it
        // to splice the line end.
        {"\x83\x83\\/**/\nx\n", kUnchanged},
        // ソ (0x83 0x5C) and a blank before the line end: the comment ends there.
        {"//\x83\\ \nx\n", "\nx\n"},
    };
    ExpectRows(cases, Core(&ShiftJisLeadBytes()));
}

// clang takes LF CR after a backslash for one line end, where others end the splice at
// the LF: a closer split so stays, and a removed comment before such a splice leaves
// its blank. As written only: in CR LF text the pair is none.
TEST(StripLineEnds, ClangTakesLFCRAfterABackslashForOneLineEnd) {
    const StripCase cases[] = {
        {"/*\n**\\\n\r/ x */a\n", kUnchanged},
        {"=(/* c */\\\n\r#if x\n", "=( \\\n\r#if x\n"},
        // For the others what follows the CR is code: the line comment stays.
        {"//\\\n\rb\n", kUnchanged},
    };
    ExpectRows(cases);
}

} // namespace
