#pragma once

// Preprocessing numbers, as far as a quote or a raw string's prefix after one needs
// them: whether a number is open, and the universal character names that go on with
// it. Part of the transform's one translation unit: engine/core/strip_core.cpp
// includes the rule headers in the order they depend on each other.

#include "engine/core/line_ends.h"

namespace {

// The end of the universal character name \uXXXX or \UXXXXXXXX at i; i when none
// starts there.
template <class Units> inline int UcnEnd(const Cursor<Units>& c, int i) {
    if (c.In(i) != kBackslash || i + 1 >= c.InLength() || (c.In(i + 1) != 'u' && c.In(i + 1) != 'U'))
        return i;
    const int digits = c.In(i + 1) == 'u' ? 4 : 8;
    if (c.InLength() - (i + 2) < digits)
        return i;
    for (int k = i + 2; k < i + 2 + digits; ++k)
        if (!IsHexDigit(c.In(k)))
            return i;
    return i + 2 + digits;
}

// Whether a preprocessing number is still open at to, lexing from from on. An
// identifier takes $ and characters beyond ASCII, as the compilers' do.
// A sign after p or P goes on with a hexadecimal number only, as clang reads it.
template <class Units, class Mode>
VELLISK_OUT_OF_LINE bool NumberOpenAt(const Cursor<Units>& c, LineEnds<Units, Mode>& lines, int from,
                                      int to) {
    bool number = false;
    bool hex = false;
    unsigned prev = 0;
    for (int p = lines.SkipSplices(c, from, nullptr); p < to; p = lines.SkipSplices(c, p, nullptr)) {
        const unsigned u = c.In(p);
        const bool exponent = prev == 'e' || prev == 'E' || (hex && (prev == 'p' || prev == 'P'));
        // A $ belongs to identifiers, not to numbers.
        if (number && ((IsWordChar(u) && u != '$') || u == '.' || (IsSign(u) && exponent))) {
            prev = u;
            ++p;
            continue;
        }
        // A universal character name goes on with a number too: 1\u00e1'x is one.
        if (number && UcnEnd(c, p) > p) {
            prev = 0;
            p = UcnEnd(c, p);
            continue;
        }
        const unsigned next = c.InOrZero(lines.SkipSplices(c, p + 1, nullptr));
        number = IsDigit(u) || (u == '.' && IsDigit(next));
        hex = u == '0' && (next == 'x' || next == 'X');
        if (!number && IsWordChar(u)) {
            for (; p < to && IsWordChar(c.In(p)); p = lines.SkipSplices(c, p + 1, nullptr))
                prev = c.In(p);
            continue;
        }
        prev = u;
        ++p;
    }
    return number;
}

// Whether the single quote at `quote` separates digits, as in 1'000 or 0x7FFF'FFFF.
// Walks back over what can belong to one preprocessing number, then lexes that
// stretch forward to see whether a number is still open at the quote. A quote
// met on the way back can only be an earlier separator of the same number.
template <class Units, class Mode>
inline bool IsDigitSeparator(const Cursor<Units>& c, LineEnds<Units, Mode>& lines, int quote) {
    // Most quotes open a literal after a blank or a punctuator, which no number
    // ends in; a line end before the quote may end a splice.
    const unsigned before = quote > c.CodeFrom() ? c.In(quote - 1) : 0;
    if (!IsWordChar(before) && before != '.' && before != kSingleQuote && !IsSign(before) &&
        !lines.MayEndLine(before))
        return false;
    // Only an ASCII letter, digit or underscore goes on with a number after its
    // quote, as clang reads it: 9'$ is a 9 and a character literal.
    if (!IsIdentContinue(c.InOrZero(lines.SkipSplices(c, quote + 1, nullptr))))
        return false;
    int start = quote;
    bool dollar = false;
    for (;;) {
        const int prev = lines.BeforeSplices(c, start, c.CodeFrom());
        if (prev < c.CodeFrom())
            break;
        const unsigned u = c.In(prev);
        // An earlier separator of the same number; past a $, which may have ended
        // that number, the lexing forward from it decides.
        if (u == kSingleQuote) {
            if (!dollar)
                return true;
            break;
        }
        dollar = dollar || u == '$';
        if (IsWordChar(u) || u == '.' || (u == kBackslash && UcnEnd(c, prev) > prev)) {
            start = prev;
            continue;
        }
        const int exponent = IsSign(u) ? lines.BeforeSplices(c, prev, c.CodeFrom()) : -1;
        if (exponent < c.CodeFrom() || !IsExponent(c.In(exponent)))
            break;
        start = prev;
    }
    return NumberOpenAt(c, lines, start, quote);
}

} // namespace
