#pragma once

// The search at the heart of the fast pass: the first byte of a range that is one
// of up to four values, or that has its top bit set. SSE2 where the target has it
// (every i686 build of the program, and x86-64), else a plain byte loop. No platform
// headers, and nothing is read at or beyond the end of the range.

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VELLISK_SCAN_SSE2 1
#include <emmintrin.h>
#endif

// The bytes one state of the pass stops at. Unused places repeat a used value.
struct ScanSet {
    unsigned char a, b, c, d;
    bool high; // also every byte from 0x80 up
};

inline bool InScanSet(unsigned char x, const ScanSet& set) {
    return x == set.a || x == set.b || x == set.c || x == set.d || (set.high && x >= 0x80);
}

// Index of the lowest set bit of a nonzero mask, without compiler extensions.
inline int LowestSetBit(unsigned int mask) {
    static const unsigned char kDeBruijn[32] = {0,  1,  28, 2,  29, 14, 24, 3, 30, 22, 20, 15, 25, 17, 4,  8,
                                                31, 27, 13, 23, 21, 19, 16, 7, 26, 12, 18, 6,  11, 5,  10, 9};
    return kDeBruijn[((mask & (0u - mask)) * 0x077CB531u) >> 27];
}

// The search for both uses: with kCopy it also copies in[from, hit) to
// out[0, hit - from) on the way, and may write scratch bytes past that, but never at
// or past out[to - from]. One body, made twice by the compiler, so that the search
// alone does no copying work.
template <bool kCopy>
inline int ScanRun(const unsigned char* in, int from, int to, const ScanSet& set, unsigned char* out) {
    const int start = from;
#ifdef VELLISK_SCAN_SSE2
    const __m128i a = _mm_set1_epi8(static_cast<char>(set.a));
    const __m128i b = _mm_set1_epi8(static_cast<char>(set.b));
    const __m128i c = _mm_set1_epi8(static_cast<char>(set.c));
    const __m128i d = _mm_set1_epi8(static_cast<char>(set.d));
    const int high = set.high ? 0xFFFF : 0;
    while (to - from >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from));
        // Stored whole before the test: the bytes past a hit are overwritten later.
        if (kCopy)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (from - start)), v);
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, c), _mm_cmpeq_epi8(v, d)));
        const int mask = _mm_movemask_epi8(hit) | (_mm_movemask_epi8(v) & high);
        if (mask)
            return from + LowestSetBit(static_cast<unsigned int>(mask));
        from += 16;
    }
#endif
    while (from < to && !InScanSet(in[from], set)) {
        if (kCopy)
            out[from - start] = in[from];
        ++from;
    }
    return from;
}

// The first index in [from, to) whose byte is in the set; to when there is none.
inline int FindInScanSet(const unsigned char* in, int from, int to, const ScanSet& set) {
    return ScanRun<false>(in, from, to, set, nullptr);
}

// As FindInScanSet, and copies in[from, hit) to out[0, hit - from) on the way. It may
// also write scratch bytes past that, but never at or past out[to - from].
inline int CopyUntilInScanSet(const unsigned char* in, int from, int to, const ScanSet& set,
                              unsigned char* out) {
    return ScanRun<true>(in, from, to, set, out);
}
