#include "strip_comments.h"

#include "progress/progress_dlg.h"
#include "strip_core.h"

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

} // namespace

int StripCommentsInCodePage(const unsigned char* input, int n, unsigned char* output, CProgressDlg* progress,
                            unsigned int codePage) {
    const CancelPoll poll = {&ProgressCanceled, progress};
    LeadByteTable leadBytes;
    const bool doubleByte = MakeLeadByteTable(codePage, leadBytes) && !IsValidUtf8(input, n);
    return StripCommentsCore(input, n, output, poll, doubleByte ? &leadBytes : nullptr);
}

int StripComments(const unsigned char* input, int n, unsigned char* output, CProgressDlg* progress) {
    return StripCommentsInCodePage(input, n, output, progress, GetACP());
}
