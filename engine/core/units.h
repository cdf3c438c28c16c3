#pragma once

// The units the pass reads and writes: bytes, or 16-bit units in either order.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers of engine/core/ in the order they depend on each other, and
// nothing else includes them.

#include "engine/core/strip_scan.h"
#include <cstring>

namespace {

// How the pass reads and writes one kind of text: bytes, or 16-bit units in either
// order. Units are copied as they stand, so only their values depend on the order.
struct ByteUnits {
    static const int kSize = 1;
    static unsigned Get(const unsigned char* p, int i) { return p[i]; }
    static void Put(unsigned char* p, int i, unsigned u) { p[i] = static_cast<unsigned char>(u); }
};

template <bool kBigEndian> struct Utf16Units {
    static const int kSize = 2;
    static unsigned Get(const unsigned char* p, int i) {
        const unsigned first = p[2 * i], second = p[2 * i + 1];
        return kBigEndian ? (first << 8) | second : first | (second << 8);
    }
    static void Put(unsigned char* p, int i, unsigned u) {
        p[2 * i] = static_cast<unsigned char>(kBigEndian ? u >> 8 : u);
        p[2 * i + 1] = static_cast<unsigned char>(kBigEndian ? u : u >> 8);
    }
};

// The searches of the pass over each kind of text. Bytes take the vector search;
// 16-bit units, rarer and never double-byte, a plain loop over their values.
template <const ScanSet& kSet> int FindStop(ByteUnits, const unsigned char* in, int from, int to) {
    return FindInSet<kSet>(in, from, to);
}
template <const ScanSet& kSet>
int CopyToStop(ByteUnits, const unsigned char* in, int from, int to, unsigned char* out) {
    return CopyUntilInSet<kSet>(in, from, to, out);
}
template <const ScanSet& kSet, bool kBigEndian>
int FindStop(Utf16Units<kBigEndian>, const unsigned char* in, int from, int to) {
    for (; from < to; ++from) {
        const unsigned u = Utf16Units<kBigEndian>::Get(in, from);
        if (u < 0x80 && InScanSet(static_cast<unsigned char>(u), kSet))
            break;
    }
    return from;
}
template <const ScanSet& kSet, bool kBigEndian>
int CopyToStop(Utf16Units<kBigEndian> units, const unsigned char* in, int from, int to, unsigned char* out) {
    const int at = FindStop<kSet>(units, in, from, to);
    std::memcpy(out, in + 2 * from, static_cast<size_t>(2 * (at - from)));
    return at;
}

} // namespace
