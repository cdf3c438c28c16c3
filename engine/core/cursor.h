#pragma once

// The cursor: the text in and the text out, where the pass stands in each, and the
// searches that move it on. Every rule reads it; only its own functions move it.
// Part of the transform's one translation unit: engine/core/strip_core.cpp
// includes the rule headers in the order they depend on each other.

#include "engine/core/chars.h"
#include "engine/core/encoding.h"
#include "engine/core/inlining.h"
#include "engine/core/pass_types.h"
#include "engine/core/stops.h"
#include "engine/core/strip_scan.h"
#include "engine/core/units.h"
#include <cstring>

namespace {

// The pass asks the poll before its first unit and again each time it has examined
// this many more. Well under 64 KiB, so that the few units a rule looks ahead never
// stretch a gap past that.
const int kPollSpan = 32 * 1024;
// What the searches give back when the poll asked to stop.
const int kCanceled = -1;

// Which text a question of the rules is asked of: the input, or the output as far
// as it is written. Both are read the one way.
enum Side { kInput, kOutput };

template <class Units> class Cursor {
public:
    Cursor(const unsigned char* in, int inLength, unsigned char* out, const CancelPoll& poll,
           const LeadByteTable* leadBytes)
        : m_in(in), m_inLength(inLength), m_out(out), m_poll(poll), m_lead(leadBytes) {
        for (int b = 0; m_lead && b < 0x80; ++b)
            m_leadBelow80 = m_leadBelow80 || (*m_lead)[b] != 0;
        // A UTF-8 mark is no token: a # right after it starts a directive, and no look
        // back takes its bytes for an identifier's, before a raw string's prefix or a
        // digit separator.
        if (Units::kSize == 1 && StartsWithUtf8Mark(in, inLength)) {
            m_textStart = 3;
            m_codeFrom = 3;
        }
    }

    // The input: its units, its length, and the position of the next unit to examine.
    unsigned In(int i) const { return Units::Get(m_in, i); }
    // The unit at i, or 0 at and past the input's end.
    unsigned InOrZero(int i) const { return i < m_inLength ? In(i) : 0; }
    int InLength() const { return m_inLength; }
    int InPos() const { return m_inPos; }
    const unsigned char* InBytes() const { return m_in; }

    // The output as far as it is written.
    unsigned Out(int i) const { return Units::Get(m_out, i); }
    int OutLength() const { return m_outLength; }
    const unsigned char* OutBytes() const { return m_out; }

    template <Side kSide> unsigned UnitOf(int i) const { return kSide == kInput ? In(i) : Out(i); }
    template <Side kSide> int LengthOf() const { return kSide == kInput ? m_inLength : m_outLength; }

    // Where the text starts, after a UTF-8 mark.
    int TextStart() const { return m_textStart; }
    // The input before here is settled code: no literal or comment is open after it
    // up to the cursor.
    int CodeFrom() const { return m_codeFrom; }
    void CodeFromHere() { m_codeFrom = m_inPos; }

    // The code page's lead bytes, or null for a byte-by-byte scan.
    const LeadByteTable* LeadBytes() const { return m_lead; }

    // Copies count units from the cursor on. Most copies are a quote or a slash: a
    // library call would cost more than they.
    void Copy(int count) {
        if (count == 1)
            Units::Put(m_out, m_outLength, In(m_inPos));
        else
            std::memcpy(m_out + m_outLength * Units::kSize, m_in + m_inPos * Units::kSize,
                        static_cast<size_t>(count * Units::kSize));
        m_outLength += count;
        m_inPos += count;
    }
    // The units up to pos go, a comment's.
    void SkipTo(int pos) { m_inPos = pos; }
    // A blank the input does not hold, where a removed comment kept two tokens apart.
    void PutBlank() {
        Units::Put(m_out, m_outLength, kBlank);
        ++m_outLength;
    }
    // Back to a point inside the stretch copied last, unit for unit: the input at
    // inPos, the output at outLength.
    void BackTo(int inPos, int outLength) {
        m_inPos = inPos;
        m_outLength = outLength;
    }
    // The output's length as a question about an earlier output sees it; the units
    // past it stay written.
    void SetOutLength(int length) { m_outLength = length; }

    // The searches. Each asks the poll on the way, and gives kCanceled when it asked
    // to stop.
    template <const ScanSet& set> int Next(int from);
    int NextCommentEnd(int from);
    template <const ScanSet& set> bool CopyToNext();

private:
    bool Canceled() { return m_poll.canceled && m_poll.canceled(m_poll.context); }
    bool PollAt(int pos);
    bool NeedsTable(const ScanSet& set) const;
    bool IsTableStop(unsigned b, const ScanSet& set) const;

    const unsigned char* const m_in;
    const int m_inLength;
    unsigned char* const m_out;
    const CancelPoll& m_poll;
    const LeadByteTable* const m_lead;
    bool m_leadBelow80 = false;
    int m_textStart = 0;
    int m_inPos = 0;
    int m_outLength = 0;
    int m_codeFrom = 0;
    int m_nextPoll = 0;
};

// Asks the poll when pos starts a new poll span. False when it asked to stop.
template <class Units> inline bool Cursor<Units>::PollAt(int pos) {
    if (pos < m_nextPoll)
        return true;
    if (Canceled())
        return false;
    m_nextPoll = m_inLength - pos > kPollSpan ? pos + kPollSpan : m_inLength;
    return true;
}

// A code page whose lead bytes include ASCII values is searched byte by byte
// against its table; every real one has them all from 0x81 up, which the
// search's top-bit test covers.
template <class Units> inline bool Cursor<Units>::NeedsTable(const ScanSet& set) const {
    return m_leadBelow80 && set.high;
}

template <class Units> inline bool Cursor<Units>::IsTableStop(unsigned b, const ScanSet& set) const {
    return InScanSet(static_cast<unsigned char>(b), set) || (*m_lead)[b];
}

// The first index from `from` on whose unit is in the set, the input's length when
// there is none, or kCanceled.
template <class Units> template <const ScanSet& set> inline int Cursor<Units>::Next(int from) {
    while (from < m_inLength) {
        if (!PollAt(from))
            return kCanceled;
        int at = from;
        if (!NeedsTable(set))
            at = FindStop<set>(Units(), m_in, from, m_nextPoll);
        else
            while (at < m_nextPoll && !IsTableStop(In(at), set))
                ++at;
        if (at < m_nextPoll)
            return at;
        from = at;
    }
    return m_inLength;
}

// The first slash from `from` on (from > 0) that may end a block comment: right
// after an asterisk, or after a line end that a splice may end; the input's length
// when there is none, or kCanceled. Slashes elsewhere in a comment's body are passed
// by.
template <class Units> inline int Cursor<Units>::NextCommentEnd(int from) {
    while (from < m_inLength) {
        if (!PollAt(from))
            return kCanceled;
        int at = from;
        if (Units::kSize == 1) {
            at = FindCommentEnd(m_in, from, m_nextPoll);
        } else {
            for (; at < m_nextPoll; ++at)
                if (In(at) == kSlash && MayCloseAfter(In(at - 1)))
                    break;
        }
        if (at < m_nextPoll)
            return at;
        from = at;
    }
    return m_inLength;
}

// Copies from the cursor up to the next unit in the set, or to the end. False when
// the poll asked to stop.
template <class Units> template <const ScanSet& set> inline bool Cursor<Units>::CopyToNext() {
    while (m_inPos < m_inLength) {
        if (!PollAt(m_inPos))
            return false;
        int at = m_inPos;
        if (!NeedsTable(set)) {
            // The output never runs ahead of the input, so the scratch bytes the
            // copy may write past the run stay inside the caller's buffer.
            at = CopyToStop<set>(Units(), m_in, m_inPos, m_nextPoll, m_out + m_outLength * Units::kSize);
        } else {
            for (; at < m_nextPoll && !IsTableStop(In(at), set); ++at)
                Units::Put(m_out, m_outLength + (at - m_inPos), In(at));
        }
        m_outLength += at - m_inPos;
        m_inPos = at;
        if (at < m_nextPoll)
            return true;
    }
    return true;
}

} // namespace
