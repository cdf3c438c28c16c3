#include "strip_core.h"

namespace {

const unsigned char kSlash = '/';
const unsigned char kStar = '*';
const unsigned char kBackslash = '\\';
const unsigned char kCR = '\r';
const unsigned char kLF = '\n';

bool IsQuote(unsigned char b) { return b == '"' || b == '\''; }

class Scanner {
public:
    Scanner(const unsigned char* in, int n, unsigned char* out, const CancelPoll& poll)
        : m_in(in), m_n(n), m_out(out), m_poll(poll) {}

    int Run() {
        while (m_pos < m_n) {
            if (Canceled())
                return -1;
            const unsigned char b = m_in[m_pos];
            if (m_quote) {
                if (!CopyInsideLiteral(b))
                    return -1;
            } else if (IsQuote(b)) {
                m_quote = b;
                Copy();
            } else if (b == kSlash && At(m_pos + 1) == kStar) {
                if (!SkipBlockComment())
                    return -1;
            } else if (b == kSlash && At(m_pos + 1) == kSlash) {
                if (!SkipLineComment())
                    return -1;
            } else {
                Copy();
            }
        }
        return m_len;
    }

private:
    bool Canceled() { return m_poll.canceled && m_poll.canceled(m_poll.context); }
    unsigned char At(int i) const { return i < m_n ? m_in[i] : 0; }
    void Copy() { m_out[m_len++] = m_in[m_pos++]; }

    // A backslash takes the byte after it along, so an escaped quote does not end the literal.
    bool CopyInsideLiteral(unsigned char b) {
        if (b == m_quote) {
            m_quote = 0;
        } else if (b == kBackslash && m_pos + 1 < m_n) {
            Copy();
            if (Canceled())
                return false;
        }
        Copy();
        return true;
    }

    // The search starts after the opener, so its asterisk never closes the comment.
    bool SkipBlockComment() {
        for (int j = m_pos + 2; j < m_n; ++j) {
            if (Canceled())
                return false;
            if (m_in[j] == kStar && At(j + 1) == kSlash) {
                m_pos = j + 2;
                return true;
            }
        }
        m_pos = m_n;
        return true;
    }

    // The line end stays: the pass copies it next. A CR alone belongs to the comment.
    bool SkipLineComment() {
        for (int j = m_pos + 2; j < m_n; ++j) {
            if (Canceled())
                return false;
            if (m_in[j] == kLF || (m_in[j] == kCR && At(j + 1) == kLF)) {
                m_pos = j;
                return true;
            }
        }
        m_pos = m_n;
        return true;
    }

    const unsigned char* m_in;
    const int m_n;
    unsigned char* m_out;
    const CancelPoll& m_poll;
    int m_pos = 0;
    int m_len = 0;
    unsigned char m_quote = 0;
};

} // namespace

int StripCommentsCore(const unsigned char* in, int n, unsigned char* out, const CancelPoll& poll) {
    if (!in || !out || n <= 0)
        return 0;
    return Scanner(in, n, out, poll).Run();
}
