// Differential libFuzzer target for the pure transform, built natively with the
// sanitizers and libclang. The first byte picks how the rest is used: as raw bytes
// or as a sequence of choices from a table of C and C++ fragments (with its line-end
// style), byte by byte or as code page 932, and whether a cancel arrives after some
// polls. Whatever the text, the transform must stay inside its buffers, return -1
// only for a cancel, and keep what clang reads: clang's token stream of the output
// must be the token stream of the input, each token with what stands before it (a
// line end, blanks or a comment, or nothing).
//
// A text with lone CRs among its LFs is compared like any other: clang takes such a
// CR for a line end, the Windows compiler and the transform do not, and where the
// reading of a comment turns on that, the comment must stay as it stands, so that
// clang's reading holds. A text that holds ??/ is compared a second time, by a judge
// that reads it as a backslash, as the ISO modes with trigraphs do.
//
// Where clang's reading and the transform's differ on purpose, the comparison with
// clang is left out or the judge reads as the transform does:
// (a) Under the code page 932 table, a text with bytes of 0x80 and up: the transform
//     reads Shift_JIS, clang UTF-8. Not compared.
// (b) A header name on a line whose # is the digraph %:. The transform does not take
//     %: for the # of an #include or #if line. The generator never writes one there;
//     a text where clang finds one anyway, from %: among the plain fragments or in raw
//     bytes, is not compared.
// (c) A text that starts with FF FE or FE FF: the transform reads UTF-16, clang reads
//     bytes. Not compared with clang; the UTF-16 property below covers such texts.
// (d) A backslash before a '>' in a header name: clang and gcc read the name on past
//     it, the transform and the judge end it there, as the Windows compiler does.
// (e) A byte of 0x80 and up right before a raw string's prefix, line splices and
//     blanks between them at most: clang takes some such characters (U+3000, bytes
//     that are no UTF-8) for no part of an identifier, so that the prefix starts a
//     raw string, and others (é) for one. The transform has no Unicode tables and
//     takes every one for an identifier's. A UTF-8 mark at the start is no such byte
//     for either. Not compared.
// (f) A byte of 0x80 and up on a directive's line before a '<' on it: for the same
//     reason `#if\xF4__has_include(<a//b>` is one word after the # to the transform,
//     and `if`, a stray byte and `__has_include` to clang, and so is the word after
//     an operator in `#if<\xA0__has_include(<//>`. Not compared.
// (g) A byte of 0x80 and up in a run of digits and letters right before a quote: to
//     clang some such bytes end an identifier or a number, so that \x80 1'c' holds a
//     number with a separator and 1\xA0'2 a number and a literal; to the transform
//     they go on with the identifier or the number. Not compared.
// (h) With trigraphs read, a text that holds a trigraph other than ??/ (??= for #,
//     ??' for ^, ...): those modes read it as the character it stands for; the
//     transform reads its three characters, as the default modes and the Windows
//     compiler do, and minds ??/ alone. The generator writes no other trigraph; a
//     raw text with one is compared by the default judge only.
//
// A text that holds a NUL is no source text, and the program leaves such a file as
// it is: the properties above still hold for it, but no compiler reads its output.
#include "engine/core/source_text.h"
#include "engine/core/strip_core.h"
#include "tests/support/clang_tokens.h"
#include "tests/support/rare_shapes.h"
#include "tests/support/shift_jis.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The generated text grows past two poll spans, so a cancel after some polls can
// land in the middle of a pass, but not so far that clang's reading dominates.
const size_t kMaxText = 80 * 1024;

struct CancelAfter {
    int polls = 0;
    int limit = 0;
    static bool Canceled(void* context) {
        auto* self = static_cast<CancelAfter*>(context);
        return ++self->polls > self->limit;
    }
};

struct Figures {
    unsigned long long compared = 0;
    unsigned long long unchanged = 0;
    unsigned long long noSource = 0;
    unsigned long long excluded = 0;
    unsigned long long utf16 = 0;
    unsigned long long differ = 0;
    unsigned long long loneCRCompared = 0;
    unsigned long long trigraphCompared = 0;
    unsigned long long trigraphDiffer = 0;
    unsigned long long trigraphExcluded = 0;
    unsigned long long plainCompared = 0;
} g_figures;

// libFuzzer ends a timed run with exit(), so the figures come out at the end.
void PrintFigures() {
    std::fprintf(
        stderr,
        "strip_fuzz: %llu inputs compared by clang, %llu of them read otherwise, %llu of them with lone "
        "CRs among LFs, %llu unchanged by the transform, %llu holding a NUL and so no source, %llu left "
        "out as listed exclusions, %llu "
        "UTF-16 checks; %llu compared again with trigraphs read, %llu of them read otherwise, %llu "
        "left out of that as listed; %llu read by the plain pass and the full one alike\n",
        g_figures.compared, g_figures.differ, g_figures.loneCRCompared, g_figures.unchanged,
        g_figures.noSource, g_figures.excluded, g_figures.utf16, g_figures.trigraphCompared,
        g_figures.trigraphDiffer, g_figures.trigraphExcluded, g_figures.plainCompared);
}

// The judge of the compilers' default modes, or the one that reads ??/ as a backslash.
ClangJudge* Judge(bool trigraphs) {
    static ClangJudge* const judges[2] = {ClangJudgeCreate(0), ClangJudgeCreate(1)};
    static const int printed = std::atexit(PrintFigures);
    (void)printed;
    return judges[trigraphs ? 1 : 0];
}

// The fuzz bytes, read one choice at a time; 0 once they run out.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Done() const { return m_pos >= m_size; }
    unsigned Next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    template <size_t N> const char* Pick(const char* const (&table)[N]) { return table[Next() % N]; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// In every fragment "\n" stands for a line end, written in the text's style. The
// table keeps its groups a line each, where clang-format would break after each "\n".
// clang-format off
const char* const kFragments[] = {
    // Identifiers, among them the prefixes of literals and the directives' names.
    "a", "b", "x", "R", "u8", "L", "u", "U", "LR", "u8R", "uR", "_x", "__user", "$", "e", "p", "include",
    "if", "define", "import", "__has_include", "\\u00e9", "\\U000000E9",
    // Numbers.
    "1", "0", "1e", "1E", "0x1p", ".5", "1.", "0x", "1'2", "9",
    // Every punctuator character and digraph, and some longer punctuators.
    "+", "-", ">", "<", "=", "&", "|", "#", ":", ".", "%", "*", "/", "!", "^", "~", "?", ",", ";", "(", ")",
    "[", "]", "{", "}", "<:", ":>", "<%", "%>", "%:", "##", "...", "->", "::", "<<=", "\\", "@",
    // Blanks and line ends, and a CR alone whatever the text's line ends.
    " ", "\t", "\v", "\f", "  ", "\n", "\n", "\n\n", "\r",
    // Comments, whole and in pieces.
    "/*", "*/", "/* c */", "/**/", "/*\n*/", "//", "// c", "/* \" ' // /* * \\ */", "// \" ' /* \\", "/***/",
    "/*/", "*", "**/",
    // Comment delimiters split by splices, and splices elsewhere.
    "/\\\n/", "/\\\n*", "*\\\n/", "*\\\n\\\n/", "/\\ \n*", "*\\\t\n/", "/\\\n\\\n*", "\\\n", "\\ \n",
    "\\\t \n",
    // The trigraph of a backslash: in splices, in comment delimiters, before a
    // literal's closing quote and its line end.
    "?\?/", "?\?/\n", "?\?/ \n", "/?\?/\n/", "/?\?/\n*", "*?\?/\n/", "\"?\?/\"", "'?\?/'", "\"a?\?/\nb\"",
    // Literals, whole and in pieces.
    "\"", "'", "\"s\"", "'c'", "\"\\\"\"", "'\\''", "\"\\\\\"", "u8\"x\"", "L'x'", "\"/* */\"", "'//'",
    "R\"x(", ")x\"", "R\"(", ")\"", "R\"x(a)x\"", "R\"(/* */)\"", "R\"x()\")x\"", "u8R\"(//)\"",
    // Pieces of directives.
    "<a//b.h>", "<a/*b*/c>", "\n#include ", "\n#include_next", "\n#import", "\n#if ", "\n#elif ",
    "__has_include(", "\n#define X ", "\n#define S(x) #x\n", "\n#error don't\n", "\n# define",
    "\n#include <a\\\n//b.h>\n", "\n#include \"a//b\"\n",
    // Characters beyond ASCII: UTF-8 letters and blanks, Shift_JIS pairs whose second
    // byte is a backslash or a slash.
    "\xC3\xA9", "\xC2\xA0", "\xE3\x80\x80", "\x81\x5C", "\x82\x2F", "\xFF",
};
// clang-format on

// The bodies of comments: quotes, comment delimiters, stars and backslashes.
const char* const kCommentBody[] = {
    " ",        "c",        "\"",    "'",    "//",     "/*",           "*",     "**",
    "\\",       "\\\n",     "\\ \n", "\n",   "R\"(",   "#include <a>", "*\\\n", "/",
    "\xC3\xA9", "\x81\x5C", "\r",    "?\?/", "?\?/\n", "?\?/?\?/2010", "*?\?/",
};
const char* const kBlockOpen[] = {"/*", "/*", "/\\\n*", "/\\ \n*", "/\\\n\\\n*"};
const char* const kBlockClose[] = {"*/", "*/", "*\\\n/", "*\\\n\\\n/", "*\\ \t\n/", "*?\?/\n/", ""};
const char* const kLineOpen[] = {"//", "//", "/\\\n/", "/\\\t\n/"};
// What may stand between the pieces of a directive.
const char* const kDirectiveGap[] = {"",     "",          " ",      "  ",   "\t",
                                     "/**/", " /* c */ ", "/*\n*/", "\\\n", " \\ \n"};
const char* const kIncludeName[] = {"include", "include_next", "import", "inc\\\nlude"};
const char* const kConditionName[] = {"if", "elif"};
const char* const kHeaderName[] = {
    "<a//b.h>", "<a/*b*/c.h>", "<x//y>",     "<c/*d*/e>", "<a.h>",       "<a//b.h",    "<a\\\n//b.h>",
    "<a/*b>*/", "<a//b.h> x",  "\"a//b.h\"", "<a'b//c>",  "<a\"b/*c*/>", "< a // b >",
};
const char* const kDirectiveTail[] = {"", "", " // c", " /* c */", " x", " /*\n*/ y", " \\\n z"};

struct Text {
    std::string bytes;
    int lineEndStyle = 0;
    int lineEnds = 0;
    // Set for the run over the compilers' modes, which reads every trigraph.
    bool everyTrigraph = false;

    void Put(const char* fragment) {
        for (const char* p = fragment; *p; ++p) {
            if (*p != '\n') {
                // No trigraph but ??/, the one the transform minds: a blank parts the
                // others' characters. See (h) above.
                const size_t size = bytes.size();
                if (!everyTrigraph && std::strchr("=()'<>!-", *p) && size >= 2 && bytes[size - 1] == '?' &&
                    bytes[size - 2] == '?')
                    bytes += ' ';
                bytes += *p;
                continue;
            }
            // LF, CR LF, both in turn, old Mac's CR alone (with no LF anywhere), LF and
            // a lone CR in turn, or all three in turn.
            static const char* const kLineEnds[] = {"\n", "\r\n", "\r"};
            static const int kTurns[][3] = {{0}, {1}, {0, 1}, {2}, {0, 2}, {0, 1, 2}};
            static const int kTurnCount[] = {1, 1, 2, 1, 2, 3};
            bytes += kLineEnds[kTurns[lineEndStyle][lineEnds++ % kTurnCount[lineEndStyle]]];
        }
    }
};

void PutBlockComment(Choices& choices, Text& text) {
    text.Put(choices.Pick(kBlockOpen));
    for (unsigned i = choices.Next() % 6; i > 0; --i)
        text.Put(choices.Pick(kCommentBody));
    text.Put(choices.Pick(kBlockClose));
}

void PutLineComment(Choices& choices, Text& text) {
    text.Put(choices.Pick(kLineOpen));
    for (unsigned i = choices.Next() % 5; i > 0; --i)
        text.Put(choices.Pick(kCommentBody));
}

// An #include, #include_next, #import, #if or #elif line, with comments, blanks and
// splices between its pieces. Its # is always '#': see (b) above.
void PutDirective(Choices& choices, Text& text) {
    text.Put("\n");
    text.Put(choices.Pick(kDirectiveGap));
    text.Put("#");
    text.Put(choices.Pick(kDirectiveGap));
    const unsigned kind = choices.Next();
    if (kind & 1) {
        text.Put(choices.Pick(kIncludeName));
        text.Put(choices.Pick(kDirectiveGap));
    } else {
        text.Put(choices.Pick(kConditionName));
        text.Put(" ");
        text.Put((kind & 2) ? "__has_include" : "__has_include_next");
        text.Put(choices.Pick(kDirectiveGap));
        text.Put("(");
        text.Put(choices.Pick(kDirectiveGap));
    }
    text.Put(choices.Pick(kHeaderName));
    if (!(kind & 1))
        text.Put(")");
    text.Put(choices.Pick(kDirectiveTail));
    text.Put("\n");
}

// The shapes where the compilers' modes read a text apart, for the run that judges
// over them (fuzz/judge-modes.sh). Each is written whole, with a comment where the
// readings part, so that a slimming that keeps one reading and loses another shows.
// clang-format off
const char* const kRawPrefix[] = {"R", "LR", "uR", "u8R", "UR", "xR", "_R", "1R", "\"a\"R", "\"a\"_sR", "'a'R", "u8\"a\"R"};
const char* const kRawBody[] = {"(\")\"//\"", "x(/*)x\"*/\"", "(//)\"", "(\n//\n)\"", "(\")\"", "x(a)\")x\"", "(?\?/)\"//\""};
const char* const kSuffixed[] = {"\"a\"_s", "\"a\"sv", "'a'_c", "1_km", "1.5_m", "0x1p3_f", "\"a\"R", "1ull", "\"a\"_x\"b\""};
const char* const kDigits[] = {"1'000", "0xFFFF'FFFF", "1'0", "0b1'0", "1'2'3", "1.5'0", "0x1p+'2", "1'a'", "9'", "1e1'0"};
const char* const kProse[] = {"it's", "1990's", "don't", "\"a", "'a", "1'0 it's", "R\"(", "a\"b'c"};
const char* const kHeaderDirective[] = {
    "#include ", "#include_next ", "#import ", "#pragma GCC dependency ", "#  include ", "%:include ", "?\?=include ",
    "%\\\n:include ", "#\\\ninclude ", "#inc\\\nlude ", "?\?=\\\ninclude ", "%:  import ", "#pragma include_alias(",
    "#if __has_include(", "#elif __has_include_next(", "#if __has_include (", "%:if __has_include(",
    "?\?=if defined(X) || __has_include(", "#define H __has_include(", "#pragma once // ", "#pragma GCC system_header ",
    "#line 1 ", "#ident ", "#pragma message(",
};
const char* const kHeaderNames[] = {
    "<a//b.h>", "<a/*b*/c.h>", "<a\\>//b>", "<a\\>/*b*/>", "\"a//b.h\"", "<a//b.h>, <c//d.h>)", "<a/*\n*/b>",
    "<a.h> // c", "<a//b\\\n.h>", "<'a//b>", "<\"a//b>", "< a // b >", "<a?\?/\n//b>", "<a?\?>//b>",
};
const char* const kHeaderAfter[] = {"", ")", ") // c", ")\nx\n#endif", " /* c */", "\n#endif", "\nx\n#else\ny\n#endif"};
const char* const kGroupOpen[] = {"#if 0", "#if 1", "#ifdef X", "#if 0 // c", "#if 0\n#elif 1", "#if 1\n#elif 0",
                                  "%:if 0", "?\?=if 0", "#if 0 /*\n*/", "#ifndef X", "#\\\nif 0"};
const char* const kGroupBody[] = {"it's /* c", "1990's /* see notes */ x", "don't // c", "\"a // b", "#include <a/*b.h>",
                                  "#elif __has_include(<a/*b.h>)", "R\"(\n#endif\n)\"", "#else", "'?\?'//'", "x // c",
                                  "/* \n#endif\n */", "#error don't // c", "#if 1\n#endif"};
const char* const kTrigraph[] = {"?\?=", "?\?/", "?\?'", "?\?(", "?\?)", "?\?!", "?\?<", "?\?>", "?\?-"};
const char* const kTrigraphContext[] = {"'", "\"", "//", "/*", "*/", "\n", "x", " ", "'a'", "\"a\""};
// Blanks and letters from 0x80 up in UTF-8: U+00A0, U+3000, U+2000 to U+200B, U+FEFF, U+0085, U+1680,
// U+2028, U+202F, U+205F, é and a byte no UTF-8 holds.
const char* const kHighBlank[] = {"\xC2\xA0", "\xE3\x80\x80", "\xE2\x80\x80", "\xE2\x80\x8B", "\xEF\xBB\xBF",
                                  "\xC2\x85", "\xE1\x9A\x80", "\xE2\x80\xA8", "\xE2\x80\xAF", "\xE2\x81\x9F",
                                  "\xC3\xA9", "\xFF", "\xE2\x80\x83"};
const char* const kHighBlankContext[] = {"1", "1'a'//'", "R\"(\")\"//\"", "'a//'", "x", "#if", "__has_include(<a//b>)",
                                         "u8", "0x1p", "<a//b.h>", "#include"};
// Shift_JIS characters whose second byte is a backslash, a quote, a slash or a star, half-width
// katakana, and UTF-8 that code page 932 reads otherwise (C2 81 5C).
const char* const kShiftJis[] = {"\x81\x5C", "\x83\x5C", "\x94\x5C", "\x82\x2F", "\x81\x2A", "\x81\x27",
                                 "\x81\x22", "\xB1", "\xC2\x81\x5C", "\xE3\x81\x82\x5C", "\x8B\x40", "\x81"};
const char* const kShiftJisContext[] = {"// ", "\"", "'", "/* ", "#include <", "x ", "R\"(", "\\"};
// clang-format on

// A shape between two pieces of what may stand around it.
template <size_t M, size_t N>
void PutAmid(Choices& choices, Text& text, const char* const (&around)[M], const char* const (&shapes)[N]) {
    text.Put(choices.Pick(around));
    text.Put(choices.Pick(shapes));
    text.Put(choices.Pick(around));
}

// One of the shapes above, with what the next choices pick around it.
void PutShape(Choices& choices, Text& text) {
    switch (choices.Next() % 8) {
    case 0:
        text.Put(choices.Pick(kRawPrefix));
        text.Put(choices.Next() & 1 ? "\"" : "");
        text.Put(choices.Pick(kRawBody));
        break;
    case 1:
        text.Put(choices.Pick(kSuffixed));
        text.Put(choices.Pick(kRawPrefix));
        text.Put(choices.Pick(kRawBody));
        break;
    case 2:
        text.Put(choices.Pick(kDigits));
        text.Put(choices.Next() & 1 ? "; // " : " /* ");
        text.Put(choices.Pick(kProse));
        break;
    case 3:
        text.Put("\n");
        text.Put(choices.Pick(kHeaderDirective));
        text.Put(choices.Pick(kHeaderNames));
        text.Put(choices.Pick(kHeaderAfter));
        text.Put("\n");
        break;
    case 4:
        text.Put("\n");
        text.Put(choices.Pick(kGroupOpen));
        text.Put("\n");
        for (unsigned i = 1 + choices.Next() % 3; i > 0; --i) {
            text.Put(choices.Pick(kGroupBody));
            text.Put("\n");
        }
        text.Put(choices.Next() & 1 ? "#endif\n" : "#endif // c\n");
        break;
    case 5:
        PutAmid(choices, text, kTrigraphContext, kTrigraph);
        break;
    case 6:
        PutAmid(choices, text, kHighBlankContext, kHighBlank);
        break;
    default:
        PutAmid(choices, text, kShiftJisContext, kShiftJis);
        break;
    }
}

// Whether this run feeds the judge over the modes: see SaveForModes.
const char* ModesFolder() {
    static const char* const folder = std::getenv("VELLISK_FUZZ_MODES");
    return folder && *folder ? folder : nullptr;
}

// The structured text: each choice byte names a fragment, or below the top of the
// byte range starts a comment or directive whose pieces the next bytes choose, and
// in the run over the modes a shape where they part.
std::string StructuredText(const uint8_t* data, size_t size, int lineEndStyle) {
    Choices choices(data, size);
    Text text;
    text.lineEndStyle = lineEndStyle;
    text.everyTrigraph = ModesFolder() != nullptr;
    if (choices.Next() == 0xEF)
        text.Put("\xEF\xBB\xBF");
    while (!choices.Done() && text.bytes.size() < kMaxText) {
        const unsigned c = choices.Next();
        if (c >= 0xA8 && c < 0xC8 && ModesFolder())
            PutShape(choices, text);
        else if (c >= 0xF0)
            PutDirective(choices, text);
        else if (c >= 0xE0)
            PutLineComment(choices, text);
        else if (c >= 0xC8)
            PutBlockComment(choices, text);
        else
            text.Put(kFragments[c % (sizeof kFragments / sizeof kFragments[0])]);
    }
    return text.bytes;
}

int Strip(const unsigned char* in, int n, unsigned char* out, const CancelPoll& poll,
          const LeadByteTable* leadBytes, unsigned rareShapes = kRareShapesUnknown) {
    const int result = StripCommentsCore(in, n, out, poll, leadBytes, rareShapes);
    if (result < -1 || result > n)
        std::abort();
    return result;
}

bool HasHighBytes(const unsigned char* in, int n) {
    for (int i = 0; i < n; ++i)
        if (in[i] >= 0x80)
            return true;
    return false;
}

// Exclusion (e): R" (or LR", uR", UR", u8R") right after a byte of 0x80 and up.
bool HasHighByteBeforeRawPrefix(const unsigned char* in, int n) {
    for (int i = 1; i + 1 < n; ++i) {
        if (in[i] != 'R' || in[i + 1] != '"')
            continue;
        int start = i;
        if (start >= 1 && (in[start - 1] == 'L' || in[start - 1] == 'u' || in[start - 1] == 'U'))
            --start;
        else if (start >= 2 && in[start - 1] == '8' && in[start - 2] == 'u')
            start -= 2;
        const int first = n >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF ? 3 : 0;
        for (int j = start - 1; j >= first; --j) {
            if (in[j] >= 0x80)
                return true;
            if (in[j] != '\\' && in[j] != '\r' && in[j] != '\n' && in[j] != ' ' && in[j] != '\t')
                break;
        }
    }
    return false;
}

// Exclusion (f): a byte of 0x80 and up after a line's leading #, and a '<' after it on
// the line. Lines joined by a backslash (and blanks) before their end count as one.
bool HasHighByteInDirectiveWords(const unsigned char* in, int n) {
    bool lineStart = true, directive = false, high = false;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = in[i];
        if (c == '\n' || c == '\r') {
            // A backslash, blanks at most, and the line end: a splice.
            int b = c == '\n' && i > 0 && in[i - 1] == '\r' ? i - 2 : i - 1;
            while (b >= 0 && (in[b] == ' ' || in[b] == '\t' || in[b] == '\v' || in[b] == '\f'))
                --b;
            const bool spliced = b >= 0 && in[b] == '\\';
            if (!spliced) {
                lineStart = true;
                directive = false;
                high = false;
            }
            continue;
        }
        if (lineStart && c != ' ' && c != '\t' && c != '\\') {
            lineStart = false;
            directive = c == '#' || c == '%';
        }
        if (directive && c >= 0x80)
            high = true;
        if (high && c == '<')
            return true;
    }
    return false;
}

// Exclusion (g): a quote after a run of letters, digits, dots and bytes of 0x80 and
// up, splices (with their blanks) among them, that holds both a digit and such a byte.
bool HasHighByteBeforeDigitsAndQuote(const unsigned char* in, int n) {
    for (int q = 1; q < n; ++q) {
        if (in[q] != '\'')
            continue;
        bool digit = false, high = false;
        for (int j = q - 1;
             j >= 0 && (std::isalnum(in[j]) || in[j] == '_' || in[j] == '.' || in[j] >= 0x80 ||
                        in[j] == '\\' || in[j] == '\n' || in[j] == '\r' || in[j] == ' ' || in[j] == '\t');
             --j) {
            digit = digit || std::isdigit(in[j]);
            high = high || in[j] >= 0x80;
        }
        if (digit && high)
            return true;
    }
    return false;
}

bool HasLoneCRAmongLFs(const unsigned char* in, int n) {
    if (std::memchr(in, '\n', static_cast<size_t>(n)) == nullptr)
        return false;
    for (int i = 0; i < n; ++i)
        if (in[i] == '\r' && (i + 1 == n || in[i + 1] != '\n'))
            return true;
    return false;
}

// The text's units: bytes, or after a UTF-16 mark 16-bit units in its order.
struct Units {
    const unsigned char* p;
    int count;
    int size;
    bool bigEndian;
    unsigned operator[](int i) const {
        if (size == 1)
            return p[i];
        const unsigned a = p[2 * i], b = p[2 * i + 1];
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    }
};

Units UnitsOf(const unsigned char* p, int n, bool utf16, bool bigEndian) {
    return utf16 ? Units{p + 2, (n - 2) / 2, 2, bigEndian} : Units{p, n, 1, false};
}

// Each removed comment may leave one blank, so the output without its blanks is a
// subsequence of the input without its blanks, and has at most one more blank for
// each slash of the input.
bool IsSubsequenceWithBlanks(const Units& out, const Units& in) {
    int i = 0, inBlanks = 0, outBlanks = 0, slashes = 0;
    for (int k = 0; k < in.count; ++k) {
        inBlanks += in[k] == ' ';
        slashes += in[k] == '/';
    }
    for (int j = 0; j < out.count; ++j) {
        const unsigned u = out[j];
        if (u == ' ') {
            ++outBlanks;
            continue;
        }
        while (i < in.count && in[i] != u)
            ++i;
        if (i == in.count)
            return false;
        ++i;
    }
    return outBlanks <= inBlanks + slashes;
}

[[noreturn]] void Report(const char* what, const unsigned char* in, int n, const unsigned char* out,
                         int outLen, const ClangTokens* before, const ClangTokens* after) {
    std::fprintf(stderr, "strip_fuzz: %s\ninput (%d bytes):\n", what, n);
    std::fwrite(in, 1, static_cast<size_t>(n), stderr);
    std::fprintf(stderr, "\noutput (%d bytes):\n", outLen);
    std::fwrite(out, 1, static_cast<size_t>(outLen > 0 ? outLen : 0), stderr);
    if (before && after) {
        std::fprintf(stderr, "\nclang's tokens of the input:\n");
        std::fwrite(before->text, 1, before->size, stderr);
        std::fprintf(stderr, "clang's tokens of the output:\n");
        std::fwrite(after->text, 1, after->size, stderr);
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

// Where clang reads an output otherwise while such differences are still known to
// occur: with VELLISK_FUZZ_DIFFERENCES set to a folder, each such input is saved
// there and counted, and the run goes on; without it the first one ends the run.
void SaveDifference(const char* kind, const unsigned char* in, int n) {
    static unsigned long long saved = 0;
    const char* folder = std::getenv("VELLISK_FUZZ_DIFFERENCES");
    char path[4096];
    std::snprintf(path, sizeof path, "%s/%s-%llu-%d", folder, kind, saved++, n);
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(in, 1, static_cast<size_t>(n), f);
        std::fclose(f);
    }
}

// For fuzz/judge-modes.sh: each source text that the pass changes, once (named by a
// hash of its bytes), in VELLISK_FUZZ_MODES/bytes or /cp932 by how the pass read it,
// up to a cap, for the compilers to read in each mode while the run goes on.
void SaveForModes(const unsigned char* in, int n, bool shiftJis) {
    static unsigned long long saved = 0;
    const unsigned long long kCap = 200000;
    if (saved >= kCap)
        return;
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < n; ++i)
        hash = (hash ^ in[i]) * 1099511628211ull;
    char path[4096];
    std::snprintf(path, sizeof path, "%s/%s/%016llx", ModesFolder(), shiftJis ? "cp932" : "bytes",
                  static_cast<unsigned long long>(hash));
    if (FILE* old = std::fopen(path, "rb")) {
        std::fclose(old);
        return;
    }
    // Written under another name and renamed, so that the judge never reads half a text.
    std::string part = std::string(path) + ".part";
    if (FILE* f = std::fopen(part.c_str(), "wb")) {
        std::fwrite(in, 1, static_cast<size_t>(n), f);
        std::fclose(f);
        if (std::rename(part.c_str(), path) == 0)
            ++saved;
    }
}

// Clang's token stream of the output must be that of the input, each token with
// what stands before it. Returns false for a text left out as (b) above.
bool CompareWithClang(bool trigraphs, const unsigned char* in, int n, const unsigned char* out, int outLen) {
    static ClangTokens before, after;
    ClangJudge* judge = Judge(trigraphs);
    if (ClangJudgeTokens(judge, reinterpret_cast<const char*>(in), static_cast<size_t>(n), &before) != 0)
        Report("libclang cannot parse the input", in, n, out, outLen, nullptr, nullptr);
    if (ClangJudgeTokens(judge, reinterpret_cast<const char*>(out), static_cast<size_t>(outLen), &after) != 0)
        Report("libclang cannot parse the output", in, n, out, outLen, nullptr, nullptr);
    if (before.digraphDirective || after.digraphDirective)
        return false;
    if (before.size != after.size ||
        (before.size > 0 && std::memcmp(before.text, after.text, before.size) != 0)) {
        if (!std::getenv("VELLISK_FUZZ_DIFFERENCES"))
            Report(trigraphs ? "clang reads the output otherwise with trigraphs on"
                             : "clang reads the output otherwise",
                   in, n, out, outLen, &before, &after);
        ++(trigraphs ? g_figures.trigraphDiffer : g_figures.differ);
        SaveDifference(trigraphs ? "trigraph-difference" : "difference", in, n);
    }
    return true;
}

bool HasTrigraphBackslash(const unsigned char* in, int n) {
    for (int i = 0; i + 2 < n; ++i)
        if (in[i] == '?' && in[i + 1] == '?' && in[i + 2] == '/')
            return true;
    return false;
}

// Exclusion (i): a trigraph other than ??/.
bool HasOtherTrigraph(const unsigned char* in, int n) {
    for (int i = 0; i + 2 < n; ++i)
        if (in[i] == '?' && in[i + 1] == '?' && in[i + 2] != 0 && std::strchr("=()'<>!-", in[i + 2]))
            return true;
    return false;
}

// The same text in UTF-16 of either order slims to the same text in UTF-16: the
// transform reads units, not bytes, after the mark.
void CheckUtf16(const unsigned char* in, int n, const unsigned char* out, int result, bool bigEndian) {
    const int wide = 2 + 2 * n;
    std::vector<unsigned char> win(static_cast<size_t>(wide)), wout(static_cast<size_t>(wide));
    win[0] = bigEndian ? 0xFE : 0xFF;
    win[1] = bigEndian ? 0xFF : 0xFE;
    for (int i = 0; i < n; ++i) {
        win[2 + 2 * i + (bigEndian ? 1 : 0)] = in[i];
        win[2 + 2 * i + (bigEndian ? 0 : 1)] = 0;
    }
    const CancelPoll none = {nullptr, nullptr};
    const int got = Strip(win.data(), wide, wout.data(), none, nullptr);
    bool same = got == (result > 0 ? 2 + 2 * result : 0);
    for (int i = 0; same && got > 0 && i < result; ++i)
        same = wout[0] == win[0] && wout[1] == win[1] && wout[2 + 2 * i + (bigEndian ? 1 : 0)] == out[i] &&
               wout[2 + 2 * i + (bigEndian ? 0 : 1)] == 0;
    if (!same)
        Report(bigEndian ? "UTF-16 BE slims otherwise" : "UTF-16 LE slims otherwise", in, n, out, result,
               nullptr, nullptr);
    ++g_figures.utf16;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20)
        return 0;
    Judge(false);
    // Bit 0: code page 932. Bit 1: a cancel after (bits 5 to 7) polls. Bits 2 to 4:
    // the form of the rest, raw bytes for 6 and 7, else fragments with one of Text's
    // line-end styles.
    const uint8_t mode = data[0];
    const int form = (mode >> 2) & 7;
    const std::string text = form >= 6 ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                                       : StructuredText(data + 1, size - 1, form);
    const int n = static_cast<int>(text.size());
    // Buffers of exactly n bytes, so that AddressSanitizer sees any access past them.
    std::unique_ptr<unsigned char[]> in(new unsigned char[n > 0 ? n : 1]);
    std::unique_ptr<unsigned char[]> out(new unsigned char[n > 0 ? n : 1]);
    std::unique_ptr<unsigned char[]> again(new unsigned char[n > 0 ? n : 1]);
    std::memcpy(in.get(), text.data(), static_cast<size_t>(n));
    const LeadByteTable* leadBytes = (mode & 1) ? &ShiftJisLeadBytes() : nullptr;
    const bool utf16 = StartsWithUtf16Mark(in.get(), n);

    const CancelPoll none = {nullptr, nullptr};
    const int result = Strip(in.get(), n, out.get(), none, leadBytes);
    if (result < 0)
        Report("-1 without a cancel", in.get(), n, out.get(), 0, nullptr, nullptr);
    if (!utf16 || n % 2 == 0) {
        const bool bigEndian = utf16 && in[0] == 0xFE;
        if (!IsSubsequenceWithBlanks(UnitsOf(out.get(), result, utf16 && result > 0, bigEndian),
                                     UnitsOf(in.get(), n, utf16, bigEndian)))
            Report("the output is no subsequence of the input", in.get(), n, out.get(), result, nullptr,
                   nullptr);
    }
    // What it made slims to itself, so that a tree can be dropped again after a batch
    // that stopped partway, slimmed files and all.
    if (result > 0) {
        const int twice = Strip(out.get(), result, again.get(), none, leadBytes);
        if (twice != result || std::memcmp(out.get(), again.get(), static_cast<size_t>(result)) != 0)
            Report("the output slims to something else", in.get(), n, out.get(), result, nullptr, nullptr);
    }
    // Without a slash there is no comment, so nothing may go; a UTF-16 text of odd
    // length, or of nothing but its mark, gives 0.
    if (std::memchr(in.get(), '/', static_cast<size_t>(n)) == nullptr) {
        const bool empty = utf16 && (n % 2 != 0 || n == 2);
        if (empty ? result != 0
                  : (result != n || std::memcmp(in.get(), out.get(), static_cast<size_t>(n)) != 0))
            Report("a text without a slash changed", in.get(), n, out.get(), result, nullptr, nullptr);
    }

    // A cancel ends the pass with -1; a poll that never cancels changes nothing.
    if (mode & 2) {
        CancelAfter cancel;
        cancel.limit = mode >> 5;
        const CancelPoll poll = {&CancelAfter::Canceled, &cancel};
        const int canceled = Strip(in.get(), n, again.get(), poll, leadBytes);
        if (canceled != -1 &&
            (canceled != result || std::memcmp(out.get(), again.get(), static_cast<size_t>(result))))
            Report("a poll changed the result", in.get(), n, out.get(), result, nullptr, nullptr);
    }
    // A text without the rare shapes is read by the plain pass; the full one, which
    // asks every question, must write the same.
    if (!utf16) {
        const bool rare = HoldsRareShape(in.get(), n);
        if (rare != (RareShapesIn(in.get(), n) != 0))
            Report("the look for rare shapes missed one or saw one that is not there", in.get(), n, out.get(),
                   result, nullptr, nullptr);
        if (!rare) {
            const int full = Strip(in.get(), n, again.get(), none, leadBytes, kEveryRareShape);
            if (full != result || std::memcmp(out.get(), again.get(), static_cast<size_t>(result)) != 0)
                Report("the full pass reads a plain text otherwise", in.get(), n, out.get(), result, nullptr,
                       nullptr);
            ++g_figures.plainCompared;
        }
    }
    const bool highBytes = HasHighBytes(in.get(), n);
    // The lead-byte table matters only where bytes of 0x80 and up are.
    if (leadBytes && !highBytes) {
        const int plain = Strip(in.get(), n, again.get(), none, nullptr);
        if (plain != result || std::memcmp(out.get(), again.get(), static_cast<size_t>(result)) != 0)
            Report("the lead-byte table changed an ASCII text", in.get(), n, out.get(), result, nullptr,
                   nullptr);
    }
    if (!highBytes) {
        CheckUtf16(in.get(), n, out.get(), result, false);
        CheckUtf16(in.get(), n, out.get(), result, true);
    }

    if (!IsSourceText(in.get(), n)) {
        ++g_figures.noSource;
        return 0;
    }
    // Every changed source text goes to the modes' judge, the exclusions below too:
    // they are the libclang judge's, not the compilers'.
    if (ModesFolder() && !utf16 && result > 0 &&
        (result != n || std::memcmp(in.get(), out.get(), static_cast<size_t>(n)) != 0))
        SaveForModes(in.get(), n, leadBytes && highBytes);
    if (utf16 || (leadBytes && highBytes) || HasHighByteBeforeRawPrefix(in.get(), n) ||
        HasHighByteInDirectiveWords(in.get(), n) || HasHighByteBeforeDigitsAndQuote(in.get(), n)) {
        ++g_figures.excluded;
        return 0;
    }
    // An unchanged text reads the same, and clang need not be asked. For 0 the file
    // stays as it is: nothing but comments would remain, or its lone CRs would
    // become line ends.
    if (result == 0 || (result == n && std::memcmp(in.get(), out.get(), static_cast<size_t>(n)) == 0)) {
        ++g_figures.unchanged;
        return 0;
    }
    if (!CompareWithClang(false, in.get(), n, out.get(), result)) {
        ++g_figures.excluded;
        return 0;
    }
    ++g_figures.compared;
    g_figures.loneCRCompared += HasLoneCRAmongLFs(in.get(), n);
    // Where ??/ stands, also as the modes with trigraphs read it.
    if (!HasTrigraphBackslash(in.get(), n))
        return 0;
    if (HasOtherTrigraph(in.get(), n) || !CompareWithClang(true, in.get(), n, out.get(), result)) {
        ++g_figures.trigraphExcluded;
        return 0;
    }
    ++g_figures.trigraphCompared;
    return 0;
}
