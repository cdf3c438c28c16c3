// The looks at a file's bytes before the pass: a NUL, which says it is no source,
// and the rare shapes that choose the pass's mode.
#include "source_text.h"

#include "encoding.h"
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

bool IsBlankByte(unsigned char b) {
    return b == ' ' || b == '\t' || b == '\v' || b == '\f';
}

bool EndsTrigraph(unsigned char b) {
    return b == '=' || b == '/' || b == '\'' || b == '(' || b == ')' || b == '!' || b == '<' || b == '>' ||
           b == '-';
}

// The rare shape that starts at in[i], where the byte is a CR, a ? or a backslash; 0
// when none does.
unsigned ShapeAt(const unsigned char* in, int n, int i) {
    const unsigned char b = in[i];
    const unsigned char next = i + 1 < n ? in[i + 1] : 0;
    if (b == '\r')
        return next == '\n' ? 0 : kLoneCRShape;
    if (b == '?')
        return next == '?' && i + 2 < n && EndsTrigraph(in[i + 2]) ? kTrigraphShape : 0;
    if (b == '\\') {
        if (IsBlankByte(next))
            return kBlankSpliceShape;
        if (next == '\n' && i + 2 < n && in[i + 2] == '\r')
            return kLFCRSpliceShape;
    }
    return 0;
}

// What one look finds in in[0..n): with kWantZero, whether a NUL byte is there, and
// the first rare shape before it; without, the first rare shape wherever it stands.
struct Found {
    bool zero;
    unsigned shapes;
};

#ifdef VELLISK_SCAN_SSE2
// One step of the look at in[i, i + 32): its candidates, a ? or a backslash, which the
// bytes after them decide on, and a CR; with kPairedCRs only a CR without its LF, for
// which in[i + 32] is read. And its zero bytes, with kWantZero. Most steps have none of
// either: the step returns false, with one mask taken.
template <bool kWantZero, bool kPairedCRs>
inline bool LookAtStep(const unsigned char* in, int i, unsigned* candidates, bool* zero) {
    const __m128i cr = Broadcast('\r'), lf = Broadcast('\n'), question = Broadcast('?'),
                  backslash = Broadcast('\\');
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16));
    __m128i crA = _mm_cmpeq_epi8(a, cr), crB = _mm_cmpeq_epi8(b, cr);
    if (kPairedCRs) {
        crA = _mm_andnot_si128(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 1)), lf), crA);
        crB = _mm_andnot_si128(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 17)), lf), crB);
    }
    const __m128i hitsA =
        _mm_or_si128(crA, _mm_or_si128(_mm_cmpeq_epi8(a, question), _mm_cmpeq_epi8(a, backslash)));
    const __m128i hitsB =
        _mm_or_si128(crB, _mm_or_si128(_mm_cmpeq_epi8(b, question), _mm_cmpeq_epi8(b, backslash)));
    const __m128i zeros =
        kWantZero ? _mm_cmpeq_epi8(_mm_min_epu8(a, b), _mm_setzero_si128()) : _mm_setzero_si128();
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(hitsA, hitsB), zeros)) == 0)
        return false;
    *zero = _mm_movemask_epi8(zeros) != 0;
    *candidates = static_cast<unsigned>(_mm_movemask_epi8(hitsA)) |
                  (static_cast<unsigned>(_mm_movemask_epi8(hitsB)) << 16);
    return true;
}
#endif

template <bool kWantZero> Found LookForShapes(const unsigned char* in, int n) {
    Found found = {false, 0};
    int i = 0;
#ifdef VELLISK_SCAN_SSE2
    unsigned mask = 0;
    // Until a CR turns up, every CR is a candidate: most texts with LF line ends hold
    // none, and spare the look at the byte after each. Then 32 bytes a step, each with
    // the byte after it, for a CR's LF. (Steps of 64 bytes or of 16, or a byte loop over
    // a step with candidates, were slower on the bench corpus.)
    bool crSeen = false;
    for (; i + 32 <= n && !crSeen; i += 32) {
        if (!LookAtStep<kWantZero, false>(in, i, &mask, &found.zero))
            continue;
        if (found.zero)
            return found;
        for (; mask && !found.shapes && !crSeen; mask &= mask - 1) {
            const int at = i + LowestSetBit(mask);
            crSeen = in[at] == '\r';
            if (!crSeen)
                found.shapes = ShapeAt(in, n, at);
        }
        if (found.shapes)
            break;
        // This step again, where a CR's LF is looked at.
        if (crSeen)
            i -= 32;
    }
    for (; i + 33 <= n && !found.shapes; i += 32) {
        if (!LookAtStep<kWantZero, true>(in, i, &mask, &found.zero))
            continue;
        if (found.zero)
            return found;
        for (; mask && !found.shapes; mask &= mask - 1)
            found.shapes = ShapeAt(in, n, i + LowestSetBit(mask));
        if (found.shapes)
            break;
    }
    if (found.shapes) {
        found.zero = kWantZero && HoldsZeroByte(in + i, n - i);
        return found;
    }
#endif
    for (; i < n && !found.shapes; ++i) {
        const unsigned char b = in[i];
        if (b == 0 && kWantZero) {
            found.zero = true;
            return found;
        }
        if (b == '\r' || b == '?' || b == '\\')
            found.shapes = ShapeAt(in, n, i);
    }
    found.zero = kWantZero && i < n && HoldsZeroByte(in + i, n - i);
    return found;
}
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

unsigned RareShapesIn(const unsigned char* in, int n) {
    return in && n > 0 ? LookForShapes<false>(in, n).shapes : 0;
}

TextLook LookAtText(const unsigned char* in, int n) {
    if (!in || n <= 0) {
        const TextLook none = {true, 0};
        return none;
    }
    const Found found = LookForShapes<true>(in, n);
    if (!found.zero) {
        const TextLook text = {true, found.shapes};
        return text;
    }
    const TextLook other = {IsSourceText(in, n), kRareShapesUnknown};
    return other;
}
