#pragma once

// Comments: their openers, bodies and ends, and where one stays as it stands.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers in the order they depend on each other.

#include "engine/core/header_names.h"
#include "engine/core/keep_switch.h"
#include "engine/core/line_readings.h"
#include "engine/core/other_reading.h"
#include "engine/core/separation.h"

namespace {

// The comment rule holds no state of its own: it is a view of the parts it reads and
// moves, made for each slash in code.
template <class Units, class Mode> class Comments {
public:
    typedef Cursor<Units> Text;
    typedef LineEnds<Units, Mode> Lines;
    typedef OutputTail<Units, Mode> Tail;
    typedef LineReadings<Units, Mode> Readings;
    typedef NameLine<Units, Mode> Names;

    Comments(Text& c, Lines& lines, Tail& tail, KeepSwitch& keep, OtherReading<Units, Mode>& other,
             Readings& readings, Names& names)
        : m_c(c), m_lines(lines), m_tail(tail), m_keep(keep), m_other(other), m_readings(readings),
          m_names(names) {}

    // A slash in code: a comment opens when an asterisk or a slash follows it, also
    // across line splices, which then go with the comment. False when the poll asked
    // to stop.
    bool CommentOrSlash();

private:
    // Whether a splice that only some compilers read may stand in this text.
    static const bool kOddSplices = Mode::kLoneCRs || Mode::kTrigraphs || Mode::kLFCRSplices;

    bool SkipBlockComment(int bodyStart, bool unclear);
    bool SkipLineComment(int bodyStart, bool unclear);
    int NextInLineComment(int from, bool nameClosed);
    VELLISK_OUT_OF_LINE void CopyComment(int end);
    VELLISK_OUT_OF_LINE void KeepCommentsAfterSplitOpener(int i);
    VELLISK_OUT_OF_LINE bool IsSplitCloser(int j, int bodyStart);
    VELLISK_OUT_OF_LINE bool SplicedForSome(int lineEnd, int bodyStart);
    VELLISK_OUT_OF_LINE bool GreaterForSome(int from);

    Text& m_c;
    Lines& m_lines;
    Tail& m_tail;
    KeepSwitch& m_keep;
    OtherReading<Units, Mode>& m_other;
    Readings& m_readings;
    Names& m_names;
};

template <class Units, class Mode> inline bool Comments<Units, Mode>::CommentOrSlash() {
    Text& c = m_c;
    const int pos = c.InPos();
    bool blanks = false;
    int next = pos + 1;
    if (next < c.InLength() && c.In(next) == kBackslash)
        next = m_lines.SkipSplices(c, next, &blanks);
    const unsigned u = c.InOrZero(next);
    if (kOddSplices && (u == kBackslash || u == '?'))
        KeepCommentsAfterSplitOpener(next);
    if (u != kStar && u != kSlash) {
        c.Copy(1);
        return true;
    }
    // A slash after ?? ends a ??/, a backslash where trigraphs are read: there no
    // comment opens for them, and from there on they and the others part on what is
    // comment, so no comment after it goes.
    if (Mode::kTrigraphs && pos >= 2 && c.In(pos - 1) == '?' && c.In(pos - 2) == '?')
        m_keep.KeepTheRest(c.InLength());
    // Right after a line feed that ends no splice the line is read alike.
    const int length = c.OutLength();
    blanks = blanks || m_keep.Keeps(pos) || m_other.Keeps(c, m_lines, m_keep, pos, next) ||
             (Readings::kMayDiffer && length > 0 &&
              (!m_lines.IsLineFeed(c.Out(length - 1)) || m_lines.MayEndSplice(c, length - 1)) &&
              m_readings.LineReadOtherwise(c, m_lines));
    return u == kStar ? SkipBlockComment(next + 1, blanks) : SkipLineComment(next + 1, blanks);
}

// A comment that stays as it stands up to end: for the compiler a blank, which
// neither starts nor ends a directive's line.
template <class Units, class Mode> void Comments<Units, Mode>::CopyComment(int end) {
    Text& c = m_c;
    // The line ends inside the comment end no line: the line goes on after it.
    const bool readOtherwise = c.OutLength() > 0 && m_readings.LineReadOtherwise(c, m_lines);
    m_names.KeepComment(c, m_lines, m_keep, end);
    c.Copy(end - c.InPos());
    m_names.PassKeptComment(c);
    m_readings.CopiedInert(c, readOtherwise);
    c.CodeFromHere();
}

// A slash, then at i a splice that ends in a lone CR or starts with a ??/: split so,
// the opener opens a comment only for the compilers that end a line at that CR or
// read trigraphs. From there on they and the others part on what is comment and
// what is code, so no comment after it goes.
// Kept on purpose; docs/lexing.md#why-a-comment-stays says why.
template <class Units, class Mode> void Comments<Units, Mode>::KeepCommentsAfterSplitOpener(int i) {
    const unsigned d = m_c.InOrZero(m_lines.template SkipSplices<Reading::kAnyCompiler>(m_c, i, nullptr));
    if (d == kStar || d == kSlash)
        m_keep.KeepTheRest(m_c.InLength());
}

// The slash at j, after a line end, closes the comment only for the compilers that
// end a line at a lone CR or read trigraphs: the comment stays, and from there on
// they and the others part on what is comment, so no comment after it goes.
// Kept on purpose; docs/lexing.md#why-a-comment-stays says why.
template <class Units, class Mode> bool Comments<Units, Mode>::IsSplitCloser(int j, int bodyStart) {
    int k = j - 1;
    for (int before;
         k >= bodyStart && (before = m_lines.template SpliceStartBefore<kInput, Reading::kAnyCompiler>(
                                m_c, k, bodyStart, nullptr)) != k;)
        k = before;
    if (k < bodyStart || m_c.In(k) != kStar)
        return false;
    m_keep.KeepTheRest(m_c.InLength());
    return true;
}

// The line end at lineEnd, on the opener's line of a comment inside a header name,
// ends the line for the pass but not where trigraphs are read, or a lone CR ends one:
// there a '>' on the next line ends the name, and what follows is code, for them. From
// there on they and the others part on what is comment, so no comment after it goes.
// Kept on purpose; docs/lexing.md#why-a-comment-stays says why.
template <class Units, class Mode> bool Comments<Units, Mode>::SplicedForSome(int lineEnd, int bodyStart) {
    const int last = lineEnd + m_lines.LineEndLength(m_c, lineEnd) - 1;
    if (m_lines.template SpliceStartBefore<kInput, Reading::kAnyCompiler>(m_c, last, bodyStart, nullptr) ==
            last ||
        !m_names.EndsInName(m_c, m_lines, m_tail))
        return false;
    m_keep.KeepTheRest(m_c.InLength());
    return true;
}

// No '>' follows the comment on its line for the pass, but one does where a ??/ splices
// the line end before it, and the comment stands in a header name: for them the name
// runs over it. From there on they and the others part on what is comment.
// Kept on purpose; docs/lexing.md#why-a-comment-stays says why.
template <class Units, class Mode> bool Comments<Units, Mode>::GreaterForSome(int from) {
    const int greater = m_names.template GreaterOnLine<Reading::kAnyCompiler>(m_c, m_lines, from);
    if (greater < 0 || greater == m_c.InLength() || !m_names.EndsInName(m_c, m_lines, m_tail))
        return false;
    m_keep.KeepTheRest(m_c.InLength());
    return true;
}

// The comment's body starts at bodyStart, after an opener that may be split.
// One whose opener or closer the compilers read differently stays as it is.
// Kept on purpose; docs/lexing.md#why-a-comment-stays says why.
template <class Units, class Mode>
inline bool Comments<Units, Mode>::SkipBlockComment(int bodyStart, bool unclear) {
    Text& c = m_c;
    const int n = c.InLength();
    // A comment that starts its line, after blanks at most, stands where no header
    // name can be and after no token it could join: only its end is looked for.
    const bool lineStart = m_tail.LineIsBlankAtOpener(c, m_lines);
    // Whether the search is still on the opener's line, where a '>' may end a
    // header name.
    bool onOpenersLine = !lineStart;
    bool greaterSeen = false;
    int end = n;
    bool closed = false;
    for (int j = bodyStart; j < n; ++j) {
        j = onOpenersLine ? c.template Next<kCommentFirstLineStops>(j) : c.NextCommentEnd(j);
        if (j == kCanceled)
            return false;
        if (j == n)
            break;
        const unsigned u = c.In(j);
        if (u == '>') {
            onOpenersLine = false;
            greaterSeen = true;
            if (m_names.EndsInName(c, m_lines, m_tail)) {
                m_names.CopyNameTo(c, m_lines, m_keep, j);
                return true;
            }
            continue;
        }
        if (u != kSlash) {
            const bool lineEnds = m_lines.EndsLine(c, j);
            if (kOddSplices && onOpenersLine && lineEnds && SplicedForSome(j, bodyStart))
                unclear = true;
            onOpenersLine = !lineEnds;
            continue;
        }
        // Most comments close with the asterisk right before the slash.
        if (j - 1 >= bodyStart && c.In(j - 1) == kStar) {
            end = j + 1;
            closed = true;
            break;
        }
        bool blanks = false;
        int k = j - 1;
        for (int before;
             k >= bodyStart && (before = m_lines.SpliceStartBefore(c, k, bodyStart, &blanks)) != k;)
            k = before;
        // The search starts after the opener, so its asterisk never closes the comment.
        if (k >= bodyStart && c.In(k) == kStar) {
            end = j + 1;
            closed = true;
            unclear = unclear || blanks;
            break;
        }
        if (kOddSplices)
            unclear = IsSplitCloser(j, bodyStart) || unclear;
    }
    // Gone, the comment would bring the lone CR after it next to what came before
    // it: a line feed there would make it a CR LF, or a backslash a splice.
    if (closed && m_lines.IsLoneCR(c, end))
        unclear = true;
    if (lineStart) {
        if (unclear) {
            CopyComment(end);
            return true;
        }
        c.SkipTo(end);
        if (closed)
            c.CodeFromHere();
        return true;
    }
    const bool lineEndsAfter =
        closed && (m_lines.IsLineFeed(c.InOrZero(end)) || m_lines.OnlyBlanksToLineEnd(c, end));
    if (closed && onOpenersLine && !lineEndsAfter) {
        const int greater = m_names.GreaterOnLine(c, m_lines, end);
        if (greater == kCanceled)
            return false;
        if (greater < n && m_names.EndsInName(c, m_lines, m_tail)) {
            m_names.CopyNameTo(c, m_lines, m_keep, greater);
            return true;
        }
        // Where a ??/ continues the line, a '>' after it ends the name for some.
        if (kOddSplices && greater == n && !unclear && GreaterForSome(end))
            unclear = true;
    }
    // A comment over lines inside a '<' that found no '>' on its line: gone, it
    // would bring the '<' and a '>' on its last line onto one line, one name.
    bool joinsHeaderName = false;
    if (closed && !onOpenersLine && !greaterSeen && m_names.EndsInName(c, m_lines, m_tail)) {
        const int greater = m_names.template GreaterOnLine<Reading::kAnyCompiler>(c, m_lines, end);
        if (greater == kCanceled)
            return false;
        joinsHeaderName = greater < n;
    }
    // A backslash before the comment would splice the line end after it, also a lone
    // CR for the compilers that take it for one.
    const bool anyLineEndAfter =
        lineEndsAfter ||
        (Mode::kLoneCRs && closed && m_lines.template OnlyBlanksToLineEnd<Reading::kAnyCompiler>(c, end));
    if (unclear || joinsHeaderName || (anyLineEndAfter && m_tail.EndsInBackslash(c, m_lines))) {
        CopyComment(end);
        return true;
    }
    c.SkipTo(end);
    if (closed) {
        c.CodeFromHere();
        // A line end after the comment keeps the tokens apart already.
        if (!lineEndsAfter && KeepsTokensApart(c, m_lines, m_tail))
            c.PutBlank();
    }
    return true;
}

template <class Units, class Mode>
inline int Comments<Units, Mode>::NextInLineComment(int from, bool nameClosed) {
    const bool lead = m_c.LeadBytes() != nullptr;
    if (nameClosed)
        return lead ? m_c.template Next<kLineCommentLeadStops>(from)
                    : m_c.template Next<kLineCommentStops>(from);
    return lead ? m_c.template Next<kLineCommentGreaterLeadStops>(from)
                : m_c.template Next<kLineCommentGreaterStops>(from);
}

// The line end stays: the pass copies it next. A backslash before a line end
// splices the next line into the comment, as the compiler's first phase does.
// The comment stays as it stands where the compilers would read it differently,
// and where its removal would leave a backslash to splice its line end.
// Kept on purpose; docs/lexing.md#why-a-comment-stays says why.
template <class Units, class Mode>
inline bool Comments<Units, Mode>::SkipLineComment(int bodyStart, bool unclear) {
    Text& c = m_c;
    const int n = c.InLength();
    // Right after a line feed no header name is open.
    const bool afterLF = c.OutLength() > 0 && m_lines.IsLineFeed(c.Out(c.OutLength() - 1));
    bool keep = unclear || (!afterLF && m_tail.EndsInBackslash(c, m_lines));
    // Whether no header name the opener stands in can be open: then a '>' ends none.
    bool nameClosed = afterLF && m_tail.LineIsBlankAtOpener(c, m_lines);
    int lastTrail = -1;
    int j = bodyStart;
    int end = n;
    while (j < n) {
        const int at = NextInLineComment(j, nameClosed);
        if (at == kCanceled)
            return false;
        if (at == n)
            break;
        if (c.In(at) == '>') {
            nameClosed = true;
            if (m_names.EndsInName(c, m_lines, m_tail)) {
                m_names.CopyNameTo(c, m_lines, m_keep, at);
                return true;
            }
            j = at + 1;
            continue;
        }
        if (m_lines.IsLineEnd(c, at)) {
            // Most comments end in a character that splices nothing; before an
            // empty body stands the opener's slash.
            const unsigned last = c.In(at - 1);
            if (last != kBackslash && last != kSlash && !IsBlank(last)) {
                end = at;
                break;
            }
            int k = at - 1;
            while (k >= bodyStart && IsBlank(c.In(k)))
                --k;
            // Where trigraphs are read, a ??/ there splices the next line into the
            // comment, elsewhere not: the comment and that line stay, and from there
            // on the readings part on what is comment, so no comment after it goes.
            if (Mode::kTrigraphs && k - 2 >= bodyStart && c.In(k) == kSlash &&
                m_lines.template IsBackslash<kInput, Reading::kAnyCompiler>(c, k)) {
                keep = true;
                m_keep.KeepTheRest(n);
                j = at + m_lines.LineEndLength(c, at);
                continue;
            }
            if (k < bodyStart || c.In(k) != kBackslash || k == lastTrail) {
                end = at;
                break;
            }
            keep = keep || k < at - 1;
            j = at + m_lines.LineEndLength(c, at);
            continue;
        }
        if (m_lines.MayBeLoneCR(c.In(at))) {
            keep = m_readings.CodeAfterLoneCR(c, m_lines, m_keep, at) || keep;
            j = at + 1;
            continue;
        }
        const int length = m_lines.CharLength(c, at);
        if (length == 2)
            lastTrail = at + 1;
        j = at + length;
    }
    if (keep) {
        CopyComment(end);
        return true;
    }
    c.SkipTo(end);
    if (end < n)
        c.CodeFromHere();
    return true;
}

} // namespace
