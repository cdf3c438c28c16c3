#pragma once

// Line ends and line splices, in the input and in the output, and what a double-byte character does to a
// backslash. Part of the transform's one translation unit: engine/core/strip_core.cpp includes the headers of
// engine/core/ in the order they depend on each other, and nothing else includes them.

#include "engine/core/scanner.h"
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

// The one reading of line ends, for the input and for the output as far as it is
// written: LF, CR LF, and a CR alone only in a text without LF (old Mac text). In
// any other text a lone CR ends no line here, as for the Windows compiler, while
// gcc and clang take it for a line end: the lone-CR rules keep a comment wherever
// that difference would decide what its removal does.
template <class Units> template <Side kSide> inline bool Scanner<Units>::IsLineEnd(int i) {
    const unsigned c = UnitOf<kSide>(i);
    if (c == kLF)
        return true;
    return c == kCR && ((i + 1 < LengthOf<kSide>() && UnitOf<kSide>(i + 1) == kLF) || !HasLF());
}

// A CR that ends a line only for the compilers that take a lone CR for a line end.
template <class Units> inline bool Scanner<Units>::IsLoneCR(int i) {
    return i < m_n && U(i) == kCR && !IsLineEnd(i);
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

// Whether the unit at i ends a backslash: one of its own, not the second byte of a
// double-byte character (looking back, a run of bytes that may open a character
// starts on a character's boundary, so its length's parity tells), or with
// kAnyReading the slash of a ??/, which is a backslash where trigraphs are read.
template <class Units>
template <Side kSide, bool kAnyReading>
inline bool Scanner<Units>::IsBackslash(int i) const {
    if (kAnyReading && i >= 2 && UnitOf<kSide>(i) == kSlash && UnitOf<kSide>(i - 1) == '?' &&
        UnitOf<kSide>(i - 2) == '?')
        return true;
    if (UnitOf<kSide>(i) != kBackslash)
        return false;
    if (!m_lead)
        return true;
    int k = i - 1;
    while (k >= 0 && (*m_lead)[UnitOf<kSide>(k)])
        --k;
    return ((i - 1 - k) & 1) == 0;
}

// The end of the line splice at i: a backslash, any blanks, a line end. i when
// there is none there. The compilers disagree on blanks before the line end, so
// the caller learns of them. With kAnyReading, as any compiler may read it: a lone
// CR ends the splice too, and a ??/ may stand for its backslash.
template <class Units>
template <Side kSide, bool kAnyReading>
inline int Scanner<Units>::SpliceEnd(int i, bool* blanks) {
    const int n = LengthOf<kSide>();
    int j = i + 1;
    if (kAnyReading && i + 2 < n && UnitOf<kSide>(i) == '?' && UnitOf<kSide>(i + 1) == '?' &&
        UnitOf<kSide>(i + 2) == kSlash)
        j = i + 3;
    else if (!IsBackslash<kSide>(i))
        return i;
    const int first = j;
    while (j < n && IsBlank(UnitOf<kSide>(j)))
        ++j;
    if (j == n || !(IsLineEnd<kSide>(j) || (kAnyReading && UnitOf<kSide>(j) == kCR)))
        return i;
    if (blanks && j > first)
        *blanks = true;
    const unsigned end = UnitOf<kSide>(j);
    const unsigned next = j + 1 < n ? UnitOf<kSide>(j + 1) : 0;
    // CR LF is one line end; so is LF CR after a backslash, for clang.
    const bool pair = (end == kCR && next == kLF) || (kAnyReading && end == kLF && next == kCR);
    return j + (pair ? 2 : 1);
}

// The first index from i on that is not part of a line splice.
template <class Units>
template <bool kAnyReading>
inline int Scanner<Units>::SkipSplices(int i, bool* blanks) {
    while (i < m_n) {
        const int end = SpliceEnd<kInput, kAnyReading>(i, blanks);
        if (end == i)
            break;
        i = end;
    }
    return i;
}

// The index before the splice whose line end has a unit at i, not looking below
// floor; i when no splice ends there. With kAnyReading, as any compiler may read
// it: a lone CR ends a splice too, and a ??/ may stand for its backslash.
template <class Units>
template <Side kSide, bool kAnyReading>
inline int Scanner<Units>::SpliceStartBefore(int i, int floor, bool* blanks) {
    const unsigned c = UnitOf<kSide>(i);
    int start = i;
    if (c == kLF) {
        if (start - 1 >= floor && UnitOf<kSide>(start - 1) == kCR)
            --start;
    } else if (c != kCR || !(kAnyReading || IsLineEnd<kSide>(i))) {
        return i;
    } else if (kAnyReading && start - 1 >= floor && UnitOf<kSide>(start - 1) == kLF) {
        // clang takes LF CR after a backslash for one line end too.
        --start;
    }
    int b = start - 1;
    while (b >= floor && IsBlank(UnitOf<kSide>(b)))
        --b;
    if (b < floor || !IsBackslash<kSide, kAnyReading>(b))
        return i;
    if (blanks && b < start - 1)
        *blanks = true;
    return UnitOf<kSide>(b) == kSlash ? b - 3 : b - 1;
}

// The unit at i is a line end, at its CR or its LF, that no splice takes away:
// there the compiler's line ends.
template <class Units> inline bool Scanner<Units>::EndsLine(int i) {
    return IsLineEnd(i) && !LineEndIsSplice(i);
}

// The line end at i (IsLineEnd), at its CR or its LF, ends a line splice: a
// backslash and blanks come before it.
template <class Units> inline bool Scanner<Units>::LineEndIsSplice(int i) {
    int b = i - 1;
    if (U(i) == kLF && b >= 0 && U(b) == kCR)
        --b;
    while (b >= 0 && IsBlank(U(b)))
        --b;
    return b >= 0 && IsBackslash(b);
}

// Only blanks up to a line end; with kAnyReading also up to a lone CR, before which a
// backslash splices for the compilers that take it for a line end.
template <class Units> template <bool kAnyReading> inline bool Scanner<Units>::OnlyBlanksToLineEnd(int i) {
    while (i < m_n && IsBlank(U(i)))
        ++i;
    return i < m_n && (IsLineEnd(i) || (kAnyReading && U(i) == kCR));
}

// Something other than blanks follows the lone CR at cr on its line: the
// compilers that take that CR for a line end read it as code, which may open what
// runs on past the line. From there on the readings part on what is comment, so
// no comment goes.
// Kept on purpose; docs/architecture.md#kept-on-purpose says why.
template <class Units> bool Scanner<Units>::CodeAfterLoneCR(int cr) {
    int i = cr + 1;
    if (i < m_loneCRChecked)
        return false;
    for (; i < m_n && !IsLineEnd(i); ++i)
        if (!IsSpace(U(i))) {
            ReadingsPart();
            return true;
        }
    m_loneCRChecked = i;
    return false;
}

// Whether compilers may read the output's last line otherwise than the pass does:
// it holds a lone CR, which gcc and clang take for a line end, or a splice that
// only some of them read joins it to the line before (a ??/, a backslash and a
// lone CR, or a backslash and blanks before a directive). After a lone CR what
// follows stands on a line of its own for them, a directive's perhaps, and a
// literal or a splice ends there; after such a splice the line goes on for some,
// a directive's perhaps, and starts a directive for others. So no comment on such
// a line goes.
// Kept on purpose; docs/architecture.md#kept-on-purpose says why.
template <class Units> inline bool Scanner<Units>::OutputLineReadOtherwise() {
    for (int to = m_len;;) {
        // Most comments follow a line end by less than 16 bytes: one look finds it,
        // where those bytes hold no kept comment or raw string, whose line ends end
        // no line.
        int k = -1;
        if (Units::kSize == 1 && to == m_len && m_len - 16 >= m_inertLineEndsBefore)
            k = LastOfEither(m_out, m_len, '\r', '\n');
        if (k < 0)
            k = LastLineEndChar(m_lineReadFloor, to - 1);
        // Nothing new on the line since the last look: the same answer.
        if (k < m_lineReadFloor)
            return RememberLineReadOtherwise(m_lineReadOtherwise);
        if (Out(k) == kCR && !IsLineEnd<kOutput>(k))
            return RememberLineReadOtherwise(true);
        if (!MayEndSplice(k))
            return RememberLineReadOtherwise(false);
        bool blanks = false;
        const int before = SpliceStartBefore<kOutput, true>(k, 0, &blanks);
        if (before == k)
            return RememberLineReadOtherwise(false);
        if (SpliceStartBefore<kOutput>(k, 0, nullptr) != before || (blanks && DirectiveFrom(k + 1)))
            return RememberLineReadOtherwise(true);
        to = before + 1;
    }
}

// Whether the line end at k of the output may end a splice: a backslash, or a ??/,
// before it, blanks at most between.
template <class Units> inline bool Scanner<Units>::MayEndSplice(int k) const {
    int b = k - 1;
    if (b >= 0 && Out(b) == kCR)
        --b;
    while (b >= 0 && IsBlank(Out(b)))
        --b;
    return b >= 0 && IsBackslash<kOutput, true>(b);
}

// Whether the output from i on, blanks aside, starts a directive, or may yet: where
// a splice that ends in blanks joins it to the line before, a compiler that reads
// no such splice reads a directive there.
template <class Units> inline bool Scanner<Units>::DirectiveFrom(int i) const {
    while (i < m_len && IsBlank(Out(i)))
        ++i;
    return i == m_len || Out(i) == '#' || (Out(i) == '%' && i + 1 < m_len && Out(i + 1) == ':');
}

template <class Units> inline bool Scanner<Units>::RememberLineReadOtherwise(bool answer) {
    m_lineReadFloor = m_len;
    m_lineReadOtherwise = answer;
    return answer;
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
