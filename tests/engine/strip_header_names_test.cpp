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
        // text, or as a raw prefix's run to the next quote.
        {"#include <'>/*\n/**/x\n", "#include <'> x\n"},
        {"#include <'>//c", "#include <'>"},
        {"#include <R\"\\>/*\n\"/**/x\n", "#include <R\"\\> x\n"},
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

} // namespace
