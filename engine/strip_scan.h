#pragma once

// The search at the heart of the fast pass: the first byte of a range that is one
// of up to four values, or that has its top bit set. SSE2 where the target has it
// (every i686 build of the program, and x86-64), else a plain byte loop. No platform
// headers, and nothing is read at or beyond the end of the range.

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VELLISK_SCAN_SSE2 1
#include <emmintrin.h>
#endif

// The bytes one state of the pass stops at. Unused places repeat a used value; the
// search is quickest when d repeats c (or all four are one value).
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

#ifdef VELLISK_SCAN_SSE2
// The byte in every lane. Through a 32-bit multiple, not a byte store to memory:
// i686 compilers store the byte and load it wider, which stalls every search's start.
inline __m128i Broadcast(unsigned char byte) {
    return _mm_set1_epi32(static_cast<int>(byte * 0x01010101u));
}

// The bytes of v that are in the set, as a 16-bit mask. A set of one value, or of
// three with the fourth a repeat, takes fewer compares.
template <bool kHigh, int kValues> inline int HitMask(__m128i v, __m128i a, __m128i b, __m128i c, __m128i d) {
    __m128i hit = _mm_cmpeq_epi8(v, a);
    if (kValues >= 3)
        hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, b), _mm_cmpeq_epi8(v, c)));
    if (kValues == 4)
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, d));
    return _mm_movemask_epi8(kHigh ? _mm_or_si128(hit, v) : hit);
}

// The vector part of the search: 32 bytes a step while they last, then 16. Returns
// the hit, or where the bytes left are too few for a vector.
template <bool kCopy, bool kHigh, int kValues>
inline int ScanVectors(const unsigned char* in, int from, int to, const ScanSet& set, unsigned char* out,
                       int start, bool* found) {
    const __m128i a = Broadcast(set.a), b = Broadcast(set.b), c = Broadcast(set.c), d = Broadcast(set.d);
    *found = true;
    while (to - from >= 32) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from + 16));
        // Stored whole before the test: the bytes past a hit are overwritten later.
        if (kCopy) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (from - start)), v0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (from - start) + 16), v1);
        }
        const int mask =
            HitMask<kHigh, kValues>(v0, a, b, c, d) | (HitMask<kHigh, kValues>(v1, a, b, c, d) << 16);
        if (mask)
            return from + LowestSetBit(static_cast<unsigned int>(mask));
        from += 32;
    }
    if (to - from >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from));
        if (kCopy)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (from - start)), v);
        const int mask = HitMask<kHigh, kValues>(v, a, b, c, d);
        if (mask)
            return from + LowestSetBit(static_cast<unsigned int>(mask));
        from += 16;
    }
    *found = false;
    return from;
}
#endif

// The search for both uses: with kCopy it also copies in[from, hit) to
// out[0, hit - from) on the way, and may write scratch bytes past that, but never at
// or past out[to - from]. One body, made twice by the compiler, so that the search
// alone does no copying work.
template <bool kCopy>
inline int ScanRun(const unsigned char* in, int from, int to, const ScanSet& set, unsigned char* out) {
    const int start = from;
#ifdef VELLISK_SCAN_SSE2
    bool found = false;
    // Fewer compares where the set's last places repeat: one value, or three.
    if (set.high)
        from = ScanVectors<kCopy, true, 4>(in, from, to, set, out, start, &found);
    else if (set.c != set.d)
        from = ScanVectors<kCopy, false, 4>(in, from, to, set, out, start, &found);
    else if (set.a == set.c && set.b == set.c)
        from = ScanVectors<kCopy, false, 1>(in, from, to, set, out, start, &found);
    else
        from = ScanVectors<kCopy, false, 3>(in, from, to, set, out, start, &found);
    if (found)
        return from;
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
