// A header name is no comment and no literal: the compiler reads <a//b.h> after
// #include as one token, whatever it holds, up to its '>' on the same line.
#include "tests/support/strip_case.h"

#include <gtest/gtest.h>

namespace {

TEST(StripHeaderNames, HeaderNamesHoldNoComments) {
    const StripCase cases[] = {
        {"#include <a//b.h>\nx; // c\n", "#include <a//b.h>\nx; \n"},
        {"#include <a/*b*/c.h> /* c */\n", "#include <a/*b*/c.h> \n"},
        {"  #  include <a//b.h>\n", kUnchanged},
        {"#include_next <a//b.h>\n#import <x/*y*/z>\n", kUnchanged},
        {"# /* c */ include /* d */ <a//b.h> // e\n", "#  include  <a//b.h> \n"},
        {"/* c */ #include <a//b.h>\n", " #include <a//b.h>\n"},
        {"\xEF\xBB\xBF#include <a//b.h>\n", kUnchanged},
        {"#if __has_include(<a//b.h>) // c\n", "#if __has_include(<a//b.h>) \n"},
        {"#elif defined(X) && __has_include_next ( /*q*/ <c/*d*/e> ) /* z */\n",
         "#elif defined(X) && __has_include_next (  <c/*d*/e> ) \n"},
        {"#if __has_include(<a>) || __has_include(<b//c>)\n", kUnchanged},
        {"#if A /* c\n */ || __has_include(<b//c>)\n", "#if A  || __has_include(<b//c>)\n"},
        // The digraph of #, blanks inside the name, a splice before its >.
        {"%:include <a//b.h>\n%:import <a/*b>\n", kUnchanged},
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
        {"#include <a\\\n//b.h>\n#include <c\\\n/*d*/e.h>\n", kUnchanged},
        // The line after a directive is code again.
        {"#include <a.h>\n<b//c>\n", "#include <a.h>\n<b\n"},
        // A block comment over lines before the # leaves it off the line's start.
        {"x /*\n*/ #include <a//b.h>\n", "x  #include <a\n"},
    };
    ExpectRows(cases, kLFAndCRLF);
    // In old Mac text a CR ends the name's line: a '>' after it closes no name.
    const StripCase oldMac[] = {
        {"#include <a/*\r>*/", "#include <a"},
        {"#include <a/**/b\r>", "#include <a b\r>"},
    };
    ExpectRows(oldMac);
}

TEST(StripHeaderNames, AQuoteInsideANameOpensNoLiteral) {
    const StripCase cases[] = {
        // A quote inside a header name opens no literal: the name ends at its '>'.
        {"#include <\">\"// c\n", kUnchanged},
        {"#include <R\"(>)\"// c\n", kUnchanged},
        {"x = a<\">\"; // c\n", "x = a<\">\"; \n"},
        // Its '>' may come at a vector's last byte of the literal's body, after it, or two.
        {"#include <\"0123456789abcde>\"//\n", kUnchanged},
        {"#include <\"0123456789abcdefg>\"// c\n", kUnchanged},
        {"#include <\"0123456789abcdef0123456789abcdef>\"// c\n", kUnchanged},
        {"x = a<\"0123456789abcdefghij>\"; // c\n", "x = a<\"0123456789abcdefghij>\"; \n"},
        // However what looked like a literal ends: at its line end, at the end of the
        // text, or as a raw prefix's run to the next quote. Where no name is read (a
        // group an #if skips) the quote opens a literal to the line's end, which a
        // comment gone over lines would carry on: no comment after it goes.
        {"#include <'>/*\n/**/x\n", kUnchanged},
        {"#include <'>//c", "#include <'>"},
        {"#include <'> /* c */ // d\n/**/x\n", "#include <'>  \nx\n"},
        {"#include <R\"\\>/*\n\"/**/x\n", kUnchanged},
    };
    ExpectRows(cases, kLFAndCRLF);
}

// The compiler reads splices before it reads tokens: a look behind or ahead sees
// the directive and the name's line as the compiler sees them.
TEST(StripHeaderNames, SplicesAndCommentsAroundANameAsTheCompilerReadsThem) {
    const StripCase cases[] = {
        // A splice inside a directive's name.
        {"#inc\\\nlude <a//b.h>\n", kUnchanged},
        // And one between the directive's name and the '<'.
        {"#include \\\n<a//b.h>\n", kUnchanged},
        // A comment that stays is a blank to the line it stands on.
        {"/\\ \n**/#include <a//b.h>\n", kUnchanged},
        // Gone, a comment over lines inside a '<' would join it to the '>' after it.
        {"#include_next <a/*\n*/->\n", kUnchanged},
        {"#include <a/*\n*/b // c\n", "#include <a b \n"},
        // A backslash of no splice is a token: the # after it starts no directive.
        {"\\/**/#include <a//b>\n", "\\ #include <a\n"},
        // A line end that ends a splice, in CR LF text too, keeps the name on its line.
        {"#include</*\\\n>\n", kUnchanged},
        {"#include <a/**/\\\n>\n", kUnchanged},
        // Without a '>' on its line the compiler joins the name's pieces with the
        // blanks between them; a comment gone leaves one.
        {"#include<\\\n/**/*/*\n*/>\n", "#include<\\\n */*\n*/>\n"},
        // A comment kept over lines inside a '<' leaves the rest of the name as pieces,
        // and the comments after it on its line stay with the '>' that kept it.
        {"#include</*\n*//*>*//\n", kUnchanged},
        {"#include</*\n*///>\n", kUnchanged},
        {"#include <a/*\n*/b\\\n//c>\n", kUnchanged},
        // The compiler reads those pieces as tokens: a literal that holds a '>', and a
        // raw string over lines after it.
        {"#include <a/*\n*/\">\"R\"(\n//\n)\"\n", kUnchanged},
        // A comment kept for another reason over a splice alone stands on the name's
        // line: the comments after it go.
        {"#include <a/*x*\\ \n/b//c\n", "#include <a/*x*\\ \n/b\n"},
    };
    ExpectRows(cases, kLFAndCRLF);
}

// Some compilers read no name where others read one: none in a group an #if skips
// or on an #elif never weighed, gcc none after #pragma GCC dependency, and gcc ends
// the name at a \> or (reading trigraphs) at the > of a ??>, where clang reads on
// to the next '>'. The name is kept for those that read it; for the others a comment
// or literal may open inside it, and where that one runs on past the name, no
// comment it would take in goes.
TEST(StripHeaderNames, WhereSomeCompilersReadNoNameWhatItOpensForThemStays) {
    const StripCase cases[] = {
        // A block comment opened inside the name runs to the next */.
        {"#if 0\n#include <a/*b.h>\n#endif\n/* c */\n#endif\n", kUnchanged},
        {"#if 0\n#elif __has_include(<a/*b.h>)\n#endif\nx; // c */\n", kUnchanged},
        // One that closes inside the name changes nothing after it.
        {"#if 0\n#include <a/*b*/c.h> // d\n#endif\n", "#if 0\n#include <a/*b*/c.h> \n#endif\n"},
        // A line comment runs to its line's end: only a block comment that opens
        // there and takes the line end with it would carry it on.
        {"#include <a//b.h> /* c */ // d\nx; // e\n", "#include <a//b.h>  \nx; \n"},
        {"#include <a//b.h> /* c\n*/ x; // d\n", kUnchanged},
        // clang reads on past a \> to the next '>' on the line, gcc not.
        {"#include <a\\>//b>\nx; // c\n", "#include <a\\>//b>\nx; \n"},
        {"#include <a\\>//b\nx; // c\n", "#include <a\\>\nx; \n"},
        {"#include <a\\>//b> /* c\n*/\n", kUnchanged},
        // The digraph of # split by a splice.
        {"%\\\n:include <a//b.h> // c\n", "%\\\n:include <a//b.h> \n"},
        // The pragmas where clang reads header names, and one where it does not.
        {"#pragma GCC dependency <a//b.h> // c\n", "#pragma GCC dependency <a//b.h> \n"},
        {"#pragma clang dependency <a//b.h> // c\n", "#pragma clang dependency <a//b.h> \n"},
        {"#pragma include_alias(<a//b.h>, <c//d.h>) // e\n", "#pragma include_alias(<a//b.h>, <c//d.h>) \n"},
        {"#pragma once // c\n#pragma GCC poison <a//b>\n", "#pragma once \n#pragma GCC poison <a\n"},
        {"#pragma include_alias <a//b.h>\n", "#pragma include_alias <a\n"},
        // Where trigraphs are read, the > of a ??> is a } inside the name.
        {"#include <a\?\?>//b.h>\nx; // c\n", "#include <a\?\?>//b.h>\nx; \n"},
    };
    ExpectRows(cases, kLFAndCRLF);
}

} // namespace
