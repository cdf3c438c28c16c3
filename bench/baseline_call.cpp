// The call into the earlier pass of baseline_core.cpp, through that commit's own
// declarations (VELLISK_BASELINE_HEADER, its strip_core.h, whose includes the include
// path finds in that commit's tree).
#include "baseline_core.h"

namespace baseline {
#include VELLISK_BASELINE_HEADER
} // namespace baseline

int BaselineStripCommentsCore(const unsigned char* in, int n, unsigned char* out, bool (*canceled)(void*),
                              void* context) {
    const baseline::CancelPoll poll = {canceled, context};
    // No code page: the commits before the table's argument take the same four.
    return baseline::StripCommentsCore(in, n, out, poll);
}
