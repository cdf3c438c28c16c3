#pragma once

// The output's tail: its last non-blank, whether its last line is blank, a backslash at its end.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers of engine/core/ in the order they depend on each other, and
// nothing else includes them.

#include "engine/core/scanner.h"
#include <cstring>

namespace {

// Most outputs have a line feed on their first line: the vector search, where a
// library call could go byte by byte.
template <class Units> template <const ScanSet& set> inline bool Scanner<Units>::OutputHas() const {
    if (Units::kSize == 1)
        return FindInSet<set>(m_out, 0, m_len) < m_len;
    for (int i = 0; i < m_len; ++i)
        if (Out(i) == set.a)
            return true;
    return false;
}

// The output's last character once trailing splices, also those that only some
// compilers read, are looked through; -1 when there is none. It is remembered, so
// that a row of comments after one long row of splices looks at them once.
template <class Units> inline int Scanner<Units>::LastThroughSplices() {
    int k = m_len - 1;
    while (k >= 0) {
        if (k == m_lastSeenLen - 1) {
            k = m_lastThroughSplices;
            break;
        }
        const int before = SpliceStartBefore<kOutput, true>(k, 0, nullptr);
        if (before == k)
            break;
        k = before;
    }
    m_lastSeenLen = m_len;
    m_lastThroughSplices = k;
    return k;
}

// The output's last character that is not a blank, -1 when there is none.
// Remembered as above, so that a long row of blanks and comments stays linear.
template <class Units> inline int Scanner<Units>::LastNonBlank() {
    int k = m_len - 1;
    // Most comments follow indentation, which is mostly spaces: four at a time.
    if (Units::kSize == 1)
        for (unsigned word; k - 3 >= m_blankSeenLen; k -= 4) {
            std::memcpy(&word, m_out + k - 3, sizeof word);
            if (word != 0x20202020u)
                break;
        }
    while (k >= m_blankSeenLen && IsBlank(Out(k)))
        --k;
    if (k < m_blankSeenLen)
        k = m_lastNonBlank;
    m_blankSeenLen = m_len;
    m_lastNonBlank = k;
    return k;
}

// Removing a comment here would leave a backslash before blanks, or before the
// line end itself, which would then splice two lines. A ??/ counts: with trigraphs
// it is a backslash.
template <class Units> inline bool Scanner<Units>::OutputEndsInBackslash() {
    if (m_len > 0 && !IsBlank(Out(m_len - 1)))
        return IsBackslash<kOutput, true>(m_len - 1);
    // The header-name test may have just found the output's last character.
    if (m_blankSeenLen == m_len)
        return m_lastNonBlank >= 0 && IsBackslash<kOutput, true>(m_lastNonBlank);
    if (Units::kSize == 1) {
        // Most comments follow a few blanks: the last 16 bytes tell at once, but for
        // a slash, which may end a ??/.
        if (LastNonBlankIsEither(m_out, m_len, '\\', '/') == 0)
            return false;
    }
    const int k = LastNonBlank();
    return k >= 0 && IsBackslash<kOutput, true>(k);
}

// Most comments start their line, after blanks at most, where no name can be, and
// most of those right after its line feed: two or three bytes tell, without the
// look back over blanks.
template <class Units> inline bool Scanner<Units>::OutputLineIsBlankAtOpener() {
    if (m_len >= 3 && Out(m_len - 1) == kLF) {
        unsigned before = Out(m_len - 2);
        if (before == kCR)
            before = Out(m_len - 3);
        if (before != kBackslash && before != kCR && !IsBlank(before))
            return true;
    }
    return OutputLineIsBlank();
}

template <class Units> inline bool Scanner<Units>::OutputLineIsBlank() {
    // A comment after code, aligned by a run of blanks or tabs, is told by the last
    // 16 bytes without the walk back over them.
    if (Units::kSize == 1 && LastNonBlankIsEither(m_out, m_len, '\n', '\r') == 0)
        return false;
    const int k = LastNonBlank();
    return k < 0 || (IsLineEnd<kOutput>(k) && SpliceStartBefore<kOutput>(k, 0, nullptr) == k);
}

} // namespace
