#include "strip_comments.h"

#include "progress/progress_dlg.h"
#include "core/strip_core.h"

#include <windows.h>

namespace {

bool ProgressCanceled(void* context) {
    return PollCanceled(static_cast<CProgressDlg*>(context));
}

// False for a single-byte code page, whose table then stays empty.
bool MakeLeadByteTable(unsigned int codePage, LeadByteTable& table) {
    bool any = false;
    for (int b = 0; b < 256; ++b) {
        table[b] = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(b)) ? 1 : 0;
        any = any || table[b] != 0;
    }
    return any;
}

struct CodePageTable {
    bool made = false;
    unsigned int codePage = 0;
    bool doubleByte = false;
    LeadByteTable leadBytes;
};

// The table of the code page last asked for. Making it costs 256 calls, as much as
// stripping a small header, and a run asks for the same code page every time. Like
// the slimming buffers, it serves the one thread that slims.
const CodePageTable& TableOf(unsigned int codePage) {
    static CodePageTable table;
    if (!table.made || table.codePage != codePage) {
        table.doubleByte = MakeLeadByteTable(codePage, table.leadBytes);
        table.codePage = codePage;
        table.made = true;
    }
    return table;
}

} // namespace

int StripCommentsInCodePage(const unsigned char* input, int n, unsigned char* output, CProgressDlg* progress,
                            unsigned int codePage, unsigned rareShapes) {
    const CancelPoll poll = {&ProgressCanceled, progress};
    const CodePageTable& table = TableOf(codePage);
    // UTF-16 text has no lead bytes, and no need of the UTF-8 test.
    const bool doubleByte = table.doubleByte && !StartsWithUtf16Mark(input, n) && !IsValidUtf8(input, n);
    return StripCommentsCore(input, n, output, poll, doubleByte ? &table.leadBytes : nullptr, rareShapes);
}

bool PadWithBlanksInCodePage(const unsigned char* input, int n, unsigned char* output, int outLen,
                             unsigned int codePage) {
    if (outLen < 0 || outLen > n)
        return false;
    if (StartsWithUtf16Mark(input, n)) {
        // A slimmed UTF-16 text is its mark and whole units, as is the file.
        if ((n - outLen) % 2 != 0)
            return false;
        const bool bigEndian = input[0] == 0xFE;
        for (int i = outLen; i < n; i += 2) {
            output[i] = bigEndian ? 0 : ' ';
            output[i + 1] = bigEndian ? ' ' : 0;
        }
        return true;
    }
    const CodePageTable& table = TableOf(codePage);
    if (table.doubleByte && outLen > 0 && table.leadBytes[output[outLen - 1]]) {
        // Every byte that does not open a character ends one, so the run of lead
        // bytes before the end pairs up from its start: an odd run ends in a first byte.
        int run = 0;
        while (run < outLen && table.leadBytes[output[outLen - 1 - run]])
            ++run;
        if (run % 2 != 0 && !IsValidUtf8(input, n))
            return false;
    }
    for (int i = outLen; i < n; ++i)
        output[i] = ' ';
    return true;
}

bool PadWithBlanks(const unsigned char* input, int n, unsigned char* output, int outLen) {
    return PadWithBlanksInCodePage(input, n, output, outLen, GetACP());
}

int StripComments(const unsigned char* input, int n, unsigned char* output, CProgressDlg* progress,
                  unsigned rareShapes) {
    return StripCommentsInCodePage(input, n, output, progress, GetACP(), rareShapes);
}
