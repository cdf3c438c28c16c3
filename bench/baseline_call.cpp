// The call into the earlier pass of baseline_core.cpp, through that commit's own
// declarations (VELLISK_BASELINE_HEADER, its engine/strip_core.h).
#include "bench/baseline_core.h"

namespace baseline {
#include VELLISK_BASELINE_HEADER
} // namespace baseline

int BaselineStripCommentsCore(const unsigned char* in, int n, unsigned char* out, bool (*canceled)(void*),
                              void* context) {
    const baseline::CancelPoll poll = {canceled, context};
    return baseline::StripCommentsCore(in, n, out, poll, nullptr);
}
