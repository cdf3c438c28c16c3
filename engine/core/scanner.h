#pragma once

// The pass: its state, its loop, the poll and the searches every rule uses.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers of engine/core/ in the order they depend on each other, and
// nothing else includes them.

#include "engine/core/chars.h"
#include "engine/core/inlining.h"
#include "engine/core/stops.h"
#include "engine/core/units.h"
#include "engine/core/pass_types.h"
#include "engine/core/strip_scan.h"
#include <cstring>

namespace {

// The pass asks the poll before its first byte and again each time it has examined
// this many more. Well under 64 KiB, so that the few bytes a rule looks ahead never
// stretch a gap past that.
const int kPollSpan = 32 * 1024;
// What the searches give back when the poll asked to stop.
const int kCanceled = -1;

// Which text a question of the rules is asked of: the input, or the output as far
// as it is written. Both are read the one way.
enum Side { kInput, kOutput };

// One forward pass, with the compiler's view of where comments, literals, header
// names, splices and line ends are. The looks behind the position are bounded: the
// prefix of a raw string, the number a single quote may belong to (back to the end
// of the last comment or literal), and the output's last characters, which the
// lookups below remember, so the pass stays linear. Between the units that matter
// in the current state the pass does not step: a search finds the next one, and
// the run before it is copied or skipped whole.
template <class Units> class Scanner {
public:
    Scanner(const unsigned char* in, int n, unsigned char* out, const CancelPoll& poll,
            const LeadByteTable* leadBytes)
        : m_in(in), m_n(n), m_out(out), m_poll(poll), m_lead(leadBytes) {
        for (int b = 0; m_lead && b < 0x80; ++b)
            m_leadBelow80 = m_leadBelow80 || (*m_lead)[b] != 0;
        // A UTF-8 mark is no token: a # right after it starts a directive, and no look
        // back takes its bytes for an identifier's, before a raw string's prefix or a
        // digit separator.
        if (Units::kSize == 1 && n >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF) {
            m_lineScanned = 3;
            m_textStart = 3;
            EndOfSpecial(3);
        }
    }

    int Run() {
        while (m_pos < m_n) {
            bool going = true;
            if (m_quote) {
                going = StepInsideLiteral();
            } else {
                // Code up to the next slash or quote is copied as it stands.
                if (!CopyToNext<kCodeStops>())
                    return -1;
                if (m_pos == m_n)
                    break;
                going = StepInCode();
            }
            if (!going)
                return -1;
        }
        // Most texts end in a line feed, which the output then has too.
        if (!(m_len > 0 && Out(m_len - 1) == kLF) && LoneCRsWouldEndLines())
            return 0;
        return m_len;
    }

private:
    // Where the output's last line stands on the way to a header name: at its start,
    // after its # (or %:), after a directive that takes a header name, inside an #if
    // or #elif, after __has_include there, after its parenthesis, inside the name's
    // <...>, inside a <...> that a comment kept over lines has made the compiler read
    // as pieces, or on a line where none can come.
    enum LineState {
        kLineStart,
        kLineName,
        kLineInclude,
        kLineCondition,
        kLineHasInclude,
        kLineHasIncludeParen,
        kLineHeaderName,
        kLineNamePieces,
        kLineOther
    };

    unsigned U(int i) const { return Units::Get(m_in, i); }
    unsigned At(int i) const { return i < m_n ? U(i) : 0; }
    unsigned Out(int i) const { return Units::Get(m_out, i); }
    template <Side kSide> unsigned UnitOf(int i) const { return kSide == kInput ? U(i) : Out(i); }
    template <Side kSide> int LengthOf() const { return kSide == kInput ? m_n : m_len; }
    bool Canceled() { return m_poll.canceled && m_poll.canceled(m_poll.context); }

    // The pass itself, below.
    bool PollAt(int pos);
    bool NeedsTable(const ScanSet& set) const;
    bool IsTableStop(unsigned b, const ScanSet& set) const;
    template <const ScanSet& set> int Next(int from);
    int NextCommentEnd(int from);
    template <const ScanSet& set> bool CopyToNext();
    void Copy(int count);
    void EndOfSpecial(int pos);
    void ReadingsPart();
    bool StepInCode();

    // Line ends and splices: strip/line_ends.h.
    bool HasLF();
    VELLISK_RARE bool LoneCRsWouldEndLines();
    template <Side kSide = kInput> VELLISK_EVERY bool IsLineEnd(int i);
    bool IsLoneCR(int i);
    int LineEndLength(int i) const;
    int CharLength(int i) const;
    template <Side kSide = kInput, bool kAnyReading = false> bool IsBackslash(int i) const;
    template <Side kSide = kInput, bool kAnyReading = false> int SpliceEnd(int i, bool* blanks = nullptr);
    template <bool kAnyReading = false> int SkipSplices(int i, bool* blanks);
    template <Side kSide = kInput, bool kAnyReading = false>
    int SpliceStartBefore(int i, int floor, bool* blanks);
    bool LineEndIsSplice(int i);
    bool EndsLine(int i);
    template <bool kAnyReading = false> bool OnlyBlanksToLineEnd(int i);
    VELLISK_RARE bool CodeAfterLoneCR(int cr);
    bool OutputLineReadOtherwise();
    bool MayEndSplice(int k) const;
    bool DirectiveFrom(int i) const;
    bool RememberLineReadOtherwise(bool answer);
    int BeforeSplices(int i, int floor);

    // The output's tail: strip/output_tail.h.
    template <const ScanSet& set> bool OutputHas() const;
    int LastThroughSplices();
    int LastNonBlank();
    VELLISK_EVERY bool OutputEndsInBackslash();
    VELLISK_EVERY bool OutputLineIsBlankAtOpener();
    bool OutputLineIsBlank();

    // Comments: strip/comments.h.
    int NextInLineComment(int from, bool greaterSeen);
    VELLISK_RARE void CopyComment(int end);
    VELLISK_RARE void KeepCommentsAfterSplitOpener(int i);
    VELLISK_RARE bool IsSplitCloser(int j, int bodyStart);
    bool AtSlash();
    bool SkipBlockComment(int bodyStart, bool unclear);
    bool SkipLineComment(int bodyStart, bool unclear);

    // Literals and digit separators: strip/literals.h.
    bool CopyInsideLiteral();
    bool StepInsideLiteral();
    void OpenCharOrSeparator();
    void OpenLiteral(unsigned quote);
    bool IsDigitSeparator(int quote);
    VELLISK_RARE bool NumberOpenAt(int from, int to);
    int UcnEnd(int i) const;
    bool OpenString();
    VELLISK_RARE bool CopyToNextQuote();

    // Raw strings: strip/raw_strings.h.
    bool StartsRawString(int quote);
    int RawDelimiterEnd(int quote) const;
    bool RawDelimiterAt(int j, int delimiter) const;
    VELLISK_RARE bool CopyRawString(int delimiter);

    // Header names: strip/header_names.h.
    bool OutputEndsInHeaderName();
    LineState OutputLineState();
    VELLISK_RARE void FollowOutputLine();
    int LastLineEndChar(int floor, int k) const;
    int ScanOutputLine(int i);
    int OutWordEnd(int i);
    bool OutWordIs(int i, int end, const char* keyword);
    VELLISK_RARE int GreaterOnLine(int i);
    int GreaterOrLineEnd(int i);
    VELLISK_RARE void CopyHeaderNameTo(int gt);
    VELLISK_EVERY void EndHeaderNameBefore(int to);
    VELLISK_RARE void EndHeaderNameOnLine(int greater);
    VELLISK_RARE void EndHeaderNameInLiteral(int greater);
    int FirstGreater(int from, int to) const;

    // The blank a removed comment leaves: strip/separation.h.
    bool KeepsTokensApart();
    void PutBlank();

    const unsigned char* m_in;
    const int m_n;
    unsigned char* m_out;
    const CancelPoll& m_poll;
    const LeadByteTable* m_lead;
    int m_pos = 0;
    int m_len = 0;
    // Where the text starts, after a UTF-8 mark.
    int m_textStart = 0;
    int m_codeStart = 0;
    unsigned m_quote = 0;
    // Comments that start before here stay as they are.
    int m_keepCommentsBefore = 0;
    // Where the open literal's quote stands, in the input and in the output.
    int m_literalOpen = 0;
    int m_literalOut = 0;
    // The output's last line, followed up to m_lineScanned.
    LineState m_lineState = kLineStart;
    bool m_lineInCondition = false;
    int m_lineScanned = 0;
    bool m_lfKnown = false;
    bool m_hasLF = false;
    bool m_leadBelow80 = false;
    int m_nextPoll = 0;
    // What the lookups at the output's end found last, for the output length then.
    int m_lastSeenLen = 0;
    int m_lastThroughSplices = -1;
    int m_blankSeenLen = 0;
    int m_lastNonBlank = -1;
    // Up to here a lone CR's line holds nothing but blanks.
    int m_loneCRChecked = 0;
    // Whether compilers may read the output's last line otherwise than the pass,
    // when the output was this long.
    int m_lineReadFloor = 0;
    bool m_lineReadOtherwise = false;
    // The output before here may hold line ends that end no line: a kept comment's
    // or a raw string's.
    int m_inertLineEndsBefore = 0;
};

// Asks the poll when pos starts a new poll span. False when it asked to stop.
template <class Units> inline bool Scanner<Units>::PollAt(int pos) {
    if (pos < m_nextPoll)
        return true;
    if (Canceled())
        return false;
    m_nextPoll = m_n - pos > kPollSpan ? pos + kPollSpan : m_n;
    return true;
}

// A code page whose lead bytes include ASCII values is searched byte by byte
// against its table; every real one has them all from 0x81 up, which the
// search's top-bit test covers.
template <class Units> inline bool Scanner<Units>::NeedsTable(const ScanSet& set) const {
    return m_leadBelow80 && set.high;
}

template <class Units> inline bool Scanner<Units>::IsTableStop(unsigned b, const ScanSet& set) const {
    return InScanSet(static_cast<unsigned char>(b), set) || (*m_lead)[b];
}

// The first index from `from` on whose unit is in the set, m_n when there is
// none, or kCanceled.
template <class Units> template <const ScanSet& set> inline int Scanner<Units>::Next(int from) {
    while (from < m_n) {
        if (!PollAt(from))
            return kCanceled;
        int at = from;
        if (!NeedsTable(set))
            at = FindStop<set>(Units(), m_in, from, m_nextPoll);
        else
            while (at < m_nextPoll && !IsTableStop(U(at), set))
                ++at;
        if (at < m_nextPoll)
            return at;
        from = at;
    }
    return m_n;
}

// The first slash from `from` on (from > 0) that may end a block comment: right
// after an asterisk, or after a line end that a splice may end; m_n when there is
// none, or kCanceled. Slashes elsewhere in a comment's body are passed by.
template <class Units> inline int Scanner<Units>::NextCommentEnd(int from) {
    while (from < m_n) {
        if (!PollAt(from))
            return kCanceled;
        int at = from;
        if (Units::kSize == 1) {
            at = FindCommentEnd(m_in, from, m_nextPoll);
        } else {
            for (; at < m_nextPoll; ++at) {
                const unsigned before = U(at - 1);
                if (U(at) == kSlash && (before == kStar || before == kLF || before == kCR))
                    break;
            }
        }
        if (at < m_nextPoll)
            return at;
        from = at;
    }
    return m_n;
}

// Copies from m_pos up to the next unit in the set, or to the end. False when
// the poll asked to stop.
template <class Units> template <const ScanSet& set> inline bool Scanner<Units>::CopyToNext() {
    while (m_pos < m_n) {
        if (!PollAt(m_pos))
            return false;
        int at = m_pos;
        if (!NeedsTable(set)) {
            // The output never runs ahead of the input, so the scratch bytes the
            // copy may write past the run stay inside the caller's buffer.
            at = CopyToStop<set>(Units(), m_in, m_pos, m_nextPoll, m_out + m_len * Units::kSize);
        } else {
            for (; at < m_nextPoll && !IsTableStop(U(at), set); ++at)
                Units::Put(m_out, m_len + (at - m_pos), U(at));
        }
        m_len += at - m_pos;
        m_pos = at;
        if (at < m_nextPoll)
            return true;
    }
    return true;
}

// Most copies are a quote or a slash: a library call would cost more than they.
template <class Units> inline void Scanner<Units>::Copy(int count) {
    if (count == 1)
        Units::Put(m_out, m_len, U(m_pos));
    else
        std::memcpy(m_out + m_len * Units::kSize, m_in + m_pos * Units::kSize,
                    static_cast<size_t>(count * Units::kSize));
    m_len += count;
    m_pos += count;
}

// Everything before this position is settled code: no literal or comment is open.
template <class Units> inline void Scanner<Units>::EndOfSpecial(int pos) {
    m_codeStart = pos;
}
// From here on compilers part on what is comment: no comment after here goes, so
// that the text after it reads for each of them as it did.
template <class Units> inline void Scanner<Units>::ReadingsPart() {
    m_keepCommentsBefore = m_n;
}

template <class Units> inline bool Scanner<Units>::StepInCode() {
    const unsigned b = U(m_pos);
    if (b == kDoubleQuote)
        return OpenString();
    if (b == kSingleQuote) {
        OpenCharOrSeparator();
        return true;
    }
    return AtSlash();
}

} // namespace
