#include "strip_core.h"

#include "strip_scan.h"

#include <cstring>

// The pass's rare paths stay calls: inlined into its loop, they would cost that loop
// registers on every step.
// And the few small tests that every comment makes are always made in place.
#if defined(_MSC_VER)
#define VELLISK_RARE __declspec(noinline)
#define VELLISK_EVERY __forceinline
#elif defined(__GNUC__)
#define VELLISK_RARE __attribute__((noinline))
#define VELLISK_EVERY inline __attribute__((always_inline))
#else
#define VELLISK_RARE
#define VELLISK_EVERY inline
#endif

// The pass's own functions assume the stack alignment that SSE values want, which
// with GCC on i686 spares the loop its frame register (built with -mno-stackrealign).
// Its entry points make it so, whatever alignment their caller keeps.
#if defined(__GNUC__) && defined(__i386__)
#define VELLISK_ENTRY __attribute__((force_align_arg_pointer))
#else
#define VELLISK_ENTRY
#endif

namespace {

const unsigned kSlash = '/';
const unsigned kStar = '*';
const unsigned kBackslash = '\\';
const unsigned kDoubleQuote = '"';
const unsigned kSingleQuote = '\'';
const unsigned kCR = '\r';
const unsigned kLF = '\n';
const unsigned kBlank = ' ';
// The longest delimiter a raw string may have; a longer one makes an ordinary string.
const int kMaxRawDelimiter = 16;
// Second bytes of double-byte characters start here in every DBCS code page, so a
// lead byte never swallows a line end, a quote, a slash or a #.
const unsigned kFirstTrailByte = 0x40;
// The pass asks the poll before its first byte and again each time it has examined
// this many more. Well under 64 KiB, so that the few bytes a rule looks ahead never
// stretch a gap past that.
const int kPollSpan = 32 * 1024;
// What the searches give back when the poll asked to stop.
const int kCanceled = -1;

// What each state of the pass stops at; every other unit is copied or skipped in bulk.
// Each set is a constant the searches are made for, so that none of them works out
// its vectors or its shape at run time: the pass stops often, and briefly.
constexpr ScanSet kCodeStops = {'/', '"', '\'', '\'', false};
constexpr ScanSet kRawStringStops = {')', ')', ')', ')', false};
// On its first line a '>' may end a header name the opener stands in.
constexpr ScanSet kCommentFirstLineStops = {'/', '>', '\n', '\r', false};
constexpr ScanSet kGreaterStops = {'>', '\n', '\r', '\r', false};
constexpr ScanSet kGreaterOnlyStops = {'>', '>', '>', '>', false};
constexpr ScanSet kLFStops = {'\n', '\n', '\n', '\n', false};
constexpr ScanSet kCRStops = {'\r', '\r', '\r', '\r', false};
constexpr ScanSet kQuoteStops = {'"', '"', '"', '"', false};
// Inside a literal: its quote, an escape, a line end, and, in a double-byte code
// page, any byte that may open a double-byte character.
constexpr ScanSet kStringStops = {'"', '\\', '\r', '\n', false};
constexpr ScanSet kStringLeadStops = {'"', '\\', '\r', '\n', true};
constexpr ScanSet kCharStops = {'\'', '\\', '\r', '\n', false};
constexpr ScanSet kCharLeadStops = {'\'', '\\', '\r', '\n', true};
// Inside a line comment: a line end, and any byte that may open a double-byte
// character, since that decides whether a backslash before the line end is one.
// Until it is known, also a '>', which may end a header name the comment's opener
// stands in.
constexpr ScanSet kLineCommentGreaterStops = {'\r', '>', '\n', '\n', false};
constexpr ScanSet kLineCommentGreaterLeadStops = {'\r', '>', '\n', '\n', true};
constexpr ScanSet kLineCommentStops = {'\n', '\r', '\r', '\r', false};
constexpr ScanSet kLineCommentLeadStops = {'\n', '\r', '\r', '\r', true};

bool IsDigit(unsigned c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(unsigned c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsIdentStart(unsigned c) {
    return IsLetter(c) || c == '_';
}
bool IsIdentContinue(unsigned c) {
    return IsIdentStart(c) || IsDigit(c);
}
// What may continue an identifier or a number for the compiler: the compilers take
// $ and every character beyond ASCII into identifiers.
bool IsWordChar(unsigned c) {
    return IsIdentContinue(c) || c == '$' || c >= 0x80;
}
bool IsHexDigit(unsigned c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsExponent(unsigned c) {
    return c == 'e' || c == 'E' || c == 'p' || c == 'P';
}
bool IsSign(unsigned c) {
    return c == '+' || c == '-';
}
// Blanks within a line, as the compilers take them.
bool IsBlank(unsigned c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
bool IsSpace(unsigned c) {
    return IsBlank(c) || c == kCR || c == kLF;
}
// What a raw string delimiter may hold: any visible ASCII character but parentheses,
// the backslash and the three that are no basic source characters, $ @ and `.
bool IsRawDelimiterChar(unsigned c) {
    return c > ' ' && c < 0x7F && c != '(' && c != ')' && c != '\\' && c != '$' && c != '@' && c != '`';
}

// Two punctuator characters that the compiler would read as one longer punctuator,
// or as the start of one (->*, <=>, %:%:, ...), or as a new comment.
bool PunctuatorsJoin(unsigned left, unsigned right) {
    if (right == '=')
        return left == '+' || left == '-' || left == '*' || left == '/' || left == '%' || left == '^' ||
               left == '&' || left == '|' || left == '<' || left == '>' || left == '=' || left == '!';
    switch (left) {
    case '+':
        return right == '+';
    case '-':
        return right == '-' || right == '>';
    case '>':
        return right == '>' || right == '*';
    case '<':
        return right == '<' || right == ':' || right == '%';
    case '&':
        return right == '&';
    case '|':
        return right == '|';
    case '#':
        return right == '#';
    case ':':
        return right == ':' || right == '>' || right == '%';
    case '.':
        return right == '.' || right == '*';
    case '%':
        return right == '>' || right == ':';
    case '/':
        return right == '/' || right == '*';
    case '=':
        return right == '>';
    default:
        return false;
    }
}

bool SameWord(const unsigned* word, int length, const char* keyword) {
    for (int i = 0; i < length; ++i)
        if (keyword[i] == 0 || word[i] != static_cast<unsigned char>(keyword[i]))
            return false;
    return keyword[length] == 0;
}

// How the pass reads and writes one kind of text: bytes, or 16-bit units in either
// order. Units are copied as they stand, so only their values depend on the order.
struct ByteUnits {
    static const int kSize = 1;
    static unsigned Get(const unsigned char* p, int i) { return p[i]; }
    static void Put(unsigned char* p, int i, unsigned u) { p[i] = static_cast<unsigned char>(u); }
};

template <bool kBigEndian> struct Utf16Units {
    static const int kSize = 2;
    static unsigned Get(const unsigned char* p, int i) {
        const unsigned first = p[2 * i], second = p[2 * i + 1];
        return kBigEndian ? (first << 8) | second : first | (second << 8);
    }
    static void Put(unsigned char* p, int i, unsigned u) {
        p[2 * i] = static_cast<unsigned char>(kBigEndian ? u >> 8 : u);
        p[2 * i + 1] = static_cast<unsigned char>(kBigEndian ? u : u >> 8);
    }
};

// The searches of the pass over each kind of text. Bytes take the vector search;
// 16-bit units, rarer and never double-byte, a plain loop over their values.
template <const ScanSet& kSet> int FindStop(ByteUnits, const unsigned char* in, int from, int to) {
    return FindInSet<kSet>(in, from, to);
}
template <const ScanSet& kSet>
int CopyToStop(ByteUnits, const unsigned char* in, int from, int to, unsigned char* out) {
    return CopyUntilInSet<kSet>(in, from, to, out);
}
template <const ScanSet& kSet, bool kBigEndian>
int FindStop(Utf16Units<kBigEndian>, const unsigned char* in, int from, int to) {
    for (; from < to; ++from) {
        const unsigned u = Utf16Units<kBigEndian>::Get(in, from);
        if (u < 0x80 && InScanSet(static_cast<unsigned char>(u), kSet))
            break;
    }
    return from;
}
template <const ScanSet& kSet, bool kBigEndian>
int CopyToStop(Utf16Units<kBigEndian> units, const unsigned char* in, int from, int to, unsigned char* out) {
    const int at = FindStop<kSet>(units, in, from, to);
    std::memcpy(out, in + 2 * from, static_cast<size_t>(2 * (at - from)));
    return at;
}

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
    bool IsTableStop(unsigned b, const ScanSet& set) const {
        return InScanSet(static_cast<unsigned char>(b), set) || (*m_lead)[b];
    }

    // The first index from `from` on whose unit is in the set, m_n when there is
    // none, or kCanceled.
    template <const ScanSet& set> int Next(int from) {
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
    int NextCommentEnd(int from) {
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
    template <const ScanSet& set> bool CopyToNext() {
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

    bool CopyInsideLiteral() {
        if (m_quote == kDoubleQuote)
            return m_lead ? CopyToNext<kStringLeadStops>() : CopyToNext<kStringStops>();
        return m_lead ? CopyToNext<kCharLeadStops>() : CopyToNext<kCharStops>();
    }

    int NextInLineComment(int from, bool greaterSeen) {
        if (greaterSeen)
            return m_lead ? Next<kLineCommentLeadStops>(from) : Next<kLineCommentStops>(from);
        return m_lead ? Next<kLineCommentGreaterLeadStops>(from) : Next<kLineCommentGreaterStops>(from);
    }

    // Most copies are a quote or a slash: a library call would cost more than they.
    void Copy(int count) {
        if (count == 1)
            Units::Put(m_out, m_len, U(m_pos));
        else
            std::memcpy(m_out + m_len * Units::kSize, m_in + m_pos * Units::kSize,
                        static_cast<size_t>(count * Units::kSize));
        m_len += count;
        m_pos += count;
    }

    // Everything before this position is settled code: no literal or comment is open.
    void EndOfSpecial(int pos) { m_codeStart = pos; }

    // Old Mac text ends its lines in a CR alone; anywhere else a lone CR is just a byte.
    bool HasLF() {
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
    VELLISK_RARE bool LoneCRsWouldEndLines() {
        return m_len > 0 && !OutputHas<kLFStops>() && HasLF() && OutputHas<kCRStops>();
    }

    // Most outputs have a line feed on their first line: the vector search, where a
    // library call could go byte by byte.
    template <const ScanSet& set> bool OutputHas() const {
        if (Units::kSize == 1)
            return FindInSet<set>(m_out, 0, m_len) < m_len;
        for (int i = 0; i < m_len; ++i)
            if (Out(i) == set.a)
                return true;
        return false;
    }

    VELLISK_EVERY bool IsLineEnd(int i) {
        const unsigned c = U(i);
        if (c == kLF)
            return true;
        return c == kCR && (At(i + 1) == kLF || !HasLF());
    }

    int LineEndLength(int i) const { return U(i) == kCR && At(i + 1) == kLF ? 2 : 1; }

    // A double-byte character moves as one, so its second byte is never a backslash.
    int CharLength(int i) const {
        if (m_lead && (*m_lead)[U(i)] && i + 1 < m_n && U(i + 1) >= kFirstTrailByte)
            return 2;
        return 1;
    }

    // The end of the line splice at i: a backslash, any blanks, a line end. i when
    // there is none there. The compilers disagree on blanks before the line end, so
    // the caller learns of them.
    int SpliceEnd(int i, bool* blanks = nullptr) {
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
    int SkipSplices(int i, bool* blanks) {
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
    int SpliceStartBefore(int i, int floor, bool* blanks) {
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
    bool LineEndIsSplice(int i) {
        int b = i - 1;
        if (U(i) == kLF && b >= 0 && U(b) == kCR)
            --b;
        while (b >= 0 && IsBlank(U(b)))
            --b;
        return b >= 0 && U(b) == kBackslash;
    }

    // The same on the output, whose line ends are those of the input.
    int OutSpliceStartBefore(int i) {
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

    // The output's last character once trailing splices are looked through, -1 when
    // there is none. It is remembered, so that a row of comments after one long
    // row of splices looks at them once.
    int LastThroughSplices() {
        int k = m_len - 1;
        while (k >= 0) {
            if (k == m_lastSeenLen - 1) {
                k = m_lastThroughSplices;
                break;
            }
            const int before = OutSpliceStartBefore(k);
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
    int LastNonBlank() {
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
    // line end itself, which would then splice two lines.
    VELLISK_EVERY bool OutputEndsInBackslash() {
        if (m_len > 0 && !IsBlank(Out(m_len - 1)))
            return Out(m_len - 1) == kBackslash;
        // The header-name test may have just found the output's last character.
        if (m_blankSeenLen == m_len)
            return m_lastNonBlank >= 0 && Out(m_lastNonBlank) == kBackslash;
        if (Units::kSize == 1) {
            // Most comments follow a few blanks: the last 16 bytes tell at once.
            const int known = LastNonBlankIsBackslash(m_out, m_len);
            if (known >= 0)
                return known == 1;
        }
        const int k = LastNonBlank();
        return k >= 0 && Out(k) == kBackslash;
    }

    // The identifier that ends the output at k is an encoding prefix, which a quote
    // after it would join. A splice, or a character beyond ASCII, before it counts as
    // one: the word may start there.
    VELLISK_RARE bool EndsInEncodingPrefix(int k) {
        unsigned word[4];
        int length = 0;
        while (k >= 0 && IsWordChar(Out(k))) {
            // A character beyond ASCII may be no identifier character to the compiler,
            // so the word may start after it.
            if (Out(k) >= 0x80)
                return true;
            if (length == 3)
                return false;
            word[2 - length] = Out(k);
            ++length;
            --k;
        }
        if (k >= 0 && OutSpliceStartBefore(k) != k)
            return true;
        const unsigned* w = word + 3 - length;
        return SameWord(w, length, "L") || SameWord(w, length, "u") || SameWord(w, length, "U") ||
               SameWord(w, length, "u8") || SameWord(w, length, "R") || SameWord(w, length, "LR") ||
               SameWord(w, length, "uR") || SameWord(w, length, "UR") || SameWord(w, length, "u8R");
    }

    // A removed comment stood between the output's end and m_pos: for the compiler
    // it was a blank, so one takes its place where the two sides would join.
    bool KeepsTokensApart() {
        if (m_pos >= m_n || m_len == 0)
            return false;
        const unsigned right = U(m_pos);
        if (IsSpace(right))
            return false;
        int k = m_len - 1;
        if (Out(k) == kLF || Out(k) == kCR) {
            k = LastThroughSplices();
            if (k < 0)
                return false;
        }
        const unsigned left = Out(k);
        if (IsSpace(left))
            return false;
        if (left == kBackslash || right == kBackslash)
            return true;
        const bool leftWord = IsWordChar(left), rightWord = IsWordChar(right);
        if (leftWord && (rightWord || right == kSingleQuote || right == '.'))
            return true;
        if (leftWord && right == kDoubleQuote)
            return EndsInEncodingPrefix(k);
        if ((left == kDoubleQuote || left == kSingleQuote || left == '.') && rightWord)
            return true;
        // A number that ends in a dot goes on with a separator: 1./**/'a'.
        if (left == '.' && right == kSingleQuote)
            return true;
        if (IsExponent(left) && IsSign(right))
            return true;
        // A number's exponent sign goes on with what follows it: 1e-/**/1.
        if (IsSign(left) && (rightWord || right == '.') && k >= 1 && IsExponent(Out(k - 1)))
            return true;
        if (PunctuatorsJoin(left, right))
            return true;
        // Inside a '<' that no '>' closes on its line the compiler joins the name from
        // its pieces and the blanks between them, the comment's among them.
        return OutputEndsInNamePieces();
    }

    void PutBlank() {
        Units::Put(m_out, m_len, kBlank);
        ++m_len;
    }

    bool StepInCode() {
        const unsigned b = U(m_pos);
        if (b == kDoubleQuote)
            return OpenString();
        if (b == kSingleQuote) {
            OpenCharOrSeparator();
            return true;
        }
        return AtSlash();
    }

    // Whether the output ends inside a header name: on a line of #include,
    // #include_next or #import, or of #if or #elif inside __has_include(...), after
    // the name's '<' and before a '>'. The output's last line is followed as it
    // grows, so that no stretch of it is looked at more than twice.
    bool OutputEndsInHeaderName() { return OutputLineState() == kLineHeaderName; }

    // Whether the output ends inside a '<' whose name the compiler joins from its
    // pieces and the blanks between them: one that no '>' closes on its line.
    bool OutputEndsInNamePieces() {
        const LineState state = OutputLineState();
        return state == kLineHeaderName || state == kLineNamePieces;
    }

    // The output's last line's state, followed up to the output's end; a line blank
    // so far is one where no name can be yet.
    LineState OutputLineState() {
        if (OutputLineIsBlank())
            return kLineOther;
        FollowOutputLine();
        return m_lineState;
    }

    // Most comments start their line, after blanks at most, where no name can be, and
    // most of those right after its line feed: two or three bytes tell, without the
    // look back over blanks.
    VELLISK_EVERY bool OutputLineIsBlankAtOpener() {
        if (m_len >= 3 && Out(m_len - 1) == kLF) {
            unsigned before = Out(m_len - 2);
            if (before == kCR)
                before = Out(m_len - 3);
            if (before != kBackslash && before != kCR && !IsBlank(before))
                return true;
        }
        return OutputLineIsBlank();
    }

    bool OutputLineIsBlank() {
        // A comment after code, aligned by a run of blanks or tabs, is told by the last
        // 16 bytes without the walk back over them.
        if (Units::kSize == 1 && LastNonBlankIsNoLineEnd(m_out, m_len) == 1)
            return false;
        const int k = LastNonBlank();
        return k < 0 || ((Out(k) == kLF || Out(k) == kCR) && OutSpliceStartBefore(k) == k);
    }

    VELLISK_RARE void FollowOutputLine() {
        int k = m_len - 1;
        for (; k >= m_lineScanned; --k) {
            k = LastLineEndChar(m_lineScanned, k);
            if (k < m_lineScanned || OutSpliceStartBefore(k) == k)
                break;
        }
        if (k >= m_lineScanned) {
            m_lineState = kLineStart;
            m_lineScanned = k + 1;
        }
        // On a line where no name can come only a line end changes the state, and the
        // output holds no other after the one found above.
        for (int i = m_lineScanned; i < m_len && m_lineState != kLineOther;)
            i = ScanOutputLine(i);
        if (m_len > m_lineScanned)
            m_lineScanned = m_len;
    }

    // The last index in [floor, k] of the output that is a line feed or a carriage
    // return; below floor when there is none.
    int LastLineEndChar(int floor, int k) const {
        if (Units::kSize == 1)
            return FindLastOfTwo(m_out, floor, k + 1, '\n', '\r');
        while (k >= floor && Out(k) != kLF && Out(k) != kCR)
            --k;
        return k;
    }

    // A comment that stays as it stands up to end: for the compiler a blank, which
    // neither starts nor ends a directive's line, so the line's state passes it by.
    VELLISK_RARE void CopyComment(int end) {
        FollowOutputLine();
        // Kept over lines inside a '<', the comment leaves the name no '>' on the line
        // it opened on: the compiler reads what follows as pieces, comments as blanks.
        // The comments after it on its line stay too, so that the '>' that kept it
        // stays, and the file slims to itself again.
        if (m_lineState == kLineHeaderName)
            for (int k = m_pos; k < end; ++k)
                if (IsLineEnd(k) && !LineEndIsSplice(k)) {
                    m_lineState = kLineNamePieces;
                    int lineEnd = end;
                    while (lineEnd < m_n && !(IsLineEnd(lineEnd) && !LineEndIsSplice(lineEnd)))
                        ++lineEnd;
                    if (lineEnd > m_keepCommentsBefore)
                        m_keepCommentsBefore = lineEnd;
                    break;
                }
        Copy(end - m_pos);
        m_lineScanned = m_len;
        EndOfSpecial(m_pos);
    }

    // One step of the output line's state at i; the index after it.
    int ScanOutputLine(int i) {
        const unsigned c = Out(i);
        if (c == kLF || c == kCR) {
            if (OutSpliceStartBefore(i) == i)
                m_lineState = kLineStart;
            return i + 1;
        }
        // A NUL is a blank to the compilers, which drop it.
        if (IsBlank(c) || c == 0)
            return i + 1;
        // A splice joins the line; a backslash of no splice is a token of its own.
        if (c == kBackslash && OutSpliceEnd(i) > i)
            return OutSpliceEnd(i);
        switch (m_lineState) {
        case kLineStart:
            if (c == '#' || (c == '%' && i + 1 < m_len && Out(i + 1) == ':')) {
                m_lineState = kLineName;
                return i + (c == '#' ? 1 : 2);
            }
            m_lineState = kLineOther;
            return i + 1;
        case kLineName: {
            const int end = OutWordEnd(i);
            if (OutWordIs(i, end, "include") || OutWordIs(i, end, "include_next") ||
                OutWordIs(i, end, "import"))
                m_lineState = kLineInclude;
            else if (OutWordIs(i, end, "if") || OutWordIs(i, end, "elif"))
                m_lineState = kLineCondition;
            else
                m_lineState = kLineOther;
            return end > i ? end : i + 1;
        }
        case kLineInclude:
            m_lineState = c == '<' ? kLineHeaderName : kLineOther;
            m_lineInCondition = false;
            return i + 1;
        case kLineCondition: {
            if (!IsWordChar(c))
                return i + 1;
            const int end = OutWordEnd(i);
            if (OutWordIs(i, end, "__has_include") || OutWordIs(i, end, "__has_include_next"))
                m_lineState = kLineHasInclude;
            return end;
        }
        case kLineHasInclude:
            m_lineState = c == '(' ? kLineHasIncludeParen : kLineCondition;
            return c == '(' ? i + 1 : i;
        case kLineHasIncludeParen:
            m_lineState = c == '<' ? kLineHeaderName : kLineCondition;
            m_lineInCondition = true;
            return c == '<' ? i + 1 : i;
        case kLineHeaderName:
        case kLineNamePieces:
            if (c == '>')
                m_lineState = m_lineInCondition ? kLineCondition : kLineOther;
            return i + 1;
        default:
            return i + 1;
        }
    }

    // The end of the line splice of the output at i; i when none starts there.
    int OutSpliceEnd(int i) const {
        if (Out(i) != kBackslash)
            return i;
        int j = i + 1;
        while (j < m_len && IsBlank(Out(j)))
            ++j;
        if (j == m_len || (Out(j) != kLF && Out(j) != kCR))
            return i;
        return j + (Out(j) == kCR && j + 1 < m_len && Out(j + 1) == kLF ? 2 : 1);
    }

    // Words of the output, also split by line splices.
    int OutWordEnd(int i) const {
        while (i < m_len) {
            if (IsWordChar(Out(i))) {
                ++i;
                continue;
            }
            const int end = OutSpliceEnd(i);
            if (end == i || end == m_len || !IsWordChar(Out(end)))
                break;
            i = end;
        }
        return i;
    }

    bool OutWordIs(int i, int end, const char* keyword) const {
        while (i < end) {
            const int after = OutSpliceEnd(i);
            if (after > i) {
                i = after;
                continue;
            }
            if (*keyword == 0 || Out(i) != static_cast<unsigned char>(*keyword))
                return false;
            ++i;
            ++keyword;
        }
        return *keyword == 0;
    }

    // The first '>' from i on on the same line, m_n when there is none, or kCanceled.
    VELLISK_RARE int GreaterOnLine(int i) {
        const int at = GreaterOrLineEnd(i);
        return at == kCanceled || at == m_n || U(at) == '>' ? at : m_n;
    }

    // The first '>' or line end (no splice's) from i on, m_n when there is neither,
    // or kCanceled.
    int GreaterOrLineEnd(int i) {
        for (; i < m_n; ++i) {
            i = Next<kGreaterStops>(i);
            if (i == kCanceled || i == m_n || U(i) == '>')
                return i;
            if (IsLineEnd(i) && !LineEndIsSplice(i))
                return i;
        }
        return m_n;
    }

    // A comment opener inside a header name is part of the name, which runs on to
    // the '>' at gt.
    VELLISK_RARE void CopyHeaderNameTo(int gt) {
        Copy(gt + 1 - m_pos);
        EndOfSpecial(m_pos);
    }

    // A slash in code: a comment opens when an asterisk or a slash follows it, also
    // across line splices, which then go with the comment.
    bool AtSlash() {
        bool blanks = m_pos < m_keepCommentsBefore;
        int next = m_pos + 1;
        if (next < m_n && U(next) == kBackslash)
            next = SkipSplices(next, &blanks);
        const unsigned c = At(next);
        if (c == kStar)
            return SkipBlockComment(next + 1, blanks);
        if (c == kSlash)
            return SkipLineComment(next + 1, blanks);
        Copy(1);
        return true;
    }

    // The comment's body starts at bodyStart, after an opener that may be split.
    // One whose opener or closer the compilers read differently stays as it is.
    // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
    bool SkipBlockComment(int bodyStart, bool unclear) {
        // A comment that starts its line, after blanks at most, stands where no header
        // name can be and after no token it could join: only its end is looked for.
        const bool lineStart = OutputLineIsBlankAtOpener();
        bool firstLine = !lineStart;
        bool headerNameSeen = false;
        int end = m_n;
        bool closed = false;
        for (int j = bodyStart; j < m_n; ++j) {
            j = firstLine ? Next<kCommentFirstLineStops>(j) : NextCommentEnd(j);
            if (j == kCanceled)
                return false;
            if (j == m_n)
                break;
            const unsigned c = U(j);
            if (c == '>') {
                firstLine = false;
                headerNameSeen = true;
                if (OutputEndsInHeaderName()) {
                    CopyHeaderNameTo(j);
                    return true;
                }
                continue;
            }
            if (c != kSlash) {
                firstLine = !(IsLineEnd(j) && !LineEndIsSplice(j));
                continue;
            }
            // Most comments close with the asterisk right before the slash.
            if (j - 1 >= bodyStart && U(j - 1) == kStar) {
                end = j + 1;
                closed = true;
                break;
            }
            bool blanks = false;
            int k = j - 1;
            for (int before; k >= bodyStart && (before = SpliceStartBefore(k, bodyStart, &blanks)) != k;)
                k = before;
            // The search starts after the opener, so its asterisk never closes the comment.
            if (k >= bodyStart && U(k) == kStar) {
                end = j + 1;
                closed = true;
                unclear = unclear || blanks;
                break;
            }
        }
        if (lineStart) {
            if (unclear) {
                CopyComment(end);
                return true;
            }
            m_pos = end;
            if (closed)
                EndOfSpecial(m_pos);
            return true;
        }
        const bool lineEndsAfter = closed && (At(end) == kLF || OnlyBlanksToLineEnd(end));
        if (closed && firstLine && !lineEndsAfter) {
            const int greater = GreaterOnLine(end);
            if (greater == kCanceled)
                return false;
            if (greater < m_n && OutputEndsInHeaderName()) {
                CopyHeaderNameTo(greater);
                return true;
            }
        }
        // A comment over lines inside a '<' that found no '>' on its line: gone, it
        // would bring the '<' and a '>' on its last line onto one line, one name.
        bool joinsHeaderName = false;
        if (closed && !firstLine && !headerNameSeen && OutputEndsInHeaderName()) {
            const int greater = GreaterOnLine(end);
            if (greater == kCanceled)
                return false;
            joinsHeaderName = greater < m_n;
        }
        if (unclear || joinsHeaderName || (lineEndsAfter && OutputEndsInBackslash())) {
            CopyComment(end);
            return true;
        }
        m_pos = end;
        if (closed) {
            EndOfSpecial(m_pos);
            // A line end after the comment keeps the tokens apart already.
            if (!lineEndsAfter && KeepsTokensApart())
                PutBlank();
        }
        return true;
    }

    bool OnlyBlanksToLineEnd(int i) {
        while (i < m_n && IsBlank(U(i)))
            ++i;
        return i < m_n && IsLineEnd(i);
    }

    // Something other than blanks follows the lone CR at cr on its line: the
    // compilers that take that CR for a line end read it as code.
    // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
    VELLISK_RARE bool CodeAfterLoneCR(int cr) {
        int i = cr + 1;
        if (i < m_loneCRChecked)
            return false;
        for (; i < m_n && !IsLineEnd(i); ++i)
            if (!IsSpace(U(i)))
                return true;
        m_loneCRChecked = i;
        return false;
    }

    // The line end stays: the pass copies it next. A backslash before a line end
    // splices the next line into the comment, as the compiler's first phase does.
    // The comment stays as it stands where the compilers would read it differently,
    // and where its removal would leave a backslash to splice its line end.
    // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
    bool SkipLineComment(int bodyStart, bool unclear) {
        // Right after a line feed no header name is open.
        const bool afterLF = m_len > 0 && Out(m_len - 1) == kLF;
        bool keep = unclear || (!afterLF && OutputEndsInBackslash());
        bool greaterSeen = afterLF && OutputLineIsBlankAtOpener();
        int lastTrail = -1;
        int j = bodyStart;
        int end = m_n;
        while (j < m_n) {
            const int at = NextInLineComment(j, greaterSeen);
            if (at == kCanceled)
                return false;
            if (at == m_n)
                break;
            if (U(at) == '>') {
                greaterSeen = true;
                if (OutputEndsInHeaderName()) {
                    CopyHeaderNameTo(at);
                    return true;
                }
                j = at + 1;
                continue;
            }
            if (IsLineEnd(at)) {
                // Most comments end in a character that splices nothing; before an
                // empty body stands the opener's slash.
                const unsigned last = U(at - 1);
                if (last != kBackslash && !IsBlank(last)) {
                    end = at;
                    break;
                }
                int k = at - 1;
                while (k >= bodyStart && IsBlank(U(k)))
                    --k;
                if (k < bodyStart || U(k) != kBackslash || k == lastTrail) {
                    end = at;
                    break;
                }
                keep = keep || k < at - 1;
                j = at + LineEndLength(at);
                continue;
            }
            if (U(at) == kCR) {
                keep = keep || CodeAfterLoneCR(at);
                j = at + 1;
                continue;
            }
            const int length = CharLength(at);
            if (length == 2)
                lastTrail = at + 1;
            j = at + length;
        }
        if (keep) {
            CopyComment(end);
            return true;
        }
        m_pos = end;
        if (end < m_n)
            EndOfSpecial(m_pos);
        return true;
    }

    // Inside a string or character literal: a backslash takes the character after it
    // (a line splice first), and an unspliced line end closes the literal, so a stray
    // quote never spreads past its line.
    bool StepInsideLiteral() {
        if (!CopyInsideLiteral())
            return false;
        if (m_pos == m_n) {
            m_quote = 0;
            EndHeaderNameBefore(m_n);
            return true;
        }
        const unsigned b = U(m_pos);
        if (b == m_quote) {
            Copy(1);
            m_quote = 0;
            EndOfSpecial(m_pos);
            // Inside a header name a quote opens no literal: <">"// is a name and a string.
            EndHeaderNameBefore(m_pos - 1);
        } else if (IsLineEnd(m_pos)) {
            m_quote = 0;
            EndOfSpecial(m_pos);
            EndHeaderNameBefore(m_pos);
        } else if (b == kBackslash) {
            int end = SpliceEnd(m_pos);
            if (end > m_pos) {
                Copy(end - m_pos);
                return true;
            }
            Copy(1);
            while (m_pos < m_n && (end = SpliceEnd(m_pos)) > m_pos)
                Copy(end - m_pos);
            // A line end reached through splices is no escaped character: it ends the
            // literal, as the compiler's later phases see it.
            if (m_pos < m_n && !IsLineEnd(m_pos))
                Copy(CharLength(m_pos));
        } else {
            Copy(CharLength(m_pos));
        }
        return true;
    }

    // A single quote inside a number such as 1'000 or 0x7FFF'FFFF separates digits.
    void OpenCharOrSeparator() {
        if (!IsDigitSeparator(m_pos))
            OpenLiteral(kSingleQuote);
        Copy(1);
    }

    void OpenLiteral(unsigned quote) {
        m_quote = quote;
        m_literalOpen = m_pos;
        m_literalOut = m_len;
    }

    // What looked like a literal, from its quote up to `to`, was none where that quote
    // stood in a header name, however it ended (its quote, its line end, the end of the
    // text): the name ran to the stretch's first '>' on the quote's line, and the pass
    // goes on after it.
    VELLISK_EVERY void EndHeaderNameBefore(int to) {
        const int greater = FirstGreater(m_literalOpen + 1, to);
        if (greater >= 0)
            EndHeaderNameOnLine(greater);
    }

    VELLISK_RARE void EndHeaderNameOnLine(int greater) {
        for (int k = m_literalOpen + 1; k < greater; ++k)
            if (IsLineEnd(k) && !LineEndIsSplice(k))
                return;
        EndHeaderNameInLiteral(greater);
    }

    VELLISK_RARE void EndHeaderNameInLiteral(int greater) {
        const int len = m_len;
        m_len = m_literalOut;
        const bool inName = OutputEndsInHeaderName();
        m_len = len;
        if (!inName)
            return;
        m_len = m_literalOut + (greater + 1 - m_literalOpen);
        m_pos = greater + 1;
        EndOfSpecial(m_pos);
    }

    // The first '>' in [from, to), or -1.
    int FirstGreater(int from, int to) const {
        // Every literal's body is looked at, and most are short: no library call.
        if (Units::kSize == 1) {
            // Most are shorter than a vector: one look at each 16 bytes, where the text has
            // them, and none byte by byte.
            for (; from < to && m_n - from >= 16; from += 16) {
                const int at = FindByteInShort(m_in, from, to - from < 16 ? to : from + 16, '>');
                if (at >= 0)
                    return at;
            }
            const int at = FindInSet<kGreaterOnlyStops>(m_in, from, to);
            return at < to ? at : -1;
        }
        for (; from < to; ++from)
            if (U(from) == '>')
                return from;
        return -1;
    }

    // Walks back over what can belong to one preprocessing number, then lexes that
    // stretch forward to see whether a number is still open at the quote. A quote
    // met on the way back can only be an earlier separator of the same number.
    bool IsDigitSeparator(int quote) {
        // Most quotes open a literal after a blank or a punctuator, which no number
        // ends in; a line end before the quote may end a splice.
        const unsigned before = quote > m_codeStart ? U(quote - 1) : 0;
        if (!IsWordChar(before) && before != '.' && before != kSingleQuote && !IsSign(before) &&
            before != kLF && before != kCR)
            return false;
        // Only an ASCII letter, digit or underscore goes on with a number after its
        // quote, as clang reads it: 9'$ is a 9 and a character literal.
        if (!IsIdentContinue(At(SkipSplices(quote + 1, nullptr))))
            return false;
        int start = quote;
        bool dollar = false;
        for (;;) {
            const int prev = BeforeSplices(start, m_codeStart);
            if (prev < m_codeStart)
                break;
            const unsigned c = U(prev);
            // An earlier separator of the same number; past a $, which may have ended
            // that number, the lexing forward from it decides.
            if (c == kSingleQuote) {
                if (!dollar)
                    return true;
                break;
            }
            dollar = dollar || c == '$';
            if (IsWordChar(c) || c == '.' || (c == kBackslash && UcnEnd(prev) > prev)) {
                start = prev;
                continue;
            }
            const int exponent = IsSign(c) ? BeforeSplices(prev, m_codeStart) : -1;
            if (exponent < m_codeStart || !IsExponent(U(exponent)))
                break;
            start = prev;
        }
        return NumberOpenAt(start, quote);
    }

    // Whether a preprocessing number is still open at to, lexing from from on. An
    // identifier takes $ and characters beyond ASCII, as the compilers' do.
    // A sign after p or P goes on with a hexadecimal number only, as clang reads it.
    VELLISK_RARE bool NumberOpenAt(int from, int to) {
        bool number = false;
        bool hex = false;
        unsigned prev = 0;
        for (int p = SkipSplices(from, nullptr); p < to; p = SkipSplices(p, nullptr)) {
            const unsigned c = U(p);
            const bool exponent = prev == 'e' || prev == 'E' || (hex && (prev == 'p' || prev == 'P'));
            // A $ belongs to identifiers, not to numbers.
            if (number && ((IsWordChar(c) && c != '$') || c == '.' || (IsSign(c) && exponent))) {
                prev = c;
                ++p;
                continue;
            }
            // A universal character name goes on with a number too: 1\u00e1'x is one.
            if (number && UcnEnd(p) > p) {
                prev = 0;
                p = UcnEnd(p);
                continue;
            }
            const unsigned next = At(SkipSplices(p + 1, nullptr));
            number = IsDigit(c) || (c == '.' && IsDigit(next));
            hex = c == '0' && (next == 'x' || next == 'X');
            if (!number && IsWordChar(c)) {
                for (; p < to && IsWordChar(U(p)); p = SkipSplices(p + 1, nullptr))
                    prev = U(p);
                continue;
            }
            prev = c;
            ++p;
        }
        return number;
    }

    // The end of the universal character name \uXXXX or \UXXXXXXXX at i; i when none
    // starts there.
    int UcnEnd(int i) const {
        if (U(i) != kBackslash || i + 1 >= m_n || (U(i + 1) != 'u' && U(i + 1) != 'U'))
            return i;
        const int digits = U(i + 1) == 'u' ? 4 : 8;
        if (m_n - (i + 2) < digits)
            return i;
        for (int k = i + 2; k < i + 2 + digits; ++k)
            if (!IsHexDigit(U(k)))
                return i;
        return i + 2 + digits;
    }

    // The last index before i that is no part of a line splice, not looking below
    // floor; below floor when there is none.
    int BeforeSplices(int i, int floor) {
        int k = i - 1;
        for (int before; k >= floor && (before = SpliceStartBefore(k, floor, nullptr)) != k;)
            k = before;
        return k;
    }

    bool OpenString() {
        if (!StartsRawString(m_pos)) {
            OpenLiteral(kDoubleQuote);
            Copy(1);
            return true;
        }
        const int end = RawDelimiterEnd(m_pos);
        if (end < m_n && U(end) == '(')
            return CopyRawString(end - m_pos - 1);
        // A comment gone from the stretch the compiler read as a delimiter could make
        // it a valid one: the comments that start there stay.
        m_keepCommentsBefore = end + 1;
        return CopyToNextQuote();
    }

    // A raw string prefix without a valid delimiter: the compiler takes everything up
    // to the next double quote, on any line, for one token, and goes on after it.
    VELLISK_RARE bool CopyToNextQuote() {
        const int quote = Next<kQuoteStops>(m_pos + 1);
        if (quote == kCanceled)
            return false;
        m_literalOpen = m_pos;
        m_literalOut = m_len;
        Copy((quote < m_n ? quote + 1 : m_n) - m_pos);
        EndOfSpecial(m_pos);
        EndHeaderNameBefore(m_pos);
        return true;
    }

    // R, LR, uR, UR or u8R right before the quote, also across line splices, at the
    // start of a token. Right after a literal it starts one still: the compiler takes
    // only a suffix that starts with an underscore. After a digit separator it is part
    // of the number.
    bool StartsRawString(int quote) {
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
    int RawDelimiterEnd(int quote) const {
        int end = quote + 1;
        while (end < m_n && end - quote - 1 < kMaxRawDelimiter && IsRawDelimiterChar(U(end)))
            ++end;
        return end;
    }

    bool RawDelimiterAt(int j, int delimiter) const {
        if (j + delimiter + 1 >= m_n || U(j + delimiter + 1) != kDoubleQuote)
            return false;
        for (int k = 0; k < delimiter; ++k)
            if (U(j + 1 + k) != U(m_pos + 1 + k))
                return false;
        return true;
    }

    // Copied unchanged up to )delimiter" or, without one, to the end of the input.
    VELLISK_RARE bool CopyRawString(int delimiter) {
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
        Copy(end - m_pos);
        EndOfSpecial(m_pos);
        // A '>' before the raw string's first line end ends a header name its quote
        // stood in.
        EndHeaderNameBefore(end);
        return true;
    }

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

// The units after the mark, written back after the same mark.
template <class Units>
int StripUtf16(const unsigned char* in, int n, unsigned char* out, const CancelPoll& poll) {
    // An odd length is no UTF-16 text: it stays as it is.
    if (n % 2 != 0)
        return 0;
    out[0] = in[0];
    out[1] = in[1];
    const int units = (n - 2) / 2;
    const int result = units > 0 ? Scanner<Units>(in + 2, units, out + 2, poll, nullptr).Run() : 0;
    if (result <= 0)
        return result;
    return 2 + 2 * result;
}

} // namespace

VELLISK_ENTRY int StripCommentsCore(const unsigned char* in, int n, unsigned char* out,
                                    const CancelPoll& poll, const LeadByteTable* leadBytes) {
    if (!in || !out || n <= 0)
        return 0;
    if (StartsWithUtf16Mark(in, n))
        return in[0] == 0xFE ? StripUtf16<Utf16Units<true>>(in, n, out, poll)
                             : StripUtf16<Utf16Units<false>>(in, n, out, poll);
    return Scanner<ByteUnits>(in, n, out, poll, leadBytes).Run();
}

VELLISK_ENTRY bool StartsWithUtf16Mark(const unsigned char* in, int n) {
    return n >= 2 && ((in[0] == 0xFF && in[1] == 0xFE) || (in[0] == 0xFE && in[1] == 0xFF));
}

VELLISK_ENTRY bool IsValidUtf8(const unsigned char* in, int n) {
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
