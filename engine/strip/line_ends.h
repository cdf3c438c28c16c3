#pragma once

// Line ends and line splices, in the input and in the output, and what a double-byte character does to a
// backslash. Part of the transform's one translation unit: engine/strip_core.cpp includes the headers of
// engine/strip/ in the order they depend on each other, and nothing else includes them.

#include "engine/strip/scanner.h"
#include <cstring>

namespace {

// Second bytes of double-byte characters start here in every DBCS code page, so a
// lead byte never swallows a line end, a quote, a slash or a #.
const unsigned kFirstTrailByte = 0x40;

// Old Mac text ends its lines in a CR alone; anywhere else a lone CR is just a byte.
template <class Units> inline bool Scanner<Units>::HasLF() {
    if (!m_lfKnown) {
        m_hasLF = false;
        if (Units::kSize == 1)
            m_hasLF = std::memchr(m_in, static_cast<int>(kLF), static_cast<size_t>(m_n)) != nullptr;
        else
            for (int i = 0; i < m_n && !m_hasLF; ++i)
                m_hasLF = U(i) == kLF;
        m_lfKnown = true;
    }
    return m_hasLF;
}

// Gone with the comments, the text's last line feeds would make its lone CRs line
// ends, and the slimmed text would read otherwise: it stays as it is.
// Kept on purpose; docs/architecture.md#kept-on-purpose says why.
template <class Units> bool Scanner<Units>::LoneCRsWouldEndLines() {
    return m_len > 0 && !OutputHas<kLFStops>() && HasLF() && OutputHas<kCRStops>();
}

template <class Units> inline bool Scanner<Units>::IsLineEnd(int i) {
    const unsigned c = U(i);
    if (c == kLF)
        return true;
    return c == kCR && (At(i + 1) == kLF || !HasLF());
}

template <class Units> inline int Scanner<Units>::LineEndLength(int i) const {
    return U(i) == kCR && At(i + 1) == kLF ? 2 : 1;
}

// A double-byte character moves as one, so its second byte is never a backslash.
template <class Units> inline int Scanner<Units>::CharLength(int i) const {
    if (m_lead && (*m_lead)[U(i)] && i + 1 < m_n && U(i + 1) >= kFirstTrailByte)
        return 2;
    return 1;
}

// The end of the line splice at i: a backslash, any blanks, a line end. i when
// there is none there. The compilers disagree on blanks before the line end, so
// the caller learns of them.
template <class Units> inline int Scanner<Units>::SpliceEnd(int i, bool* blanks) {
    if (U(i) != kBackslash)
        return i;
    int j = i + 1;
    while (j < m_n && IsBlank(U(j)))
        ++j;
    if (j == m_n || !IsLineEnd(j))
        return i;
    if (blanks && j > i + 1)
        *blanks = true;
    return j + LineEndLength(j);
}

// The first index from i on that is not part of a line splice.
template <class Units> inline int Scanner<Units>::SkipSplices(int i, bool* blanks) {
    while (i < m_n) {
        const int end = SpliceEnd(i, blanks);
        if (end == i)
            break;
        i = end;
    }
    return i;
}

// The index before the splice of in that ends at i, not looking below floor;
// i when no splice ends there.
template <class Units> inline int Scanner<Units>::SpliceStartBefore(int i, int floor, bool* blanks) {
    const unsigned c = U(i);
    int start = i;
    if (c == kLF && start - 1 >= floor && U(start - 1) == kCR)
        --start;
    else if (c != kLF && !(c == kCR && !HasLF()))
        return i;
    int b = start - 1;
    while (b >= floor && IsBlank(U(b)))
        --b;
    if (b < floor || U(b) != kBackslash)
        return i;
    if (blanks && b < start - 1)
        *blanks = true;
    return b - 1;
}

// The line end at i (IsLineEnd), at its CR or its LF, ends a line splice: a
// backslash and blanks come before it.
template <class Units> inline bool Scanner<Units>::LineEndIsSplice(int i) {
    int b = i - 1;
    if (U(i) == kLF && b >= 0 && U(b) == kCR)
        --b;
    while (b >= 0 && IsBlank(U(b)))
        --b;
    return b >= 0 && U(b) == kBackslash;
}

// The same on the output, whose line ends are those of the input.
template <class Units> inline int Scanner<Units>::OutSpliceStartBefore(int i) {
    const unsigned c = Out(i);
    int start = i;
    if (c == kLF && start >= 1 && Out(start - 1) == kCR)
        --start;
    else if (c != kLF && c != kCR)
        return i;
    int b = start - 1;
    while (b >= 0 && IsBlank(Out(b)))
        --b;
    if (b < 0 || Out(b) != kBackslash)
        return i;
    return b - 1;
}

// The end of the line splice of the output at i; i when none starts there.
template <class Units> inline int Scanner<Units>::OutSpliceEnd(int i) const {
    if (Out(i) != kBackslash)
        return i;
    int j = i + 1;
    while (j < m_len && IsBlank(Out(j)))
        ++j;
    if (j == m_len || (Out(j) != kLF && Out(j) != kCR))
        return i;
    return j + (Out(j) == kCR && j + 1 < m_len && Out(j + 1) == kLF ? 2 : 1);
}

template <class Units> inline bool Scanner<Units>::OnlyBlanksToLineEnd(int i) {
    while (i < m_n && IsBlank(U(i)))
        ++i;
    return i < m_n && IsLineEnd(i);
}

// Something other than blanks follows the lone CR at cr on its line: the
// compilers that take that CR for a line end read it as code.
// Kept on purpose; docs/architecture.md#kept-on-purpose says why.
template <class Units> bool Scanner<Units>::CodeAfterLoneCR(int cr) {
    int i = cr + 1;
    if (i < m_loneCRChecked)
        return false;
    for (; i < m_n && !IsLineEnd(i); ++i)
        if (!IsSpace(U(i)))
            return true;
    m_loneCRChecked = i;
    return false;
}

// The last index before i that is no part of a line splice, not looking below
// floor; below floor when there is none.
template <class Units> inline int Scanner<Units>::BeforeSplices(int i, int floor) {
    int k = i - 1;
    for (int before; k >= floor && (before = SpliceStartBefore(k, floor, nullptr)) != k;)
        k = before;
    return k;
}

} // namespace
