// libFuzzer target for the pure transform, built natively with the sanitizers.
// The first byte picks how the rest is scanned: byte by byte or as code page 932,
// and whether a cancel arrives after some polls. Whatever the bytes, the transform
// must stay inside its buffers, return -1 only for a cancel, and write a
// subsequence of its input.
#include "engine/strip_core.h"
#include "tests/support/shift_jis.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct CancelAfter {
    int polls = 0;
    int limit = 0;
    static bool Canceled(void* context) {
        auto* self = static_cast<CancelAfter*>(context);
        return ++self->polls > self->limit;
    }
};

bool IsSubsequence(const unsigned char* out, int outLen, const unsigned char* in, int n) {
    int j = 0;
    for (int i = 0; i < n && j < outLen; ++i)
        if (in[i] == out[j])
            ++j;
    return j == outLen;
}

int Strip(const unsigned char* in, int n, unsigned char* out, const CancelPoll& poll,
          const LeadByteTable* leadBytes) {
    const int result = StripCommentsCore(in, n, out, poll, leadBytes);
    if (result < -1 || result > n)
        std::abort();
    return result;
}

bool HasHighBytes(const unsigned char* in, int n) {
    for (int i = 0; i < n; ++i)
        if (in[i] >= 0x80)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20)
        return 0;
    const uint8_t mode = data[0];
    const int n = static_cast<int>(size - 1);
    // Buffers of exactly n bytes, so that AddressSanitizer sees any access past them.
    std::unique_ptr<unsigned char[]> in(new unsigned char[n > 0 ? n : 1]);
    std::unique_ptr<unsigned char[]> out(new unsigned char[n > 0 ? n : 1]);
    std::unique_ptr<unsigned char[]> again(new unsigned char[n > 0 ? n : 1]);
    std::memcpy(in.get(), data + 1, static_cast<size_t>(n));
    const LeadByteTable* leadBytes = (mode & 1) ? &ShiftJisLeadBytes() : nullptr;

    const CancelPoll none = {nullptr, nullptr};
    const int result = Strip(in.get(), n, out.get(), none, leadBytes);
    if (result < 0 || !IsSubsequence(out.get(), result, in.get(), n))
        std::abort();
    // Without a slash there is no comment, so nothing may go.
    if (std::memchr(in.get(), '/', static_cast<size_t>(n)) == nullptr &&
        (result != n || std::memcmp(in.get(), out.get(), static_cast<size_t>(n)) != 0))
        std::abort();

    // A cancel ends the pass with -1; a poll that never cancels changes nothing.
    if (mode & 2) {
        CancelAfter cancel;
        cancel.limit = (mode >> 2) * 7;
        const CancelPoll poll = {&CancelAfter::Canceled, &cancel};
        const int canceled = Strip(in.get(), n, again.get(), poll, leadBytes);
        if (canceled != -1 &&
            (canceled != result || std::memcmp(out.get(), again.get(), static_cast<size_t>(result))))
            std::abort();
    }
    // The lead-byte table matters only where bytes of 0x80 and up are.
    if (leadBytes && !HasHighBytes(in.get(), n)) {
        const int plain = Strip(in.get(), n, again.get(), none, nullptr);
        if (plain != result || std::memcmp(out.get(), again.get(), static_cast<size_t>(result)) != 0)
            std::abort();
    }
    return 0;
}
