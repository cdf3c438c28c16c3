#include "source_text.h"

#include "strip_core.h"
#include "strip_scan.h"

#include <cstring>

namespace {

#ifdef VELLISK_SCAN_SSE2
// 64 bytes a step: every file that opens is looked at whole, and the library's
// memchr under Wine takes a third of the pass's own time for it.
bool HoldsZeroByte(const unsigned char* in, int n) {
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 48));
        const __m128i least = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(least, zero)) != 0)
            return true;
    }
    return std::memchr(in + i, 0, static_cast<size_t>(n - i)) != nullptr;
}

// The 16-bit units of in[0..n), n even, that are zero.
bool HoldsZeroUnit(const unsigned char* in, int n) {
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
        if (_mm_movemask_epi8(hits) != 0)
            return true;
    }
    for (; i + 1 < n; i += 2)
        if ((in[i] | in[i + 1]) == 0)
            return true;
    return false;
}
#else
bool HoldsZeroByte(const unsigned char* in, int n) {
    return std::memchr(in, 0, static_cast<size_t>(n)) != nullptr;
}

bool HoldsZeroUnit(const unsigned char* in, int n) {
    for (int i = 0; i + 1 < n; i += 2)
        if ((in[i] | in[i + 1]) == 0)
            return true;
    return false;
}
#endif

} // namespace

bool IsSourceText(const unsigned char* in, int n) {
    if (!in || n <= 0)
        return true;
    // A file without a zero byte is the common case and is looked at once. UTF-16
    // text holds one in every ASCII character, so its units are looked at next.
    if (!HoldsZeroByte(in, n))
        return true;
    // A mark and an odd length is no UTF-16 text either: read as bytes, its NUL
    // says it is no source.
    if (StartsWithUtf16Mark(in, n) && n % 2 == 0)
        return !HoldsZeroUnit(in + 2, n - 2);
    return false;
}
