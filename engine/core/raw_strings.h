#pragma once

// Raw strings.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers of engine/core/ in the order they depend on each other, and
// nothing else includes them.

#include "engine/core/scanner.h"

namespace {

// The longest delimiter a raw string may have; a longer one makes an ordinary string.
const int kMaxRawDelimiter = 16;
// What a raw string delimiter may hold: any visible ASCII character but parentheses,
// the backslash and the three that are no basic source characters, $ @ and `.
bool IsRawDelimiterChar(unsigned c) {
    return c > ' ' && c < 0x7F && c != '(' && c != ')' && c != '\\' && c != '$' && c != '@' && c != '`';
}

// R, LR, uR, UR or u8R right before the quote, also across line splices, at the
// start of a token. Right after a literal it starts one still: the compiler takes
// only a suffix that starts with an underscore. After a digit separator it is part
// of the number.
template <class Units> inline bool Scanner<Units>::StartsRawString(int quote) {
    // Right before the quote an R, or a line end that may end a splice.
    const unsigned last = quote > 0 ? U(quote - 1) : 0;
    if (last != 'R' && last != kLF && last != kCR)
        return false;
    int p = BeforeSplices(quote, m_textStart);
    if (p < m_textStart || U(p) != 'R')
        return false;
    const int q = BeforeSplices(p, m_textStart);
    if (q >= m_textStart && (U(q) == 'L' || U(q) == 'u' || U(q) == 'U')) {
        p = q;
    } else if (q >= m_textStart && U(q) == '8') {
        const int r = BeforeSplices(q, m_textStart);
        if (r >= m_textStart && U(r) == 'u')
            p = r;
    }
    const int before = BeforeSplices(p, m_textStart);
    if (before < m_textStart)
        return true;
    if (U(before) == kSingleQuote)
        return m_codeStart == before + 1;
    // After a dot or a sign the prefix may go on with a number: 1.R"x" is 1.R and
    // "x", and 1e+R"x" is 1e+R and "x".
    if (U(before) == '.' || IsSign(U(before))) {
        int start = before;
        for (int prev; (prev = BeforeSplices(start, m_codeStart)) >= m_codeStart &&
                       (IsWordChar(U(prev)) || U(prev) == '.' || IsSign(U(prev)));)
            start = prev;
        return !NumberOpenAt(start, p);
    }
    return !IsWordChar(U(before));
}

// Where the delimiter after the quote ends: at its '(' when it is a valid one,
// else at the character the compiler stops reading it.
template <class Units> inline int Scanner<Units>::RawDelimiterEnd(int quote) const {
    int end = quote + 1;
    while (end < m_n && end - quote - 1 < kMaxRawDelimiter && IsRawDelimiterChar(U(end)))
        ++end;
    return end;
}

template <class Units> inline bool Scanner<Units>::RawDelimiterAt(int j, int delimiter) const {
    if (j + delimiter + 1 >= m_n || U(j + delimiter + 1) != kDoubleQuote)
        return false;
    for (int k = 0; k < delimiter; ++k)
        if (U(j + 1 + k) != U(m_pos + 1 + k))
            return false;
    return true;
}

// Copied unchanged up to )delimiter" or, without one, to the end of the input.
template <class Units> bool Scanner<Units>::CopyRawString(int delimiter) {
    int end = m_n;
    for (int j = m_pos + delimiter + 2; j < m_n; ++j) {
        j = Next<kRawStringStops>(j);
        if (j == kCanceled)
            return false;
        if (j == m_n)
            break;
        if (RawDelimiterAt(j, delimiter)) {
            end = j + delimiter + 2;
            break;
        }
    }
    m_literalOpen = m_pos;
    m_literalOut = m_len;
    // Its line ends end no line: the line goes on after it.
    const bool readOtherwise = m_len > 0 && OutputLineReadOtherwise();
    Copy(end - m_pos);
    m_inertLineEndsBefore = m_len;
    RememberLineReadOtherwise(readOtherwise);
    EndOfSpecial(m_pos);
    // A '>' before the raw string's first line end ends a header name its quote
    // stood in.
    EndHeaderNameBefore(end);
    return true;
}

} // namespace
