#pragma once

// Line ends and line splices, in the input and in the output, and what a double-byte
// character does to a backslash. The one place that reads a line end: every other
// rule asks these functions. Part of the transform's one translation unit:
// engine/core/strip_core.cpp includes the rule headers in the order they depend on
// each other.

#include "engine/core/cursor.h"
#include "engine/core/reading.h"
#include <cstring>

namespace {

// Second bytes of double-byte characters start here in every DBCS code page, so a
// lead byte never swallows a line end, a quote, a slash or a #.
const unsigned kFirstTrailByte = 0x40;

// The pass's reading of line ends: LF, CR LF, and a CR alone only in a text without
// LF (old Mac text). In any other text a lone CR ends no line here, as for the
// Windows compiler, while gcc and clang take it for a line end: the rules keep a
// comment wherever that difference would decide what its removal does. It owns the
// one look it needs for that, whether the text holds an LF at all.
template <class Units, class Mode> class LineEnds {
public:
    typedef Cursor<Units> Text;

    // Whether the text holds an LF: old Mac text ends its lines in a CR alone;
    // anywhere else a lone CR is just a byte.
    bool HasLF(const Text& c);

    // The two primitives every other question is built on. In any compiler's reading
    // a lone CR ends a line too, and after a backslash clang takes LF CR for one line
    // end: the splice walkers ask in that reading.
    // The length of the line end that starts at i (i inside the text): 2 for CR LF, 1
    // for an LF or a CR that ends a line, 0 when none starts there.
    template <Side kSide = kInput, Reading kReading = Reading::kPass> int LineEndLength(const Text& c, int i);
    // The start of the line end whose last unit is at i - 1, not looking below floor
    // (i - 1 >= floor); i when no line end ends there.
    template <Side kSide = kInput, Reading kReading = Reading::kPass>
    int LineEndStartBefore(const Text& c, int i, int floor);

    // The unit at i is a line end or part of one, in the pass's reading.
    template <Side kSide = kInput> VELLISK_INLINE_ALWAYS bool IsLineEnd(const Text& c, int i);
    // A CR that ends a line only for the compilers that take a lone CR for a line end.
    bool IsLoneCR(const Text& c, int i);
    // The unit at i is a line end, at its CR or its LF, that no splice takes away:
    // there the compiler's line ends. In any compiler's reading, one that no compiler's
    // splice (a ??/ among them) takes away.
    template <Reading kReading = Reading::kPass> bool EndsLine(const Text& c, int i);

    // The units a character takes at i: 2 for a double-byte character.
    int CharLength(const Text& c, int i) const;
    template <Side kSide = kInput, Reading kReading = Reading::kPass>
    bool IsBackslash(const Text& c, int i) const;

    // Splices, forward and back.
    template <Side kSide = kInput, Reading kReading = Reading::kPass>
    int SpliceEnd(const Text& c, int i, bool* blanks = nullptr);
    template <Reading kReading = Reading::kPass> int SkipSplices(const Text& c, int i, bool* blanks);
    template <Side kSide = kInput, Reading kReading = Reading::kPass>
    int SpliceStartBefore(const Text& c, int k, int floor, bool* blanks);
    int BeforeSplices(const Text& c, int i, int floor);
    // Whether the line end whose last unit is at k in the output may end a splice: a
    // backslash, or a ??/, before it, blanks at most between.
    bool MayEndSplice(const Text& c, int k);

    template <Reading kReading = Reading::kPass> bool OnlyBlanksToLineEnd(const Text& c, int i);
    // Fast filters for a unit seen alone: the last unit of most line ends, and a unit
    // that may be a lone CR, which a text without one never holds.
    static bool IsLineFeed(unsigned u) { return u == kLF; }
    static bool MayBeLoneCR(unsigned u) { return Mode::kLoneCRs && u == kCR; }
    // A unit that is part of a line end wherever it ends one: an LF or a CR.
    static bool MayEndLine(unsigned u) { return u == kLF || u == kCR; }
    // A CR, which ends a line only as part of CR LF for the pass, but in old Mac text.
    static bool IsReturn(unsigned u) { return u == kCR; }
    // The last index in [floor, k] of the output whose unit is an LF or a CR; below
    // floor when there is none.
    int LastLineEndUnit(const Text& c, int floor, int k) const;

private:
    bool LineEndIsSplice(const Text& c, int i);

    bool m_lfKnown = false;
    bool m_hasLF = false;
};

template <class Units, class Mode> inline bool LineEnds<Units, Mode>::HasLF(const Text& c) {
    if (!m_lfKnown) {
        m_hasLF = false;
        if (Units::kSize == 1)
            m_hasLF =
                std::memchr(c.InBytes(), static_cast<int>(kLF), static_cast<size_t>(c.InLength())) != nullptr;
        else
            for (int i = 0; i < c.InLength() && !m_hasLF; ++i)
                m_hasLF = c.In(i) == kLF;
        m_lfKnown = true;
    }
    return m_hasLF;
}

template <class Units, class Mode>
template <Side kSide, Reading kReading>
inline int LineEnds<Units, Mode>::LineEndLength(const Text& c, int i) {
    const int n = c.template LengthOf<kSide>();
    const unsigned u = c.template UnitOf<kSide>(i);
    const unsigned next = i + 1 < n ? c.template UnitOf<kSide>(i + 1) : 0;
    if (u == kLF)
        return kReading == Reading::kAnyCompiler && Mode::kLFCRSplices && next == kCR ? 2 : 1;
    if (u != kCR)
        return 0;
    if (next == kLF)
        return 2;
    // A lone CR, in old Mac text for the pass, anywhere for gcc and clang.
    if (kReading == Reading::kAnyCompiler)
        return Mode::kLoneCRs ? 1 : 0;
    return Mode::kLoneCRs && !HasLF(c) ? 1 : 0;
}

template <class Units, class Mode>
template <Side kSide, Reading kReading>
inline int LineEnds<Units, Mode>::LineEndStartBefore(const Text& c, int i, int floor) {
    const unsigned last = c.template UnitOf<kSide>(i - 1);
    const bool before = i - 2 >= floor;
    if (last == kLF)
        return before && c.template UnitOf<kSide>(i - 2) == kCR ? i - 2 : i - 1;
    if (last != kCR)
        return i;
    // For gcc and clang every CR ends a line, and after a backslash clang takes LF CR
    // for one line end. A text that holds neither is read by them as by the pass.
    if (kReading == Reading::kAnyCompiler && (Mode::kLoneCRs || Mode::kLFCRSplices))
        return Mode::kLFCRSplices && before && c.template UnitOf<kSide>(i - 2) == kLF ? i - 2 : i - 1;
    return IsLineEnd<kSide>(c, i - 1) ? i - 1 : i;
}

// Any unit of LF, CR LF, or the CR of old Mac text.
template <class Units, class Mode>
template <Side kSide>
inline bool LineEnds<Units, Mode>::IsLineEnd(const Text& c, int i) {
    const unsigned u = c.template UnitOf<kSide>(i);
    if (u == kLF)
        return true;
    return u == kCR && ((i + 1 < c.template LengthOf<kSide>() && c.template UnitOf<kSide>(i + 1) == kLF) ||
                        (Mode::kLoneCRs && !HasLF(c)));
}

template <class Units, class Mode> inline bool LineEnds<Units, Mode>::IsLoneCR(const Text& c, int i) {
    return Mode::kLoneCRs && i < c.InLength() && c.In(i) == kCR && !IsLineEnd(c, i);
}

template <class Units, class Mode>
template <Reading kReading>
inline bool LineEnds<Units, Mode>::EndsLine(const Text& c, int i) {
    if (!IsLineEnd(c, i) || LineEndIsSplice(c, i))
        return false;
    if (kReading == Reading::kPass || (!Mode::kTrigraphs && !Mode::kLFCRSplices))
        return true;
    const int last = i + LineEndLength(c, i) - 1;
    return SpliceStartBefore<kInput, Reading::kAnyCompiler>(c, last, 0, nullptr) == last;
}

// The line end at i (IsLineEnd), at its CR or its LF, ends a line splice: a
// backslash and blanks come before it.
template <class Units, class Mode> inline bool LineEnds<Units, Mode>::LineEndIsSplice(const Text& c, int i) {
    int b = LineEndStartBefore(c, i + 1, 0) - 1;
    while (b >= 0 && IsBlank(c.In(b)))
        --b;
    return b >= 0 && IsBackslash(c, b);
}

// A double-byte character moves as one, so its second byte is never a backslash.
template <class Units, class Mode> inline int LineEnds<Units, Mode>::CharLength(const Text& c, int i) const {
    const LeadByteTable* lead = c.LeadBytes();
    if (lead && (*lead)[c.In(i)] && i + 1 < c.InLength() && c.In(i + 1) >= kFirstTrailByte)
        return 2;
    return 1;
}

// Whether the unit at i ends a backslash: one of its own, not the second byte of a
// double-byte character (looking back, a run of bytes that may open a character
// starts on a character's boundary, so its length's parity tells), or in any
// compiler's reading the slash of a ??/, which is a backslash where trigraphs are
// read.
template <class Units, class Mode>
template <Side kSide, Reading kReading>
inline bool LineEnds<Units, Mode>::IsBackslash(const Text& c, int i) const {
    if (kReading == Reading::kAnyCompiler && Mode::kTrigraphs && i >= 2 &&
        c.template UnitOf<kSide>(i) == kSlash && c.template UnitOf<kSide>(i - 1) == '?' &&
        c.template UnitOf<kSide>(i - 2) == '?')
        return true;
    if (c.template UnitOf<kSide>(i) != kBackslash)
        return false;
    const LeadByteTable* lead = c.LeadBytes();
    if (!lead)
        return true;
    int k = i - 1;
    while (k >= 0 && (*lead)[c.template UnitOf<kSide>(k)])
        --k;
    return ((i - 1 - k) & 1) == 0;
}

// The end of the line splice at i: a backslash, any blanks, a line end. i when
// there is none there. The compilers disagree on blanks before the line end, so
// the caller learns of them. In any compiler's reading a lone CR ends the splice
// too, and a ??/ may stand for its backslash.
template <class Units, class Mode>
template <Side kSide, Reading kReading>
inline int LineEnds<Units, Mode>::SpliceEnd(const Text& c, int i, bool* blanks) {
    const int n = c.template LengthOf<kSide>();
    int j = i + 1;
    if (kReading == Reading::kAnyCompiler && Mode::kTrigraphs && i + 2 < n &&
        c.template UnitOf<kSide>(i) == '?' && c.template UnitOf<kSide>(i + 1) == '?' &&
        c.template UnitOf<kSide>(i + 2) == kSlash)
        j = i + 3;
    else if (!IsBackslash<kSide>(c, i))
        return i;
    const int first = j;
    while (j < n && IsBlank(c.template UnitOf<kSide>(j)))
        ++j;
    if (j == n)
        return i;
    const int length = LineEndLength<kSide, kReading>(c, j);
    if (length == 0)
        return i;
    if (blanks && j > first)
        *blanks = true;
    return j + length;
}

// The first index from i on that is not part of a line splice.
template <class Units, class Mode>
template <Reading kReading>
inline int LineEnds<Units, Mode>::SkipSplices(const Text& c, int i, bool* blanks) {
    while (i < c.InLength()) {
        const int end = SpliceEnd<kInput, kReading>(c, i, blanks);
        if (end == i)
            break;
        i = end;
    }
    return i;
}

// The index before the splice whose line end has its last unit at k, not looking
// below floor; k when no splice ends there. In any compiler's reading a lone CR
// ends a splice too, and a ??/ may stand for its backslash.
template <class Units, class Mode>
template <Side kSide, Reading kReading>
inline int LineEnds<Units, Mode>::SpliceStartBefore(const Text& c, int k, int floor, bool* blanks) {
    const int start = LineEndStartBefore<kSide, kReading>(c, k + 1, floor);
    if (start == k + 1)
        return k;
    int b = start - 1;
    while (b >= floor && IsBlank(c.template UnitOf<kSide>(b)))
        --b;
    if (b < floor || !IsBackslash<kSide, kReading>(c, b))
        return k;
    if (blanks && b < start - 1)
        *blanks = true;
    return c.template UnitOf<kSide>(b) == kSlash ? b - 3 : b - 1;
}

// The last index before i that is no part of a line splice, not looking below
// floor; below floor when there is none.
template <class Units, class Mode>
inline int LineEnds<Units, Mode>::BeforeSplices(const Text& c, int i, int floor) {
    int k = i - 1;
    for (int before; k >= floor && (before = SpliceStartBefore(c, k, floor, nullptr)) != k;)
        k = before;
    return k;
}

template <class Units, class Mode> inline bool LineEnds<Units, Mode>::MayEndSplice(const Text& c, int k) {
    int b = LineEndStartBefore<kOutput, Reading::kAnyCompiler>(c, k + 1, 0) - 1;
    if (b == k)
        b = k - 1;
    while (b >= 0 && IsBlank(c.Out(b)))
        --b;
    return b >= 0 && IsBackslash<kOutput, Reading::kAnyCompiler>(c, b);
}

// Only blanks up to a line end; in any compiler's reading also up to a lone CR,
// before which a backslash splices for the compilers that take it for a line end.
template <class Units, class Mode>
template <Reading kReading>
inline bool LineEnds<Units, Mode>::OnlyBlanksToLineEnd(const Text& c, int i) {
    while (i < c.InLength() && IsBlank(c.In(i)))
        ++i;
    return i < c.InLength() && LineEndLength<kInput, kReading>(c, i) > 0;
}

template <class Units, class Mode>
inline int LineEnds<Units, Mode>::LastLineEndUnit(const Text& c, int floor, int k) const {
    if (Units::kSize == 1)
        return FindLastOfTwo(c.OutBytes(), floor, k + 1, '\n', '\r');
    while (k >= floor && c.Out(k) != kLF && c.Out(k) != kCR)
        --k;
    return k;
}

} // namespace
