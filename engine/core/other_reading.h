#pragma once

// The reading of the compilers that take a stretch the pass reads one way as plain
// literals: C before C23 and C++ before C++14, where a digit separator's quote opens
// a character literal, and C and C++98 (and gcc after a literal's suffix), where a
// raw string's quote opens an ordinary string. Part of the transform's one
// translation unit: engine/core/strip_core.cpp includes the rule headers in the order
// they depend on each other.

#include "engine/core/keep_switch.h"
#include "engine/core/line_ends.h"

namespace {

// From where the readings part, this one is followed on its own, lazily: it is read
// up to a comment the pass would remove only when the pass comes to it. Where it is
// in code at a place where the pass has been in code since its last comment or
// literal, both read the same text alike from there: they are one again. Until then
// a comment goes only where this reading would lose nothing by it either.
// Kept on purpose; docs/lexing.md#why-a-comment-stays says why.
template <class Units, class Mode> class OtherReading {
public:
    typedef Cursor<Units> Text;
    typedef LineEnds<Units, Mode> Lines;

    // What the pass reads at a quote where the readings part.
    enum Shape { kSeparator, kRawString };

    // The readings part at the quote at `at`: this one opens a literal there. At a
    // separator while they are apart from a raw string on, they are three: C++11 reads
    // raw strings as the pass does and separators as this reading does, so no comment
    // after it goes. A raw string while they are apart from a separator on stands
    // where this reading, and so C++11's, is inside a literal or a comment.
    void PartAt(const Text& c, Lines& lines, KeepSwitch& keep, int at, Shape shape) {
        if (m_parted)
            ReadTo(c, lines, keep, at);
        if (m_parted && m_shape == kRawString && shape == kSeparator) {
            GiveUp(c, keep);
            return;
        }
        m_parts = at;
        if (!m_parted) {
            m_shape = shape;
            m_lineFrom = -1;
            m_parted = true;
            m_at = at;
            m_state = kCode;
            // The quote itself, so that the reading is not one again before it.
            Step(c, lines, keep);
        }
    }

    // Whether the comment whose opener's slash is at pos (its second character at
    // second, the pass in code) stays for this reading's sake.
    bool Keeps(const Text& c, Lines& lines, KeepSwitch& keep, int pos, int second) {
        if (!m_parted)
            return false;
        ReadTo(c, lines, keep, pos);
        // One again, or given up on the way, which keeps this comment too.
        if (!m_parted)
            return keep.Keeps(pos);
        // Inside a line comment, or a literal that its line ends unclosed (a
        // diagnostic for this reading but in a group an #if skips, where only the
        // lines count), a comment that ends on the line changes nothing this reading
        // takes.
        const bool unclosed = m_literalEnd >= c.InLength() || lines.EndsLine(c, m_literalEnd);
        // A line comment whose opener ends in the comment's slash would lose it.
        const bool toLineEnd =
            (m_state == kLineComment && m_openerEnd < pos) || (m_state == kLiteral && unclosed);
        if (!toLineEnd || !EndsOnItsLine(c, lines, second))
            return true;
        // A shape a third reading takes otherwise, inside the comment that goes, would
        // be gone from the slimmed text, which would then slim further: it is looked
        // for before the comment goes.
        if ((Mode::kLoneCRs || Mode::kTrigraphs || Mode::kBlankSplices) && ThirdReadingBefore(c, lines)) {
            GiveUp(c, keep);
            return true;
        }
        return false;
    }

private:
    enum State { kCode, kLiteral, kLineComment, kBlockComment };

    // Reads on to `to`; one again with the pass where it can be.
    void ReadTo(const Text& c, Lines& lines, KeepSwitch& keep, int to) {
        while (m_parted && m_at < to) {
            if (IsOneAgain(c, lines)) {
                m_parted = false;
                return;
            }
            Step(c, lines, keep);
        }
        // A step may end past `to`, inside what the pass reads there: not there.
        if (m_parted && m_at <= to && IsOneAgain(c, lines))
            m_parted = false;
    }

    // In code where the pass has been in code since its last comment or literal, the
    // two read what follows alike, but for whether a # starts a directive, which the
    // start of its line decides, and a comment over lines carries a line on: so on the
    // line they parted on, on a line this reading began where the pass was in code
    // (where this reading began it inside a comment, it reads no directive there,
    // and the pass's reading of one only keeps the names it holds), or else at the
    // line's end.
    bool IsOneAgain(const Text& c, Lines& lines) {
        if (m_state != kCode || m_at < c.CodeFrom())
            return false;
        return m_lineFrom < 0 || m_lineFrom >= c.CodeFrom() || lines.EndsLine(c, m_at);
    }

    // What only some read alike, this reading among them: a lone CR, a trigraph, a
    // splice over blanks, a raw prefix (C++11 reads it, C not). There the readings
    // are more than two: no comment after it goes.
    void GiveUp(const Text& c, KeepSwitch& keep) {
        keep.KeepTheRest(c.InLength());
        m_parted = false;
    }

    bool IsThirdReadingAt(const Text& c, Lines& lines, int i) {
        const unsigned u = c.In(i);
        if ((Mode::kLoneCRs && lines.IsLoneCR(c, i)) ||
            (Mode::kTrigraphs && u == '?' && i + 2 < c.InLength() && c.In(i + 1) == '?' &&
             IsTrigraphEnd(c.In(i + 2))))
            return true;
        bool blanks = false;
        return Mode::kBlankSplices && u == kBackslash && lines.SpliceEnd(c, i, &blanks) > i && blanks;
    }

    // Whether such a shape stands between here and the line end that ends the
    // reading's line comment or unclosed literal.
    // Each stretch is looked at once, however many comments stand on the line.
    bool ThirdReadingBefore(const Text& c, Lines& lines) {
        int i = m_at > m_lookedTo ? m_at : m_lookedTo;
        for (; i < c.InLength() && !lines.EndsLine(c, i); ++i)
            if (IsThirdReadingAt(c, lines, i))
                return true;
        m_lookedTo = i;
        return false;
    }

    void Step(const Text& c, Lines& lines, KeepSwitch& keep) {
        const int i = m_at;
        const unsigned u = c.In(i);
        if (IsThirdReadingAt(c, lines, i)) {
            GiveUp(c, keep);
            return;
        }
        if (u == kBackslash) {
            const int end = lines.SpliceEnd(c, i);
            if (end > i) {
                m_at = end;
                return;
            }
        }
        if (lines.EndsLine(c, i)) {
            m_at = i + lines.LineEndLength(c, i);
            // Inside a block comment the line goes on.
            if (m_state != kBlockComment) {
                m_state = kCode;
                m_lineFrom = m_at;
            }
            return;
        }
        const int next = lines.SkipSplices(c, i + 1, nullptr);
        const unsigned v = c.InOrZero(next);
        switch (m_state) {
        case kCode:
            if (u == kSlash && (v == kSlash || v == kStar)) {
                m_state = v == kSlash ? kLineComment : kBlockComment;
                m_openerEnd = next;
                m_at = next + 1;
                return;
            }
            if (u == kDoubleQuote || u == kSingleQuote) {
                if (u == kDoubleQuote && i > 0 && c.In(i - 1) == 'R' && i != m_parts) {
                    GiveUp(c, keep);
                    return;
                }
                OpenLiteral(c, lines, u, i);
            }
            break;
        case kLiteral:
            if (u == kBackslash && next < c.InLength() && !lines.IsLineEnd(c, next)) {
                m_at = next + lines.CharLength(c, next);
                return;
            }
            if (u == m_quote)
                m_state = kCode;
            break;
        case kBlockComment:
            if (u == kStar && v == kSlash) {
                m_state = kCode;
                m_at = next + 1;
                return;
            }
            break;
        case kLineComment:
            break;
        }
        m_at = i + lines.CharLength(c, i);
    }

    // A literal opens at `at`; where it ends, at its closing quote or at the line end
    // that leaves it unclosed, is found once, for the comments that may come inside.
    void OpenLiteral(const Text& c, Lines& lines, unsigned quote, int at) {
        m_state = kLiteral;
        m_quote = quote;
        const int n = c.InLength();
        int i = at + 1;
        for (;;) {
            i = lines.SkipSplices(c, i, nullptr);
            if (i >= n || lines.EndsLine(c, i) || c.In(i) == quote)
                break;
            if (c.In(i) == kBackslash) {
                i = lines.SkipSplices(c, i + 1, nullptr);
                if (i >= n || lines.EndsLine(c, i))
                    break;
            }
            i += lines.CharLength(c, i);
        }
        m_literalEnd = i;
    }

    // Whether the comment whose opener's second character is at `second` ends
    // before its line does.
    bool EndsOnItsLine(const Text& c, Lines& lines, int second) const {
        if (c.In(second) == kSlash)
            return true;
        // A closer split by a splice is not looked for: such a comment stays.
        for (int i = second + 1; i < c.InLength() && !lines.EndsLine(c, i); ++i)
            if (c.In(i) == kSlash && i - 1 > second && c.In(i - 1) == kStar)
                return true;
        return false;
    }

    bool m_parted = false;
    Shape m_shape = kSeparator;
    int m_at = 0;
    // The quote the readings parted at, whose raw prefix this reading reads as a name.
    int m_parts = -1;
    State m_state = kCode;
    unsigned m_quote = 0;
    int m_literalEnd = 0;
    // Where the opener of this reading's last comment ends.
    int m_openerEnd = 0;
    // Looked at for a third reading's shapes up to here.
    int m_lookedTo = 0;
    // Where the line this reading is on began, when it began after they parted (else
    // -1).
    int m_lineFrom = -1;
};

} // namespace
