#include "strip_comments.h"

#include "progress/progress_dlg.h"
#include "strip_core.h"

namespace {

bool ProgressCanceled(void* context) { return PollCanceled(static_cast<CProgressDlg*>(context)); }

} // namespace

int StripComments(const unsigned char* input, int n, unsigned char* output, CProgressDlg* progress) {
    const CancelPoll poll = {&ProgressCanceled, progress};
    return StripCommentsCore(input, n, output, poll);
}
