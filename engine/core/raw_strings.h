#pragma once

// Raw strings, and the ordinary token a raw prefix makes without a valid delimiter.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers in the order they depend on each other.

#include "engine/core/header_names.h"
#include "engine/core/keep_switch.h"
#include "engine/core/line_readings.h"
#include "engine/core/numbers.h"

namespace {

// The longest delimiter a raw string may have; a longer one makes an ordinary string.
const int kMaxRawDelimiter = 16;
// What a raw string delimiter may hold: any visible ASCII character but parentheses,
// the backslash and the three that are no basic source characters, $ @ and `.
inline bool IsRawDelimiterChar(unsigned c) {
    return c > ' ' && c < 0x7F && c != '(' && c != ')' && c != '\\' && c != '$' && c != '@' && c != '`';
}

// R, LR, uR, UR or u8R right before the quote, also across line splices, at the
// start of a token for some compiler. Right after a literal it starts one still: the compiler takes
// only a suffix that starts with an underscore. After a digit separator it is part
// of the number.
template <class Units, class Mode>
inline bool StartsRawString(const Cursor<Units>& c, LineEnds<Units, Mode>& lines, int quote) {
    // Right before the quote an R, or a line end that may end a splice.
    const unsigned last = quote > 0 ? c.In(quote - 1) : 0;
    if (last != 'R' && !lines.MayEndLine(last))
        return false;
    const int start = c.TextStart();
    int p = lines.BeforeSplices(c, quote, start);
    if (p < start || c.In(p) != 'R')
        return false;
    const int q = lines.BeforeSplices(c, p, start);
    if (q >= start && (c.In(q) == 'L' || c.In(q) == 'u' || c.In(q) == 'U')) {
        p = q;
    } else if (q >= start && c.In(q) == '8') {
        const int r = lines.BeforeSplices(c, q, start);
        if (r >= start && c.In(r) == 'u')
            p = r;
    }
    const int before = lines.BeforeSplices(c, p, start);
    if (before < start)
        return true;
    if (c.In(before) == kSingleQuote)
        return c.CodeFrom() == before + 1;
    // After a dot or a sign the prefix may go on with a number: 1.R"x" is 1.R and
    // "x", and 1e+R"x" is 1e+R and "x".
    if (c.In(before) == '.' || IsSign(c.In(before))) {
        int from = before;
        for (int prev; (prev = lines.BeforeSplices(c, from, c.CodeFrom())) >= c.CodeFrom() &&
                       (IsWordChar(c.In(prev)) || c.In(prev) == '.' || IsSign(c.In(prev)));)
            from = prev;
        return !NumberOpenAt(c, lines, from, p);
    }
    // After a character beyond ASCII the compilers part: clang takes U+00A0 and the
    // other wide blanks for blanks and gcc every character no name may hold for a
    // token of its own, so the prefix starts one, and a name's character goes on
    // with the name. The pass reads a raw string, and the reading of an ordinary one
    // is followed beside it.
    return c.In(before) >= 0x80 || !IsWordChar(c.In(before));
}

// Where the delimiter after the quote ends: at its '(' when it is a valid one,
// else at the character the compiler stops reading it.
template <class Units> inline int RawDelimiterEnd(const Cursor<Units>& c, int quote) {
    int end = quote + 1;
    while (end < c.InLength() && end - quote - 1 < kMaxRawDelimiter && IsRawDelimiterChar(c.In(end)))
        ++end;
    return end;
}

// Whether the ')' at j closes the raw string whose quote is at the cursor.
template <class Units> inline bool RawDelimiterAt(const Cursor<Units>& c, int j, int delimiter) {
    if (j + delimiter + 1 >= c.InLength() || c.In(j + delimiter + 1) != kDoubleQuote)
        return false;
    for (int k = 0; k < delimiter; ++k)
        if (c.In(j + 1 + k) != c.In(c.InPos() + 1 + k))
            return false;
    return true;
}

// Copied unchanged up to )delimiter" or, without one, to the end of the input. False
// when the poll asked to stop.
template <class Units, class Mode>
VELLISK_OUT_OF_LINE bool CopyRawString(Cursor<Units>& c, LineEnds<Units, Mode>& lines, KeepSwitch& keep,
                                       LineReadings<Units, Mode>& readings, NameLine<Units, Mode>& names,
                                       OutputTail<Units, Mode>& tail, int delimiter) {
    int end = c.InLength();
    for (int j = c.InPos() + delimiter + 2; j < c.InLength(); ++j) {
        j = c.template Next<kRawStringStops>(j);
        if (j == kCanceled)
            return false;
        if (j == c.InLength())
            break;
        if (RawDelimiterAt(c, j, delimiter)) {
            end = j + delimiter + 2;
            break;
        }
    }
    const int open = c.InPos();
    const int openOut = c.OutLength();
    // Its line ends end no line: the line goes on after it.
    const bool readOtherwise = c.OutLength() > 0 && readings.LineReadOtherwise(c, lines);
    c.Copy(end - c.InPos());
    readings.CopiedInert(c, readOtherwise);
    c.CodeFromHere();
    // A '>' before the raw string's first line end ends a header name its quote
    // stood in.
    names.EndNameBefore(c, lines, tail, keep, open, openOut, end);
    return true;
}

// A raw string prefix without a valid delimiter: the compiler takes everything up
// to the next double quote, on any line, for one token, and goes on after it. False
// when the poll asked to stop.
template <class Units, class Mode>
VELLISK_OUT_OF_LINE bool CopyToNextQuote(Cursor<Units>& c, LineEnds<Units, Mode>& lines, KeepSwitch& keep,
                                         NameLine<Units, Mode>& names, OutputTail<Units, Mode>& tail) {
    const int quote = c.template Next<kQuoteStops>(c.InPos() + 1);
    if (quote == kCanceled)
        return false;
    const int open = c.InPos();
    const int openOut = c.OutLength();
    c.Copy((quote < c.InLength() ? quote + 1 : c.InLength()) - c.InPos());
    c.CodeFromHere();
    names.EndNameBefore(c, lines, tail, keep, open, openOut, c.InPos());
    return true;
}

} // namespace
