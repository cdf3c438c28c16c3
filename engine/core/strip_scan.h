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

// Index of the highest set bit of a nonzero mask: the bits below it filled in, the
// highest alone is what remains of one more than their half.
inline int HighestSetBit(unsigned int mask) {
    mask |= mask >> 1;
    mask |= mask >> 2;
    mask |= mask >> 4;
    mask |= mask >> 8;
    mask |= mask >> 16;
    return LowestSetBit((mask >> 1) + 1);
}

#ifdef VELLISK_SCAN_SSE2
// The byte in every lane. Through a 32-bit multiple, not a byte store to memory:
// i686 compilers store the byte and load it wider, which stalls every search's start.
inline __m128i Broadcast(unsigned char byte) {
    return _mm_set1_epi32(static_cast<int>(byte * 0x01010101u));
}

// The bytes of v that are in the set, as a lane mask (top bit of each lane). A set
// of one value, or of three with the fourth a repeat, takes fewer compares; so does
// one of three whose form is paired (below), where a is the lone value, b the pair's
// OR and c the bit they differ in.
template <bool kHigh, int kValues, bool kPaired>
inline __m128i Hits(__m128i v, __m128i a, __m128i b, __m128i c, __m128i d) {
    __m128i hit = _mm_cmpeq_epi8(v, a);
    if (kPaired)
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_or_si128(v, c), b));
    else if (kValues >= 3)
        hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, b), _mm_cmpeq_epi8(v, c)));
    if (kValues == 4)
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, d));
    return kHigh ? _mm_or_si128(hit, v) : hit;
}

// The vector part of the search: 32 bytes a step while they last, then 16. Returns
// the hit, or where the bytes left are too few for a vector.
template <bool kCopy, bool kHigh, int kValues, bool kPaired>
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
        const int mask = _mm_movemask_epi8(Hits<kHigh, kValues, kPaired>(v0, a, b, c, d)) |
                         (_mm_movemask_epi8(Hits<kHigh, kValues, kPaired>(v1, a, b, c, d)) << 16);
        if (mask)
            return from + LowestSetBit(static_cast<unsigned int>(mask));
        from += 32;
    }
    if (to - from >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from));
        if (kCopy)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (from - start)), v);
        const int mask = _mm_movemask_epi8(Hits<kHigh, kValues, kPaired>(v, a, b, c, d));
        if (mask)
            return from + LowestSetBit(static_cast<unsigned int>(mask));
        from += 16;
    }
    *found = false;
    return from;
}
#endif

// How many values the search compares for a set: one, three when the fourth repeats
// the third, else four.
constexpr int ScanValues(const ScanSet& set) {
    return set.c != set.d ? 4 : (set.a == set.c && set.b == set.c ? 1 : 3);
}

constexpr bool IsOneBit(unsigned int x) {
    return x != 0 && (x & (x - 1)) == 0;
}

// Three values of which two differ in a single bit, as the code's slash and single
// quote do: with that bit set, a byte equals the pair's OR exactly when it is one of
// the two, so one compare finds both, and the search's busiest loop does less.
constexpr bool IsPaired(const ScanSet& set) {
    return ScanValues(set) == 3 &&
           (IsOneBit(set.a ^ set.b) || IsOneBit(set.a ^ set.c) || IsOneBit(set.b ^ set.c));
}

// A paired set as its search takes it: the lone value, the pair's OR, their bit.
constexpr ScanSet PairedForm(unsigned char lone, unsigned char x, unsigned char y, bool high) {
    return ScanSet{lone, static_cast<unsigned char>(x | y), static_cast<unsigned char>(x ^ y),
                   static_cast<unsigned char>(x ^ y), high};
}
constexpr ScanSet SearchForm(const ScanSet& set) {
    return !IsPaired(set)            ? set
           : IsOneBit(set.b ^ set.c) ? PairedForm(set.a, set.b, set.c, set.high)
           : IsOneBit(set.a ^ set.c) ? PairedForm(set.b, set.a, set.c, set.high)
                                     : PairedForm(set.c, set.a, set.b, set.high);
}

// The search for both uses, for a set known when the program is built: with kCopy it
// also copies in[from, hit) to out[0, hit - from) on the way, and may write scratch
// bytes past that, but never at or past out[to - from]. One body, made for each set
// and use by the compiler, so that a search that starts often does no set-up work.
template <bool kCopy, const ScanSet& kSet>
inline int ScanRunFor(const unsigned char* in, int from, int to, unsigned char* out) {
    const int start = from;
#ifdef VELLISK_SCAN_SSE2
    bool found = false;
    static constexpr ScanSet kForm = SearchForm(kSet);
    from = ScanVectors<kCopy, kSet.high, ScanValues(kSet), IsPaired(kSet)>(in, from, to, kForm, out, start,
                                                                           &found);
    if (found)
        return from;
#endif
    while (from < to && !InScanSet(in[from], kSet)) {
        if (kCopy)
            out[from - start] = in[from];
        ++from;
    }
    return from;
}

#ifdef VELLISK_SCAN_SSE2
// The lanes of v that hold no blank (space, tab, vertical tab, form feed), as a mask.
inline unsigned int NonBlanks(__m128i v) {
    const __m128i blank =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, Broadcast(' ')), _mm_cmpeq_epi8(v, Broadcast('\t'))),
                     _mm_or_si128(_mm_cmpeq_epi8(v, Broadcast('\v')), _mm_cmpeq_epi8(v, Broadcast('\f'))));
    return ~static_cast<unsigned int>(_mm_movemask_epi8(blank)) & 0xFFFFu;
}
#endif

// What the last byte of in[to - 16, to) that is no blank (space, tab, vertical tab,
// form feed) is: x or y, another, or not told by the 16 bytes (all blanks, or fewer
// than 16 bytes). Disjoint masks of those two and of the other non-blanks: one of the
// two is last exactly when its mask is the greater number.
enum LastNonBlank { kLastIsOther, kLastIsEither, kLastNotTold };
inline LastNonBlank LookAtLastNonBlank(const unsigned char* in, int to, unsigned char x, unsigned char y) {
#ifdef VELLISK_SCAN_SSE2
    if (to < 16)
        return kLastNotTold;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + to - 16));
    const unsigned int other = NonBlanks(v);
    if (other == 0)
        return kLastNotTold;
    const unsigned int hit = static_cast<unsigned int>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, Broadcast(x)), _mm_cmpeq_epi8(v, Broadcast(y)))));
    return hit > (other & ~hit) ? kLastIsEither : kLastIsOther;
#else
    (void)in;
    (void)to;
    (void)x;
    (void)y;
    return kLastNotTold;
#endif
}

// The index of the last byte of in[to - 16, to) that is x or y, or -1 when the 16
// bytes do not tell (neither is there, or fewer than 16 bytes).
inline int LastOfEither(const unsigned char* in, int to, unsigned char x, unsigned char y) {
#ifdef VELLISK_SCAN_SSE2
    if (to < 16)
        return -1;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + to - 16));
    const unsigned int hits = static_cast<unsigned int>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, Broadcast(x)), _mm_cmpeq_epi8(v, Broadcast(y)))));
    return hits ? to - 16 + HighestSetBit(hits) : -1;
#else
    (void)in;
    (void)to;
    (void)x;
    (void)y;
    return -1;
#endif
}

// The first index in [from, to) whose byte is the given one, -1 when there is none,
// for a range of 0 to 16 bytes with 16 bytes readable at from: one look, no loop.
inline int FindByteInShort(const unsigned char* in, int from, int to, unsigned char byte) {
#ifdef VELLISK_SCAN_SSE2
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from));
    const unsigned int mask =
        static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, Broadcast(byte)))) &
        ((1u << (to - from)) - 1u);
    return mask ? from + LowestSetBit(mask) : -1;
#else
    for (; from < to; ++from)
        if (in[from] == byte)
            return from;
    return -1;
#endif
}

// The first index in [from, to) whose byte is in the set; to when there is none.
template <const ScanSet& kSet> inline int FindInSet(const unsigned char* in, int from, int to) {
    return ScanRunFor<false, kSet>(in, from, to, nullptr);
}

// As FindInSet, and copies in[from, hit) to out[0, hit - from) on the way. It may
// also write scratch bytes past that, but never at or past out[to - from].
template <const ScanSet& kSet>
inline int CopyUntilInSet(const unsigned char* in, int from, int to, unsigned char* out) {
    return ScanRunFor<true, kSet>(in, from, to, out);
}

// The same searches for a set known only at run time.
inline int FindInScanSet(const unsigned char* in, int from, int to, const ScanSet& set) {
#ifdef VELLISK_SCAN_SSE2
    bool found = false;
    int at = from;
    if (set.high)
        at = ScanVectors<false, true, 4, false>(in, from, to, set, nullptr, from, &found);
    else
        at = ScanVectors<false, false, 4, false>(in, from, to, set, nullptr, from, &found);
    if (found)
        return at;
    from = at;
#endif
    while (from < to && !InScanSet(in[from], set))
        ++from;
    return from;
}

// The last index in [from, to) whose byte is a or b; from - 1 when there is none.
// Looks backwards, 16 bytes a step: the start of a line. May read the 16 bytes
// before to, below from, where to is 16 or more.
inline int FindLastOfTwo(const unsigned char* in, int from, int to, unsigned char a, unsigned char b) {
#ifdef VELLISK_SCAN_SSE2
    const __m128i va = Broadcast(a), vb = Broadcast(b);
    while (to - from >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + to - 16));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
        if (mask)
            return to - 16 + HighestSetBit(static_cast<unsigned int>(mask));
        to -= 16;
    }
    // The bytes left, fewer than 16, in one more look where 16 bytes end at to: the
    // lanes below from are masked off.
    if (to > from && to >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + to - 16));
        const unsigned int mask = static_cast<unsigned int>(_mm_movemask_epi8(
                                      _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)))) &
                                  (0xFFFFu << (16 - (to - from))) & 0xFFFFu;
        return mask ? to - 16 + HighestSetBit(mask) : from - 1;
    }
#endif
    while (to > from && in[to - 1] != a && in[to - 1] != b)
        --to;
    return to - 1;
}

// A unit before a slash where a comment may end: an asterisk, or a line feed or a
// carriage return that a splice may end.
inline bool MayCloseAfter(unsigned u) {
    return u == '*' || u == '\n' || u == '\r';
}

#ifdef VELLISK_SCAN_SSE2
// The lanes of prior, the bytes before slashes, where a comment may end: an asterisk,
// a line feed or a carriage return.
inline __m128i MayCloseAfter(__m128i prior) {
    return _mm_or_si128(
        _mm_cmpeq_epi8(prior, Broadcast('*')),
        _mm_or_si128(_mm_cmpeq_epi8(prior, Broadcast('\n')), _mm_cmpeq_epi8(prior, Broadcast('\r'))));
}
#endif

// The first index in [from, to) whose byte is a slash right after an asterisk, a
// line feed or a carriage return, where a comment may end (a splice may stand
// between its asterisk and its slash); to when there is none. Reads in[from - 1].
inline int FindCommentEnd(const unsigned char* in, int from, int to) {
#ifdef VELLISK_SCAN_SSE2
    const __m128i slash = Broadcast('/');
    // Comments are long and hold few slashes: the slashes alone, 32 bytes a step, and
    // the bytes before them only in a step that has one.
    while (to - from >= 32) {
        const __m128i slash0 =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from)), slash);
        const __m128i slash1 =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from + 16)), slash);
        if (_mm_movemask_epi8(_mm_or_si128(slash0, slash1))) {
            const __m128i prior0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from - 1));
            const __m128i prior1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from + 15));
            const int mask = _mm_movemask_epi8(_mm_and_si128(slash0, MayCloseAfter(prior0))) |
                             (_mm_movemask_epi8(_mm_and_si128(slash1, MayCloseAfter(prior1))) << 16);
            if (mask)
                return from + LowestSetBit(static_cast<unsigned int>(mask));
        }
        from += 32;
    }
    while (to - from >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from));
        const __m128i prior = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from - 1));
        const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, slash), MayCloseAfter(prior)));
        if (mask)
            return from + LowestSetBit(static_cast<unsigned int>(mask));
        from += 16;
    }
#endif
    for (; from < to; ++from)
        if (in[from] == '/' && MayCloseAfter(in[from - 1]))
            break;
    return from;
}
