// What the compiler reads stays what it was: a removed comment still keeps two
// tokens apart, header names are no comments, comment delimiters split by line
// splices are delimiters, UTF-16 text is read in its own units, and where the
// compilers disagree the comment stays.
#include "engine/strip_core.h"

#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* input;
    const char* output;
};

std::string StripCore(const std::string& text) {
    // Exactly n bytes, and a slash after them that would open a comment if read.
    std::vector<unsigned char> in(text.begin(), text.end());
    in.push_back('/');
    std::vector<unsigned char> out(text.size() + 1, 0xAA);
    const CancelPoll none = {nullptr, nullptr};
    const int n = StripCommentsCore(in.data(), static_cast<int>(text.size()), out.data(), none);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, static_cast<int>(text.size()));
    return std::string(out.begin(), out.begin() + (n > 0 ? n : 0));
}

std::string WithCRLF(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// Every case as written, with LF line ends, and again with CR LF.
template <size_t N> void ExpectInBothLineEnds(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        EXPECT_EQ(StripCore(c.input), c.output) << "LF input: " << c.input;
        EXPECT_EQ(StripCore(WithCRLF(c.input)), WithCRLF(c.output)) << "CR LF input: " << c.input;
    }
}

TEST(StripFidelity, ABlankTakesTheCommentsPlaceWhereTokensWouldJoin) {
    const Case cases[] = {
        {"void/*struct request_sense */__user *sense;\n", "void __user *sense;\n"},
        {"int/**/x;\n", "int x;\n"},
        {"a/*1\n2*/b\n", "a b\n"},
        {"a+/**/+b -/**/-c d-/**/>e f</**/<g h>/**/>i\n", "a+ +b - -c d- >e f< <g h> >i\n"},
        {"a&/**/&b|/**/|c #/**/# d:/**/:e ./**/.\n", "a& &b| |c # # d: :e . .\n"},
        {"a+/**/=b */**/=c //**/\n", "a+ =b * =c \n"},
        {"x!/**/=y x=/**/=y x</**/=y x>/**/=y x%/**/=y x^/**/=y x&/**/=y x|/**/=y\n",
         "x! =y x= =y x< =y x> =y x% =y x^ =y x& =y x| =y\n"},
        {"a</**/:b</**/%c%/**/:d%/**/>e:/**/>\n", "a< :b< %c% :d% >e: >\n"},
        {"p-/**/>*q a<=/**/>b %:/**/%:\n", "p- >*q a<= >b %: %:\n"},
        // An encoding prefix or R before a quote; a suffix after a literal.
        {"R/**/\"(x)\" u8/**/\"s\" L/**/'c' u8R/**/\"(y)\"\n", "R \"(x)\" u8 \"s\" L 'c' u8R \"(y)\"\n"},
        {"\"a\"/**/_x 'c'/**/y\n", "\"a\" _x 'c' y\n"},
        // Numbers: a dot before a digit, an exponent before a sign, a separator.
        {"a./**/5 1/**/.5 1e/**/+5 0x1p/**/-3 1/**/'0'\n", "a. 5 1 .5 1e +5 0x1p -3 1 '0'\n"},
        // Characters beyond ASCII belong to identifiers, or may not: a quote after one
        // and a prefix takes a blank too.
        {"\xD9u8/**/\"s\" \xC3\xA9R/**/\"(x)\"\n", "\xD9u8 \"s\" \xC3\xA9R \"(x)\"\n"},
        {"caf\xC3\xA9/**/x y/**/\xC3\xA9\n", "caf\xC3\xA9 x y \xC3\xA9\n"},
        // A splice next to the comment would carry the join.
        {"a\\\n/**/b a/**/\\\nb\n", "a\\\n b a \\\nb\n"},
        // Only there: punctuation on either side, blanks, line ends, the start and end.
        {"foo(/*x*/1)\n", "foo(1)\n"},
        {"/**/x\n", "x\n"},
        {"a /* b */ c\n", "a  c\n"},
        {"x = 1;/* c */\n", "x = 1;\n"},
        {"x/* \"q\" */\"/* kept */\"\n", "x\"/* kept */\"\n"},
        {"f(a,/**/b)/**/;/**/ x/**/+1 a/**/\n", "f(a,b); x+1 a\n"},
        // Two in a row: the second sees what the first left.
        {"a+/**//**/+b x/**//**/y\n", "a+ +b x y\n"},
    };
    ExpectInBothLineEnds(cases);
}

TEST(StripFidelity, HeaderNamesHoldNoComments) {
    const Case cases[] = {
        {"#include <a//b.h>\nx; // c\n", "#include <a//b.h>\nx; \n"},
        {"#include <a/*b*/c.h> /* c */\n", "#include <a/*b*/c.h> \n"},
        {"  #  include <a//b.h>\n", "  #  include <a//b.h>\n"},
        {"#include_next <a//b.h>\n#import <x/*y*/z>\n", "#include_next <a//b.h>\n#import <x/*y*/z>\n"},
        {"# /* c */ include /* d */ <a//b.h> // e\n", "#  include  <a//b.h> \n"},
        {"/* c */ #include <a//b.h>\n", " #include <a//b.h>\n"},
        {"\xEF\xBB\xBF#include <a//b.h>\n", "\xEF\xBB\xBF#include <a//b.h>\n"},
        {"#if __has_include(<a//b.h>) // c\n", "#if __has_include(<a//b.h>) \n"},
        {"#elif defined(X) && __has_include_next ( /*q*/ <c/*d*/e> ) /* z */\n",
         "#elif defined(X) && __has_include_next (  <c/*d*/e> ) \n"},
        {"#if __has_include(<a>) || __has_include(<b//c>)\n",
         "#if __has_include(<a>) || __has_include(<b//c>)\n"},
        {"#if A /* c\n */ || __has_include(<b//c>)\n", "#if A  || __has_include(<b//c>)\n"},
        // The digraph of #, blanks inside the name, a splice before its >.
        {"%:include <a//b.h>\n%:import <a/*b>\n", "%:include <a//b.h>\n%:import <a/*b>\n"},
        {"#include < //x >\n#include <a//b\\\n.h> // c\n", "#include < //x >\n#include <a//b\\\n.h> \n"},
        // A > later in a comment closes no name that is not open.
        {"#include <a.h> // see <b>\n#include /* <x> */ <y//z>\n", "#include <a.h> \n#include  <y//z>\n"},
        // A < anywhere else is an operator, and without its > on the line none opens.
        {"x = a < b // c\n", "x = a < b \n"},
        {"#define H __has_include(<a//b>)\n", "#define H __has_include(<a\n"},
        {"x; #include <a//b.h>\n", "x; #include <a\n"},
        {"#include <a // b\nx\n", "#include <a \nx\n"},
        {"#includes <a//b>\n#if my__has_include(<a//b>)\n", "#includes <a\n#if my__has_include(<a\n"},
        {"#include \"a//b.h\" // c\n", "#include \"a//b.h\" \n"},
        // A splice before the opener keeps it on the name's line.
        {"#include <a\\\n//b.h>\n#include <c\\\n/*d*/e.h>\n",
         "#include <a\\\n//b.h>\n#include <c\\\n/*d*/e.h>\n"},
        // The line after a directive is code again.
        {"#include <a.h>\n<b//c>\n", "#include <a.h>\n<b\n"},
        // A block comment over lines before the # leaves it off the line's start.
        {"x /*\n*/ #include <a//b.h>\n", "x  #include <a\n"},
    };
    ExpectInBothLineEnds(cases);
}

TEST(StripFidelity, SplicesInsideDelimiters) {
    const Case cases[] = {
        {"/\\\n/ c\nx\n", "\nx\n"},
        {"/\\\n* c */y\n", "y\n"},
        {"/* c *\\\n/y\n", "y\n"},
        {"/\\\n* see http://x */ int y;\n", " int y;\n"},
        {"/\\\n\\\n* c *\\\n\\\n/z\n", "z\n"},
        // The splices outside a removed comment stay.
        {"a\\\n/* c */\\\nb\n", "a\\\n \\\nb\n"},
        // No asterisk of the opener closes it, across a splice either.
        {"/*\\\n/ still */x\n", "x\n"},
        // A slash and an asterisk with a blank and a splice between them open nothing.
        {"a / \\\n* b\n", "a / \\\n* b\n"},
    };
    ExpectInBothLineEnds(cases);
}

// The compiler reads splices before it reads tokens, and a few tokens take more than
// their characters suggest: a look behind or ahead sees what the compiler sees.
TEST(StripFidelity, TokensAsTheCompilerReadsThem) {
    const Case cases[] = {
        // Splices inside a directive's name, before a raw string's prefix, in a number.
        {"#inc\\\nlude <a//b.h>\n", "#inc\\\nlude <a//b.h>\n"},
        {"a\\\nR\"(\")\" /**/ \"\n", "a\\\nR\"(\")\" /**/ \"\n"},
        {"u\\\n8R\"( \" )\" // c\n", "u\\\n8R\"( \" )\" \n"},
        {"1\\\n'a'/**/'\n", "1\\\n'a'/**/'\n"},
        {"1./**/'a'\n", "1. 'a'\n"},
        // A UTF-8 mark is no identifier's part: a raw string's prefix or a number starts
        // after it, across splices too.
        {"\xEF\xBB\xBFR\"(\" /* x */ \")\"\n", "\xEF\xBB\xBFR\"(\" /* x */ \")\"\n"},
        {"\xEF\xBB\xBF\\\nu8R\"(\" // x\n)\"\n", "\xEF\xBB\xBF\\\nu8R\"(\" // x\n)\"\n"},
        {"\xEF\xBB\xBF"
         "1'0 // c'\n",
         "\xEF\xBB\xBF"
         "1'0 \n"},
        // An escape whose next character, past a splice, is a line end: the literal ends
        // there, and the next line's quote opens another.
        {"'\\\\\n\n'// c\n", "'\\\\\n\n'// c\n"},
        {"\"\\\\\n\n/*\n*/x\n", "\"\\\\\n\nx\n"},
        // Right after a literal R starts a raw string still; after a digit separator it
        // belongs to the number.
        {"\"a\"R\"( \" )\" // c\n", "\"a\"R\"( \" )\" \n"},
        {"'a'R\"( ' )\" // c\n", "'a'R\"( ' )\" \n"},
        {"1'R\"( \" )\" // c\n", "1'R\"( \" )\" // c\n"},
        {"1.1.R\"( \" )\" // c\n", "1.1.R\"( \" )\" // c\n"},
        {"a.R\"( \" )\" // c\n", "a.R\"( \" )\" \n"},
        // So does an R after an exponent's sign; after a plus in an expression, a raw
        // string starts.
        {"1e+R\"( \" )\" // c\n", "1e+R\"( \" )\" // c\n"},
        {"x+R\"( \" )\" // c\n", "x+R\"( \" )\" \n"},
        // $ and characters beyond ASCII make identifiers, not numbers, before a quote.
        {"$1'2//x\n", "$1'2//x\n"},
        {"1'2b$a1'2*//c\n", "1'2b$a1'2*//c\n"},
        {"x = 1'2$; // c\n", "x = 1'2$; \n"},
        {"\xC3\xA9"
         "1'2//x\n",
         "\xC3\xA9"
         "1'2//x\n"},
        // A sign after p goes on with a hexadecimal number only, as clang reads it.
        {"3p+'2y/**1yy\n", "3p+'2y/**1yy\n"},
        {"0x1p+'2 // c\n", "0x1p+'2 \n"},
        // An exponent's sign goes on with the digits after it.
        {"1e-/**/1 0x1p+/**/.5\n", "1e- 1 0x1p+ .5\n"},
        // No valid raw delimiter: the token runs to the next quote, and a comment where
        // the delimiter was read stays, lest its removal make one.
        {"R\"\\\"\"~/**/if\n", "R\"\\\"\"~/**/if\n"},
        {"LR\"s\".../*\n*/->LR%R\"x()\")x\" // c\n", "LR\"s\".../*\n*/->LR%R\"x()\")x\" \n"},
        // A comment that stays is a blank to the line it stands on.
        {"/\\ \n**/#include <a//b.h>\n", "/\\ \n**/#include <a//b.h>\n"},
        // Gone, a comment over lines inside a '<' would join it to the '>' after it.
        {"#include_next <a/*\n*/->\n", "#include_next <a/*\n*/->\n"},
        {"#include <a/*\n*/b // c\n", "#include <a b \n"},
        // A quote inside a header name opens no literal: the name ends at its '>'.
        {"#include <\">\"// c\n", "#include <\">\"// c\n"},
        {"#include <R\"(>)\"// c\n", "#include <R\"(>)\"// c\n"},
        {"x = a<\">\"; // c\n", "x = a<\">\"; \n"},
        // Its '>' may come after a vector's width of the literal's body, or two.
        {"#include <\"0123456789abcdefg>\"// c\n", "#include <\"0123456789abcdefg>\"// c\n"},
        {"#include <\"0123456789abcdef0123456789abcdef>\"// c\n",
         "#include <\"0123456789abcdef0123456789abcdef>\"// c\n"},
        {"x = a<\"0123456789abcdefghij>\"; // c\n", "x = a<\"0123456789abcdefghij>\"; \n"},
        // However what looked like a literal ends: at its line end, at the end of the
        // text, or as a raw prefix's run to the next quote.
        {"#include <'>/*\n/**/x\n", "#include <'>x\n"},
        {"#include <'>//c", "#include <'>"},
        {"#include <R\"\\>/*\n\"/**/x\n", "#include <R\"\\>x\n"},
        // A backslash of no splice is a token: the # after it starts no directive.
        {"\\/**/#include <a//b>\n", "\\ #include <a\n"},
        // A line end that ends a splice, in CR LF text too, keeps the name on its line.
        {"#include</*\\\n>\n", "#include</*\\\n>\n"},
        // Without a '>' on its line the compiler joins the name's pieces with the
        // blanks between them; a comment gone leaves one.
        {"#include<\\\n/**/*/*\n*/>\n", "#include<\\\n */*\n*/>\n"},
        // A comment kept over lines inside a '<' leaves the rest of the name as pieces,
        // and the comments after it on its line stay with the '>' that kept it.
        {"#include</*\n*//*>*//\n", "#include</*\n*//*>*//\n"},
        {"#include</*\n*///>\n", "#include</*\n*///>\n"},
        // Only an ASCII letter, digit or underscore goes on with a number after its
        // quote; a universal character name goes on with the number before it.
        {"9'$/* c */\n", "9'$/* c */\n"},
        {"1\\u00e1'x'/* c */\n", "1\\u00e1'x'/* c */\n"},
        {"1\\U000000E0'x'// c\n", "1\\U000000E0'x'// c\n"},
    };
    ExpectInBothLineEnds(cases);
}

TEST(StripFidelity, WhereCompilersDisagreeTheCommentStays) {
    const Case cases[] = {
        // A backslash and blanks before the line end: a splice for some compilers only.
        {"// a \\  \nb\nc\n", "// a \\  \nb\nc\n"},
        {"x; // a \\\nb \\ \nc\nd // e\n", "x; // a \\\nb \\ \nc\nd \n"},
        {"/* a *\\ \n/ b */c\n", "/* a *\\ \n/ b */c\n"},
        {"/\\ \n* c */ y // z\n", "/\\ \n* c */ y \n"},
        {"/\\\t\n/ c\nx\n", "/\\\t\n/ c\nx\n"},
        // Removing the comment would leave a backslash to splice its line end.
        {"#if a || \\   // note\nx\n", "#if a || \\   // note\nx\n"},
        {"x \\// c\ny\n", "x \\// c\ny\n"},
        {"x \\ /* c */ \ny\n", "x \\ /* c */ \ny\n"},
        {"x \\ /* c */ y /* d */\n", "x \\  y \n"},
        // The blanks before a genuine splice in a literal keep the literal open.
        {"s = \"a\\  \n// b\"; // c\n", "s = \"a\\  \n// b\"; \n"},
    };
    ExpectInBothLineEnds(cases);
}

TEST(StripFidelity, ALoneCRWithCodeAfterItKeepsItsLineComment) {
    const Case cases[] = {
        {"x //a\rb\nc\n", "x //a\rb\nc\n"},
        {"x //a\rb\r\nc // d\r\n", "x //a\rb\r\nc \r\n"},
        // Blanks and line ends after it are no code: the comment goes.
        {"//a\r\r\nb", "\r\nb"},
        {"//a\r \t\nb // c\r\r\n", "\nb \r\n"},
        // Old Mac text, without an LF: a CR ends the line.
        {"a // x\rb // y\rc", "a \rb \rc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripCore(c.input), c.output) << "input: " << c.input;
}

struct Utf16Case {
    const char16_t* input;
    const char16_t* output;
};

TEST(StripFidelity, Utf16IsReadInItsOwnUnits) {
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
    };
    for (bool bigEndian : {false, true}) {
        for (const Utf16Case& c : cases)
            EXPECT_EQ(StripCore(Utf16Text(c.input, bigEndian)), Utf16Text(c.output, bigEndian)) << bigEndian;
        // Nothing but comments: nothing to write, as for bytes.
        EXPECT_EQ(StripCore(Utf16Text(u"/* only */", bigEndian)), "");
    }
}

TEST(StripFidelity, OddLengthAfterAMarkIsLeftAlone) {
    EXPECT_EQ(StripCore(std::string("\xFF\xFE/\0/\0c", 7)), "");
    EXPECT_EQ(StripCore(std::string("\xFE\xFF\0/\0/\0", 7)), "");
    // A mark alone, or none: no UTF-16 text to slim, and no bytes either.
    EXPECT_EQ(StripCore("\xFF\xFE"), "");
    EXPECT_EQ(StripCore("\xFE"), "\xFE");
}

} // namespace
