#pragma once

// The output's tail: its last non-blank, whether its last line is blank, a backslash
// at its end. Part of the transform's one translation unit:
// engine/core/strip_core.cpp includes the rule headers in the order they depend on
// each other.

#include "engine/core/line_ends.h"
#include <cstring>

namespace {

// What the looks at the output's end found last, for the output's length then, so
// that a row of comments after one long row of blanks or splices looks at them once.
template <class Units, class Mode> class OutputTail {
public:
    typedef Cursor<Units> Text;
    typedef LineEnds<Units, Mode> Lines;

    // Whether the output holds a unit of the set. Most outputs have a line feed on
    // their first line: the vector search, where a library call could go byte by byte.
    template <const ScanSet& set> bool Holds(const Text& c) const;
    // The output's last character once trailing splices, also those that only some
    // compilers read, are looked through; -1 when there is none.
    int LastThroughSplices(const Text& c, Lines& lines);
    // The output's last character that is not a blank, -1 when there is none.
    int LastNonBlank(const Text& c);
    // Removing a comment here would leave a backslash before blanks, or before the
    // line end itself, which would then splice two lines. A ??/ counts: with
    // trigraphs it is a backslash.
    VELLISK_INLINE_ALWAYS bool EndsInBackslash(const Text& c, Lines& lines);
    // The output's last line holds nothing but blanks so far, a comment's opener
    // about to come: most comments start their line.
    VELLISK_INLINE_ALWAYS bool LineIsBlankAtOpener(const Text& c, Lines& lines);
    bool LineIsBlank(const Text& c, Lines& lines);

private:
    int m_spliceSeenLength = 0;
    int m_lastThroughSplices = -1;
    int m_blankSeenLength = 0;
    int m_lastNonBlank = -1;
};

template <class Units, class Mode>
template <const ScanSet& set>
inline bool OutputTail<Units, Mode>::Holds(const Text& c) const {
    if (Units::kSize == 1)
        return FindInSet<set>(c.OutBytes(), 0, c.OutLength()) < c.OutLength();
    for (int i = 0; i < c.OutLength(); ++i)
        if (c.Out(i) == set.a)
            return true;
    return false;
}

template <class Units, class Mode>
inline int OutputTail<Units, Mode>::LastThroughSplices(const Text& c, Lines& lines) {
    int k = c.OutLength() - 1;
    while (k >= 0) {
        if (k == m_spliceSeenLength - 1) {
            k = m_lastThroughSplices;
            break;
        }
        const int before = lines.template SpliceStartBefore<kOutput, Reading::kAnyCompiler>(c, k, 0, nullptr);
        if (before == k)
            break;
        k = before;
    }
    m_spliceSeenLength = c.OutLength();
    m_lastThroughSplices = k;
    return k;
}

template <class Units, class Mode> inline int OutputTail<Units, Mode>::LastNonBlank(const Text& c) {
    int k = c.OutLength() - 1;
    // Most comments follow indentation, which is mostly spaces: four at a time.
    if (Units::kSize == 1)
        for (unsigned word; k - 3 >= m_blankSeenLength; k -= 4) {
            std::memcpy(&word, c.OutBytes() + k - 3, sizeof word);
            if (word != 0x20202020u)
                break;
        }
    while (k >= m_blankSeenLength && IsBlank(c.Out(k)))
        --k;
    if (k < m_blankSeenLength)
        k = m_lastNonBlank;
    m_blankSeenLength = c.OutLength();
    m_lastNonBlank = k;
    return k;
}

template <class Units, class Mode>
inline bool OutputTail<Units, Mode>::EndsInBackslash(const Text& c, Lines& lines) {
    const int length = c.OutLength();
    if (length > 0 && !IsBlank(c.Out(length - 1)))
        return lines.template IsBackslash<kOutput, Reading::kAnyCompiler>(c, length - 1);
    // The header-name test may have just found the output's last character.
    if (m_blankSeenLength == length)
        return m_lastNonBlank >= 0 &&
               lines.template IsBackslash<kOutput, Reading::kAnyCompiler>(c, m_lastNonBlank);
    if (Units::kSize == 1) {
        // Most comments follow a few blanks: the last 16 bytes tell at once, but for
        // a slash, which may end a ??/ where trigraphs are read.
        if (LookAtLastNonBlank(c.OutBytes(), length, '\\', Mode::kTrigraphs ? '/' : '\\') == kLastIsOther)
            return false;
    }
    const int k = LastNonBlank(c);
    return k >= 0 && lines.template IsBackslash<kOutput, Reading::kAnyCompiler>(c, k);
}

// Most comments start their line, after blanks at most, where no name can be, and
// most of those right after its line feed: two or three bytes tell, without the
// look back over blanks.
template <class Units, class Mode>
inline bool OutputTail<Units, Mode>::LineIsBlankAtOpener(const Text& c, Lines& lines) {
    const int length = c.OutLength();
    if (length >= 3 && lines.IsLineFeed(c.Out(length - 1))) {
        const unsigned before = c.Out(lines.template LineEndStartBefore<kOutput>(c, length, 0) - 1);
        if (before != kBackslash && !lines.MayBeLoneCR(before) && !IsBlank(before))
            return true;
    }
    return LineIsBlank(c, lines);
}

template <class Units, class Mode>
inline bool OutputTail<Units, Mode>::LineIsBlank(const Text& c, Lines& lines) {
    // A comment after code, aligned by a run of blanks or tabs, is told by the last
    // 16 bytes without the walk back over them.
    if (Units::kSize == 1 && LookAtLastNonBlank(c.OutBytes(), c.OutLength(), '\n', '\r') == kLastIsOther)
        return false;
    const int k = LastNonBlank(c);
    return k < 0 || (lines.template IsLineEnd<kOutput>(c, k) &&
                     lines.template SpliceStartBefore<kOutput>(c, k, 0, nullptr) == k);
}

} // namespace
