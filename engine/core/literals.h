#pragma once

// String and character literals, and digit separators.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers of engine/core/ in the order they depend on each other, and
// nothing else includes them.

#include "engine/core/scanner.h"

namespace {

template <class Units> inline bool Scanner<Units>::CopyInsideLiteral() {
    if (m_quote == kDoubleQuote)
        return m_lead ? CopyToNext<kStringLeadStops>() : CopyToNext<kStringStops>();
    return m_lead ? CopyToNext<kCharLeadStops>() : CopyToNext<kCharStops>();
}

// Inside a string or character literal: a backslash takes the character after it
// (a line splice first), and an unspliced line end closes the literal, so a stray
// quote never spreads past its line.
template <class Units> inline bool Scanner<Units>::StepInsideLiteral() {
    if (!CopyInsideLiteral())
        return false;
    if (m_pos == m_n) {
        m_quote = 0;
        EndHeaderNameBefore(m_n);
        return true;
    }
    const unsigned b = U(m_pos);
    // Where trigraphs are read, a ??/ before the quote, the escape or the line end
    // the literal stops at here is a backslash, and the literal ends elsewhere: from
    // there on the readings part on what is literal, code and comment, so no comment
    // goes.
    if (m_pos >= 3 && U(m_pos - 1) == kSlash && IsBackslash<kInput, true>(m_pos - 1))
        ReadingsPart();
    if (b == m_quote) {
        Copy(1);
        m_quote = 0;
        EndOfSpecial(m_pos);
        // Inside a header name a quote opens no literal: <">"// is a name and a string.
        EndHeaderNameBefore(m_pos - 1);
    } else if (IsLineEnd(m_pos)) {
        // The same where a ??/ and blanks before the line end splice for them.
        const int last = m_pos + LineEndLength(m_pos) - 1;
        if (IsBlank(U(m_pos - 1)) && SpliceStartBefore<kInput, true>(last, 0, nullptr) != last)
            ReadingsPart();
        m_quote = 0;
        EndOfSpecial(m_pos);
        EndHeaderNameBefore(m_pos);
    } else if (b == kBackslash) {
        int end = SpliceEnd(m_pos);
        if (end > m_pos) {
            Copy(end - m_pos);
            return true;
        }
        Copy(1);
        while (m_pos < m_n && (end = SpliceEnd(m_pos)) > m_pos)
            Copy(end - m_pos);
        // A line end reached through splices is no escaped character: it ends the
        // literal, as the compiler's later phases see it.
        if (m_pos < m_n && !IsLineEnd(m_pos))
            Copy(CharLength(m_pos));
    } else {
        // A lone CR ends the literal for gcc and clang, not here: from there on the
        // readings part on what is literal, code and comment, so no comment goes.
        if (b == kCR)
            ReadingsPart();
        Copy(CharLength(m_pos));
    }
    return true;
}

// A single quote inside a number such as 1'000 or 0x7FFF'FFFF separates digits.
template <class Units> inline void Scanner<Units>::OpenCharOrSeparator() {
    if (!IsDigitSeparator(m_pos))
        OpenLiteral(kSingleQuote);
    Copy(1);
}

template <class Units> inline void Scanner<Units>::OpenLiteral(unsigned quote) {
    m_quote = quote;
    m_literalOpen = m_pos;
    m_literalOut = m_len;
}

// Walks back over what can belong to one preprocessing number, then lexes that
// stretch forward to see whether a number is still open at the quote. A quote
// met on the way back can only be an earlier separator of the same number.
template <class Units> inline bool Scanner<Units>::IsDigitSeparator(int quote) {
    // Most quotes open a literal after a blank or a punctuator, which no number
    // ends in; a line end before the quote may end a splice.
    const unsigned before = quote > m_codeStart ? U(quote - 1) : 0;
    if (!IsWordChar(before) && before != '.' && before != kSingleQuote && !IsSign(before) && before != kLF &&
        before != kCR)
        return false;
    // Only an ASCII letter, digit or underscore goes on with a number after its
    // quote, as clang reads it: 9'$ is a 9 and a character literal.
    if (!IsIdentContinue(At(SkipSplices(quote + 1, nullptr))))
        return false;
    int start = quote;
    bool dollar = false;
    for (;;) {
        const int prev = BeforeSplices(start, m_codeStart);
        if (prev < m_codeStart)
            break;
        const unsigned c = U(prev);
        // An earlier separator of the same number; past a $, which may have ended
        // that number, the lexing forward from it decides.
        if (c == kSingleQuote) {
            if (!dollar)
                return true;
            break;
        }
        dollar = dollar || c == '$';
        if (IsWordChar(c) || c == '.' || (c == kBackslash && UcnEnd(prev) > prev)) {
            start = prev;
            continue;
        }
        const int exponent = IsSign(c) ? BeforeSplices(prev, m_codeStart) : -1;
        if (exponent < m_codeStart || !IsExponent(U(exponent)))
            break;
        start = prev;
    }
    return NumberOpenAt(start, quote);
}

// Whether a preprocessing number is still open at to, lexing from from on. An
// identifier takes $ and characters beyond ASCII, as the compilers' do.
// A sign after p or P goes on with a hexadecimal number only, as clang reads it.
template <class Units> bool Scanner<Units>::NumberOpenAt(int from, int to) {
    bool number = false;
    bool hex = false;
    unsigned prev = 0;
    for (int p = SkipSplices(from, nullptr); p < to; p = SkipSplices(p, nullptr)) {
        const unsigned c = U(p);
        const bool exponent = prev == 'e' || prev == 'E' || (hex && (prev == 'p' || prev == 'P'));
        // A $ belongs to identifiers, not to numbers.
        if (number && ((IsWordChar(c) && c != '$') || c == '.' || (IsSign(c) && exponent))) {
            prev = c;
            ++p;
            continue;
        }
        // A universal character name goes on with a number too: 1\u00e1'x is one.
        if (number && UcnEnd(p) > p) {
            prev = 0;
            p = UcnEnd(p);
            continue;
        }
        const unsigned next = At(SkipSplices(p + 1, nullptr));
        number = IsDigit(c) || (c == '.' && IsDigit(next));
        hex = c == '0' && (next == 'x' || next == 'X');
        if (!number && IsWordChar(c)) {
            for (; p < to && IsWordChar(U(p)); p = SkipSplices(p + 1, nullptr))
                prev = U(p);
            continue;
        }
        prev = c;
        ++p;
    }
    return number;
}

// The end of the universal character name \uXXXX or \UXXXXXXXX at i; i when none
// starts there.
template <class Units> inline int Scanner<Units>::UcnEnd(int i) const {
    if (U(i) != kBackslash || i + 1 >= m_n || (U(i + 1) != 'u' && U(i + 1) != 'U'))
        return i;
    const int digits = U(i + 1) == 'u' ? 4 : 8;
    if (m_n - (i + 2) < digits)
        return i;
    for (int k = i + 2; k < i + 2 + digits; ++k)
        if (!IsHexDigit(U(k)))
            return i;
    return i + 2 + digits;
}

template <class Units> inline bool Scanner<Units>::OpenString() {
    if (!StartsRawString(m_pos)) {
        OpenLiteral(kDoubleQuote);
        Copy(1);
        return true;
    }
    const int end = RawDelimiterEnd(m_pos);
    if (end < m_n && U(end) == '(')
        return CopyRawString(end - m_pos - 1);
    // A comment gone from the stretch the compiler read as a delimiter could make
    // it a valid one: the comments that start there stay.
    if (end + 1 > m_keepCommentsBefore)
        m_keepCommentsBefore = end + 1;
    return CopyToNextQuote();
}

// A raw string prefix without a valid delimiter: the compiler takes everything up
// to the next double quote, on any line, for one token, and goes on after it.
template <class Units> bool Scanner<Units>::CopyToNextQuote() {
    const int quote = Next<kQuoteStops>(m_pos + 1);
    if (quote == kCanceled)
        return false;
    m_literalOpen = m_pos;
    m_literalOut = m_len;
    Copy((quote < m_n ? quote + 1 : m_n) - m_pos);
    EndOfSpecial(m_pos);
    EndHeaderNameBefore(m_pos);
    return true;
}

} // namespace
