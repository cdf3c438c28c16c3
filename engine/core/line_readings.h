#pragma once

// Where compilers read the output's last line, or the text's lone CRs, otherwise
// than the pass. Part of the transform's one translation unit:
// engine/core/strip_core.cpp includes the rule headers in the order they depend on
// each other.

#include "engine/core/keep_switch.h"
#include "engine/core/line_ends.h"
#include "engine/core/output_tail.h"

namespace {

template <class Units, class Mode> class LineReadings {
public:
    typedef Cursor<Units> Text;
    typedef LineEnds<Units, Mode> Lines;

    // Whether any line of a text of this kind may be read otherwise: not where the
    // text holds none of the shapes that only some compilers read alike.
    static const bool kMayDiffer =
        Mode::kLoneCRs || Mode::kTrigraphs || Mode::kBlankSplices || Mode::kLFCRSplices;

    // Whether compilers may read the output's last line otherwise than the pass does:
    // it holds a lone CR, which gcc and clang take for a line end, or a splice that
    // only some of them read joins it to the line before (a ??/, a backslash and a
    // lone CR, or a backslash and blanks before a directive). After a lone CR what
    // follows stands on a line of its own for them, a directive's perhaps, and a
    // literal or a splice ends there; after such a splice the line goes on for some,
    // a directive's perhaps, and starts a directive for others. So no comment on such
    // a line goes. A text without those shapes is read alike by all.
    // Kept on purpose; docs/lexing.md#why-a-comment-stays says why.
    bool LineReadOtherwise(const Text& c, Lines& lines);
    // A kept comment or a raw string was just copied, and the output's line read as
    // `answer` before it: its line ends end no line, and the line goes on after it.
    void CopiedInert(const Text& c, bool answer) {
        m_inertBefore = c.OutLength();
        Remember(c, answer);
    }

    // Something other than blanks follows the lone CR at cr on its line: the
    // compilers that take that CR for a line end read it as code, which may open what
    // runs on past the line. From there on the readings part on what is comment, so
    // no comment goes.
    // Kept on purpose; docs/lexing.md#why-a-comment-stays says why.
    VELLISK_OUT_OF_LINE bool CodeAfterLoneCR(const Text& c, Lines& lines, KeepSwitch& keep, int cr);
    // Gone with the comments, the text's last line feeds would make its lone CRs line
    // ends, and the slimmed text would read otherwise: it stays as it is.
    // Kept on purpose; docs/lexing.md#why-a-comment-stays says why.
    VELLISK_OUT_OF_LINE bool LoneCRsWouldEndLines(const Text& c, Lines& lines,
                                                  const OutputTail<Units, Mode>& tail);
    // Whether the output's last line, which has no line end of its own, continues a
    // splice, while the input's does not: gcc warns of a backslash-newline at the end of
    // such a file, a comment gone over lines before it having brought the two together.
    // Then the text stays as it is.
    VELLISK_OUT_OF_LINE bool LastLineWouldContinueASplice(const Text& c, Lines& lines) const;

private:
    bool DirectiveFrom(const Text& c, int i) const;
    bool Remember(const Text& c, bool answer) {
        m_readFloor = c.OutLength();
        m_readOtherwise = answer;
        return answer;
    }

    // The answer for the output's last line when the output was m_readFloor long.
    int m_readFloor = 0;
    bool m_readOtherwise = false;
    // The output before here may hold line ends that end no line: a kept comment's
    // or a raw string's.
    int m_inertBefore = 0;
    // Up to here a lone CR's line holds nothing but blanks.
    int m_loneCRChecked = 0;
};

template <class Units, class Mode>
inline bool LineReadings<Units, Mode>::LineReadOtherwise(const Text& c, Lines& lines) {
    if (!kMayDiffer)
        return false;
    for (int to = c.OutLength();;) {
        // Most comments follow a line end by less than 16 bytes: one look finds it,
        // where those bytes hold no kept comment or raw string, whose line ends end
        // no line.
        int k = -1;
        if (Units::kSize == 1 && to == c.OutLength() && c.OutLength() - 16 >= m_inertBefore)
            k = LastOfEither(c.OutBytes(), c.OutLength(), '\r', '\n');
        if (k < 0)
            k = lines.LastLineEndUnit(c, m_readFloor, to - 1);
        // Nothing new on the line since the last look: the same answer.
        if (k < m_readFloor)
            return Remember(c, m_readOtherwise);
        if (lines.MayBeLoneCR(c.Out(k)) && !lines.template IsLineEnd<kOutput>(c, k))
            return Remember(c, true);
        if (!lines.MayEndSplice(c, k))
            return Remember(c, false);
        bool blanks = false;
        const int before = lines.template SpliceStartBefore<kOutput, Reading::kAnyCompiler>(c, k, 0, &blanks);
        if (before == k)
            return Remember(c, false);
        if (lines.template SpliceStartBefore<kOutput>(c, k, 0, nullptr) != before ||
            (blanks && DirectiveFrom(c, k + 1)))
            return Remember(c, true);
        to = before + 1;
    }
}

// Whether the output from i on, blanks aside, starts a directive, or may yet: where
// a splice that ends in blanks joins it to the line before, a compiler that reads
// no such splice reads a directive there.
template <class Units, class Mode>
inline bool LineReadings<Units, Mode>::DirectiveFrom(const Text& c, int i) const {
    const int length = c.OutLength();
    while (i < length && IsBlank(c.Out(i)))
        ++i;
    return i == length || c.Out(i) == '#' || (c.Out(i) == '%' && i + 1 < length && c.Out(i + 1) == ':');
}

template <class Units, class Mode>
bool LineReadings<Units, Mode>::CodeAfterLoneCR(const Text& c, Lines& lines, KeepSwitch& keep, int cr) {
    int i = cr + 1;
    if (i < m_loneCRChecked)
        return false;
    for (; i < c.InLength() && !lines.IsLineEnd(c, i); ++i)
        if (!IsSpace(c.In(i))) {
            keep.KeepTheRest(c.InLength());
            return true;
        }
    m_loneCRChecked = i;
    return false;
}

template <class Units, class Mode>
bool LineReadings<Units, Mode>::LastLineWouldContinueASplice(const Text& c, Lines& lines) const {
    const int out = c.OutLength();
    if (out == 0 || lines.MayEndLine(c.Out(out - 1)))
        return false;
    const int k = lines.LastLineEndUnit(c, 0, out - 1);
    if (k < 0 || lines.template SpliceStartBefore<kOutput>(c, k, 0, nullptr) == k)
        return false;
    int i = c.InLength() - 1;
    while (i >= 0 && !lines.MayEndLine(c.In(i)))
        --i;
    return i < 0 || lines.template SpliceStartBefore<kInput>(c, i, 0, nullptr) == i;
}

template <class Units, class Mode>
bool LineReadings<Units, Mode>::LoneCRsWouldEndLines(const Text& c, Lines& lines,
                                                     const OutputTail<Units, Mode>& tail) {
    return Mode::kLoneCRs && c.OutLength() > 0 && !tail.template Holds<kLFStops>(c) && lines.HasLF(c) &&
           tail.template Holds<kCRStops>(c);
}

} // namespace
