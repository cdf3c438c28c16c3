// For the compiler a comment is a blank: where a removed comment stood between
// two characters of its line, neither a blank nor a line end, one blank takes its
// place, so that no tokens join and the preprocessor sees the blank it saw.
#include "tests/support/strip_case.h"

#include <gtest/gtest.h>

namespace {

TEST(StripBlank, ABlankTakesTheCommentsPlaceWhereTokensWouldJoin) {
    const StripCase cases[] = {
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
        // A quote after a number's dot goes on with the number.
        {"1./**/'a'\n", "1. 'a'\n"},
        // An exponent's sign goes on with the digits after it.
        {"1e-/**/1 0x1p+/**/.5\n", "1e- 1 0x1p+ .5\n"},
        // Characters beyond ASCII belong to identifiers, or may not: a quote after one
        // and a prefix takes a blank too.
        {"\xD9u8/**/\"s\" \xC3\xA9R/**/\"(x)\"\n", "\xD9u8 \"s\" \xC3\xA9R \"(x)\"\n"},
        {"caf\xC3\xA9/**/x y/**/\xC3\xA9\n", "caf\xC3\xA9 x y \xC3\xA9\n"},
        // A splice next to the comment would carry the join.
        {"a\\\n/**/b a/**/\\\nb\n", "a\\\n b a \\\nb\n"},
        // Between punctuation too, where no tokens join, since the preprocessor sees it.
        {"foo(/*x*/1)\n", "foo( 1)\n"},
        {"x/* \"q\" */\"/* kept */\"\n", "x \"/* kept */\"\n"},
        {"f(a,/**/b)/**/;/**/ x/**/+1 a/**/\n", "f(a, b) ; x +1 a\n"},
        // Nothing where a blank or a line end is on either side, nor at the start or end.
        {"\xEF\xBB\xBF/**/x\n", "\xEF\xBB\xBFx\n"},
        {"a/**/\\\n b\n", "a\\\n b\n"},
        {"\n\\\n/**/b\n", "\n\\\nb\n"},
        {"/**/x\n", "x\n"},
        {"a /* b */ c\n", "a  c\n"},
        {"x = 1;/* c */\n", "x = 1;\n"},
        // Two in a row: the second sees what the first left.
        {"a+/**//**/+b x/**//**/y\n", "a+ +b x y\n"},
    };
    ExpectRows(cases, kLFAndCRLF);
    // In old Mac text a backslash and a CR splice too, and carry the join as well.
    const StripCase oldMac[] = {
        {"a\\\r/**/b", "a\\\r b"},
    };
    ExpectRows(oldMac);
}

// The preprocessor sees a blank where no tokens join: a macro whose name a comment
// keeps from its parenthesis takes no parameters, and an argument made a string
// keeps the blank in its text.
TEST(StripBlank, ThePreprocessorSeesTheBlankTheCommentWas) {
    const StripCase cases[] = {
        {"#define f/**/(x) [x]\nf(1)\n", "#define f (x) [x]\nf(1)\n"},
        {"#define S(x) #x\nS(a/**/+b) S(1/**/+b) S(a+/**/b) S((/**/a)/**/)\n",
         "#define S(x) #x\nS(a +b) S(1 +b) S(a+ b) S(( a) )\n"},
        // Over lines, and with a splice on either side.
        {"S(a/*\n*/+b) f(/*\n\n*/x)\n", "S(a +b) f( x)\n"},
        {"S(a\\\n/**/+b) S(a/**/\\\n+b)\n", "S(a\\\n +b) S(a \\\n+b)\n"},
    };
    ExpectRows(cases, kLFAndCRLF);
}

} // namespace
