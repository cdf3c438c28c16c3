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
        const int after = lines.SkipSplices(c, p + 1, nullptr);
        const unsigned next = c.InOrZero(after);
        // ... is one token, whose last dot starts no number: ...0 is ... and 0.
        if (u == '.' && next == '.') {
            const int third = lines.SkipSplices(c, after + 1, nullptr);
            if (third < to && c.In(third) == '.') {
                prev = u;
                p = third + 1;
                continue;
            }
        }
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

// The last unit in [from, to) where clang ends a name that the pass goes on with: a
// byte of no UTF-8 character, which clang takes for a token of its own, or the last
// unit of a wide blank; -1 when there is none.
template <class Units> inline int LastNameBreak(const Cursor<Units>& c, int from, int to) {
    int last = -1;
    for (int i = from; i < to;) {
        const unsigned u = c.In(i);
        if (Units::kSize != 1 || u < 0x80) {
            if (IsWideBlank(u))
                last = i;
            ++i;
            continue;
        }
        const int length = u >= 0xC2 && u <= 0xDF   ? 2
                           : u >= 0xE0 && u <= 0xEF ? 3
                           : u >= 0xF0 && u <= 0xF4 ? 4
                                                    : 0;
        unsigned code = length == 2 ? u & 0x1F : length == 3 ? u & 0x0F : u & 0x07;
        int k = 1;
        for (; k < length && i + k < to && c.In(i + k) >= 0x80 && c.In(i + k) <= 0xBF; ++k)
            code = (code << 6) | (c.In(i + k) & 0x3F);
        if (length == 0 || k < length) {
            last = i;
            ++i;
            continue;
        }
        if (IsWideBlank(code))
            last = i + length - 1;
        i += length;
    }
    return last;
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
    if (NumberOpenAt(c, lines, start, quote))
        return true;
    // clang takes a byte of no UTF-8 character for a token of its own and a wide blank
    // for a blank, no part of a name: after the last of them a number may start that
    // the quote separates. The pass reads the separator, and the literal beside it
    // (OtherReading).
    const int stop = LastNameBreak(c, start, quote);
    return stop >= 0 && NumberOpenAt(c, lines, stop + 1, quote);
}

} // namespace
