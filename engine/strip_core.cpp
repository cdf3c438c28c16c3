#include "strip_core.h"

#include "strip_scan.h"

#include <cstring>

namespace {

const unsigned char kSlash = '/';
const unsigned char kStar = '*';
const unsigned char kBackslash = '\\';
const unsigned char kDoubleQuote = '"';
const unsigned char kSingleQuote = '\'';
const unsigned char kCR = '\r';
const unsigned char kLF = '\n';
// The longest delimiter a raw string may have; a longer one makes an ordinary string.
const int kMaxRawDelimiter = 16;
// Second bytes of double-byte characters start here in every DBCS code page, so a
// lead byte never swallows a line end, a quote or a slash.
const unsigned char kFirstTrailByte = 0x40;
// The pass asks the poll before its first byte and again each time it has examined
// this many more. Well under 64 KiB, so that the few bytes a rule looks ahead never
// stretch a gap past that.
const int kPollSpan = 32 * 1024;
// What the searches give back when the poll asked to stop.
const int kCanceled = -1;

// What each state of the pass stops at; every other byte is copied or skipped in bulk.
const ScanSet kCodeStops = {'/', '"', '\'', '\'', false};
const ScanSet kRawStringStops = {')', ')', ')', ')', false};

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsIdentStart(unsigned char c) {
    return IsLetter(c) || c == '_';
}
bool IsIdentContinue(unsigned char c) {
    return IsIdentStart(c) || IsDigit(c);
}
// What may follow the start of a preprocessing number, besides separators and signs.
bool IsNumberBody(unsigned char c) {
    return IsIdentContinue(c) || c == '.';
}
bool IsExponent(unsigned char c) {
    return c == 'e' || c == 'E' || c == 'p' || c == 'P';
}
bool IsSign(unsigned char c) {
    return c == '+' || c == '-';
}
// Any visible ASCII character but parentheses and the backslash.
bool IsRawDelimiterChar(unsigned char c) {
    return c > ' ' && c < 0x7F && c != '(' && c != ')' && c != '\\';
}

// One forward pass. The only looks behind the position are the prefix of a raw
// string (at most four bytes) and the number a single quote may belong to. That one
// stops at the end of the last comment or literal and at an earlier separator, so
// no byte is looked back at twice and the pass stays linear. Between the bytes that
// matter in the current state the pass does not step: a vector search finds the
// next one, and the run before it is copied or skipped whole.
class Scanner {
public:
    Scanner(const unsigned char* in, int n, unsigned char* out, const CancelPoll& poll,
            const LeadByteTable* leadBytes)
        : m_in(in), m_n(n), m_out(out), m_poll(poll), m_lead(leadBytes) {
        for (int b = 0; m_lead && b < 0x80; ++b)
            m_leadBelow80 = m_leadBelow80 || (*m_lead)[b] != 0;
    }

    int Run() {
        while (m_pos < m_n) {
            bool going = true;
            if (m_quote) {
                going = StepInsideLiteral();
            } else {
                // Code up to the next slash or quote is copied as it stands.
                if (!CopyToNext(kCodeStops))
                    return -1;
                if (m_pos == m_n)
                    break;
                const unsigned char b = m_in[m_pos];
                if (b == kDoubleQuote)
                    going = OpenString();
                else if (b == kSingleQuote)
                    OpenCharOrSeparator();
                else if (At(m_pos + 1) == kStar)
                    going = SkipBlockComment();
                else if (At(m_pos + 1) == kSlash)
                    going = SkipLineComment();
                else
                    Copy(1);
            }
            if (!going)
                return -1;
        }
        return m_len;
    }

private:
    bool Canceled() { return m_poll.canceled && m_poll.canceled(m_poll.context); }

    // Asks the poll when pos starts a new poll span. False when it asked to stop.
    bool PollAt(int pos) {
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
    bool NeedsTable(const ScanSet& set) const { return m_leadBelow80 && set.high; }
    bool IsTableStop(unsigned char b, const ScanSet& set) const { return InScanSet(b, set) || (*m_lead)[b]; }

    // The first index from `from` on whose byte is in the set, m_n when there is
    // none, or kCanceled.
    int Next(int from, const ScanSet& set) {
        while (from < m_n) {
            if (!PollAt(from))
                return kCanceled;
            int at = from;
            if (!NeedsTable(set))
                at = FindInScanSet(m_in, from, m_nextPoll, set);
            else
                while (at < m_nextPoll && !IsTableStop(m_in[at], set))
                    ++at;
            if (at < m_nextPoll)
                return at;
            from = at;
        }
        return m_n;
    }

    // Copies from m_pos up to the next byte in the set, or to the end. False when
    // the poll asked to stop.
    bool CopyToNext(const ScanSet& set) {
        while (m_pos < m_n) {
            if (!PollAt(m_pos))
                return false;
            int at = m_pos;
            if (!NeedsTable(set)) {
                // The output never runs ahead of the input, so the scratch bytes the
                // copy may write past the run stay inside the caller's buffer.
                at = CopyUntilInScanSet(m_in, m_pos, m_nextPoll, set, m_out + m_len);
            } else {
                for (; at < m_nextPoll && !IsTableStop(m_in[at], set); ++at)
                    m_out[m_len + (at - m_pos)] = m_in[at];
            }
            m_len += at - m_pos;
            m_pos = at;
            if (at < m_nextPoll)
                return true;
        }
        return true;
    }

    // The next */ from `from` on, m_n when there is none, or kCanceled.
    int NextCommentEnd(int from) {
        while (from < m_n) {
            if (!PollAt(from))
                return kCanceled;
            const int at = FindPair(m_in, from, m_nextPoll, m_n, kStar, kSlash);
            if (at < m_nextPoll)
                return at;
            from = at;
        }
        return m_n;
    }

    // Inside a literal: its quote, an escape, a line end, and any byte that may
    // open a double-byte character.
    ScanSet LiteralStops() const { return {m_quote, kBackslash, kCR, kLF, m_lead != nullptr}; }
    // Inside a line comment: a line end, and any byte that may open a double-byte
    // character, since that decides whether a backslash before the line end is one.
    ScanSet LineCommentStops() const { return {kCR, kLF, kLF, kLF, m_lead != nullptr}; }
    unsigned char At(int i) const { return i < m_n ? m_in[i] : 0; }

    void Copy(int count) {
        std::memcpy(m_out + m_len, m_in + m_pos, static_cast<size_t>(count));
        m_len += count;
        m_pos += count;
    }

    // Everything before this position is settled code: no literal or comment is open.
    void EndOfSpecial(int pos) { m_codeStart = pos; }

    // Old Mac text ends its lines in a CR alone; anywhere else a lone CR is just a byte.
    bool HasLF() {
        if (!m_lfKnown) {
            m_hasLF = std::memchr(m_in, kLF, static_cast<size_t>(m_n)) != nullptr;
            m_lfKnown = true;
        }
        return m_hasLF;
    }

    bool IsLineEnd(int i) {
        const unsigned char c = m_in[i];
        if (c == kLF)
            return true;
        return c == kCR && (At(i + 1) == kLF || !HasLF());
    }

    int LineEndLength(int i) const { return m_in[i] == kCR && At(i + 1) == kLF ? 2 : 1; }

    // A double-byte character moves as one, so its second byte is never a backslash.
    int CharLength(int i) const {
        if (m_lead && (*m_lead)[m_in[i]] && i + 1 < m_n && m_in[i + 1] >= kFirstTrailByte)
            return 2;
        return 1;
    }

    // Inside a string or character literal: a backslash takes the character after it
    // (a whole line end, too), and an unescaped line end closes the literal, so a
    // stray quote never spreads past its line.
    bool StepInsideLiteral() {
        if (!CopyToNext(LiteralStops()))
            return false;
        if (m_pos == m_n)
            return true;
        const unsigned char b = m_in[m_pos];
        if (b == m_quote) {
            Copy(1);
            m_quote = 0;
            EndOfSpecial(m_pos);
        } else if (IsLineEnd(m_pos)) {
            m_quote = 0;
            EndOfSpecial(m_pos);
        } else if (b == kBackslash) {
            Copy(1);
            if (m_pos < m_n)
                Copy(IsLineEnd(m_pos) ? LineEndLength(m_pos) : CharLength(m_pos));
        } else {
            Copy(CharLength(m_pos));
        }
        return true;
    }

    // A single quote inside a number such as 1'000 or 0x7FFF'FFFF separates digits.
    void OpenCharOrSeparator() {
        if (!IsDigitSeparator(m_pos))
            m_quote = kSingleQuote;
        Copy(1);
    }

    // Walks back over what can belong to one preprocessing number, then lexes that
    // stretch forward to see whether a number is still open at the quote. A quote
    // met on the way back can only be an earlier separator of the same number.
    bool IsDigitSeparator(int quote) const {
        if (!IsIdentContinue(At(quote + 1)))
            return false;
        int start = quote;
        while (start > m_codeStart) {
            const unsigned char c = m_in[start - 1];
            if (c == kSingleQuote)
                return true;
            if (IsNumberBody(c) || (IsSign(c) && start - 2 >= m_codeStart && IsExponent(m_in[start - 2])))
                --start;
            else
                break;
        }
        return NumberOpenAt(start, quote);
    }

    bool NumberOpenAt(int from, int to) const {
        bool number = false;
        int p = from;
        while (p < to) {
            const unsigned char c = m_in[p];
            if (number && (IsNumberBody(c) || (IsSign(c) && IsExponent(m_in[p - 1])))) {
                ++p;
                continue;
            }
            number = false;
            if (IsDigit(c) || (c == '.' && IsDigit(m_in[p + 1]))) {
                number = true;
                ++p;
            } else if (IsIdentStart(c)) {
                while (p < to && IsIdentContinue(m_in[p]))
                    ++p;
            } else {
                ++p;
            }
        }
        return number;
    }

    bool OpenString() {
        const int delimiter = StartsRawString(m_pos) ? RawDelimiterLength(m_pos) : -1;
        if (delimiter < 0) {
            m_quote = kDoubleQuote;
            Copy(1);
            return true;
        }
        return CopyRawString(delimiter);
    }

    // R, LR, uR, UR or u8R right before the quote, at the start of a token.
    bool StartsRawString(int quote) const {
        int p = quote - 1;
        if (p < 0 || m_in[p] != 'R')
            return false;
        if (p >= 1 && (m_in[p - 1] == 'L' || m_in[p - 1] == 'u' || m_in[p - 1] == 'U'))
            p -= 1;
        else if (p >= 2 && m_in[p - 1] == '8' && m_in[p - 2] == 'u')
            p -= 2;
        return p == 0 || !IsIdentContinue(m_in[p - 1]);
    }

    // The length of the delimiter between the quote and its '(', or -1 when there is
    // no valid one.
    int RawDelimiterLength(int quote) const {
        for (int k = 0; k <= kMaxRawDelimiter; ++k) {
            const unsigned char c = At(quote + 1 + k);
            if (c == '(' && quote + 1 + k < m_n)
                return k;
            if (!IsRawDelimiterChar(c))
                return -1;
        }
        return -1;
    }

    // Copied unchanged up to )delimiter" or, without one, to the end of the input.
    bool CopyRawString(int delimiter) {
        const unsigned char* delim = m_in + m_pos + 1;
        int end = m_n;
        for (int j = m_pos + delimiter + 2; j < m_n; ++j) {
            j = Next(j, kRawStringStops);
            if (j == kCanceled)
                return false;
            if (j == m_n)
                break;
            if (j + delimiter + 1 < m_n && m_in[j + delimiter + 1] == kDoubleQuote &&
                std::memcmp(m_in + j + 1, delim, static_cast<size_t>(delimiter)) == 0) {
                end = j + delimiter + 2;
                break;
            }
        }
        Copy(end - m_pos);
        EndOfSpecial(m_pos);
        return true;
    }

    // The search starts after the opener, so its asterisk never closes the comment.
    bool SkipBlockComment() {
        const int j = NextCommentEnd(m_pos + 2);
        if (j == kCanceled)
            return false;
        m_pos = j < m_n ? j + 2 : m_n;
        if (j < m_n)
            EndOfSpecial(m_pos);
        return true;
    }

    // The line end stays: the pass copies it next. A backslash right before a line
    // end splices the next line into the comment, as the compiler's first phase does.
    bool SkipLineComment() {
        bool backslash = false;
        int j = m_pos + 2;
        while (j < m_n) {
            const int at = Next(j, LineCommentStops());
            if (at == kCanceled)
                return false;
            // Every byte of the stretch skipped is a character of its own.
            if (at > j)
                backslash = m_in[at - 1] == kBackslash;
            j = at;
            if (j == m_n)
                break;
            if (IsLineEnd(j)) {
                if (!backslash) {
                    m_pos = j;
                    EndOfSpecial(m_pos);
                    return true;
                }
                j += LineEndLength(j);
                backslash = false;
                continue;
            }
            const int length = CharLength(j);
            backslash = length == 1 && m_in[j] == kBackslash;
            j += length;
        }
        m_pos = m_n;
        return true;
    }

    const unsigned char* m_in;
    const int m_n;
    unsigned char* m_out;
    const CancelPoll& m_poll;
    const LeadByteTable* m_lead;
    int m_pos = 0;
    int m_len = 0;
    int m_codeStart = 0;
    unsigned char m_quote = 0;
    bool m_lfKnown = false;
    bool m_hasLF = false;
    bool m_leadBelow80 = false;
    int m_nextPoll = 0;
};

// Length of the UTF-8 sequence that starts with b, 0 when b cannot start one.
int Utf8SequenceLength(unsigned char b) {
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

} // namespace

int StripCommentsCore(const unsigned char* in, int n, unsigned char* out, const CancelPoll& poll,
                      const LeadByteTable* leadBytes) {
    if (!in || !out || n <= 0)
        return 0;
    return Scanner(in, n, out, poll, leadBytes).Run();
}

bool IsValidUtf8(const unsigned char* in, int n) {
    int i = 0;
    while (i < n) {
        const unsigned char b = in[i];
        const int length = Utf8SequenceLength(b);
        if (length == 0 || n - i < length)
            return false;
        for (int k = 1; k < length; ++k)
            if (!IsContinuation(in[i + k]))
                return false;
        if (length >= 3) {
            const unsigned char second = in[i + 1];
            // Overlong forms, surrogates and code points past U+10FFFF.
            if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) ||
                (b == 0xF0 && second < 0x90) || (b == 0xF4 && second > 0x8F))
                return false;
        }
        i += length;
    }
    return true;
}
