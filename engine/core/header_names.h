#pragma once

// Header names: the output line's state on the way to one, and comment openers inside one.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers of engine/core/ in the order they depend on each other, and
// nothing else includes them.

#include "engine/core/scanner.h"

namespace {

// Whether the output ends inside a header name: on a line of #include,
// #include_next or #import, or of #if or #elif inside __has_include(...), after
// the name's '<' and before a '>'. The output's last line is followed as it
// grows, so that no stretch of it is looked at more than twice.
template <class Units> inline bool Scanner<Units>::OutputEndsInHeaderName() {
    return OutputLineState() == kLineHeaderName;
}

// The output's last line's state, followed up to the output's end; a line blank
// so far is one where no name can be yet.
template <class Units> inline typename Scanner<Units>::LineState Scanner<Units>::OutputLineState() {
    if (OutputLineIsBlank())
        return kLineOther;
    FollowOutputLine();
    return m_lineState;
}

template <class Units> void Scanner<Units>::FollowOutputLine() {
    int k = m_len - 1;
    for (; k >= m_lineScanned; --k) {
        k = LastLineEndChar(m_lineScanned, k);
        if (k < m_lineScanned || (IsLineEnd<kOutput>(k) && SpliceStartBefore<kOutput>(k, 0, nullptr) == k))
            break;
    }
    if (k >= m_lineScanned) {
        m_lineState = kLineStart;
        m_lineScanned = k + 1;
    }
    // On a line where no name can come only a line end changes the state, and the
    // output holds no other after the one found above.
    for (int i = m_lineScanned; i < m_len && m_lineState != kLineOther;)
        i = ScanOutputLine(i);
    if (m_len > m_lineScanned)
        m_lineScanned = m_len;
}

// The last index in [floor, k] of the output that is a line feed or a carriage
// return; below floor when there is none.
template <class Units> inline int Scanner<Units>::LastLineEndChar(int floor, int k) const {
    if (Units::kSize == 1)
        return FindLastOfTwo(m_out, floor, k + 1, '\n', '\r');
    while (k >= floor && Out(k) != kLF && Out(k) != kCR)
        --k;
    return k;
}

// One step of the output line's state at i; the index after it.
template <class Units> inline int Scanner<Units>::ScanOutputLine(int i) {
    const unsigned c = Out(i);
    if (IsLineEnd<kOutput>(i)) {
        if (SpliceStartBefore<kOutput>(i, 0, nullptr) == i)
            m_lineState = kLineStart;
        return i + 1;
    }
    // A NUL is a blank to the compilers, which drop it. A lone CR ends no line here;
    // after it on its line every comment stays.
    if (IsBlank(c) || c == 0 || c == kCR)
        return i + 1;
    // A splice joins the line; a backslash of no splice is a token of its own.
    if (c == kBackslash && SpliceEnd<kOutput>(i) > i)
        return SpliceEnd<kOutput>(i);
    switch (m_lineState) {
    case kLineStart:
        if (c == '#' || (c == '%' && i + 1 < m_len && Out(i + 1) == ':')) {
            m_lineState = kLineName;
            return i + (c == '#' ? 1 : 2);
        }
        m_lineState = kLineOther;
        return i + 1;
    case kLineName: {
        const int end = OutWordEnd(i);
        if (OutWordIs(i, end, "include") || OutWordIs(i, end, "include_next") || OutWordIs(i, end, "import"))
            m_lineState = kLineInclude;
        else if (OutWordIs(i, end, "if") || OutWordIs(i, end, "elif"))
            m_lineState = kLineCondition;
        else
            m_lineState = kLineOther;
        return end > i ? end : i + 1;
    }
    case kLineInclude:
        m_lineState = c == '<' ? kLineHeaderName : kLineOther;
        m_lineInCondition = false;
        return i + 1;
    case kLineCondition: {
        if (!IsWordChar(c))
            return i + 1;
        const int end = OutWordEnd(i);
        if (OutWordIs(i, end, "__has_include") || OutWordIs(i, end, "__has_include_next"))
            m_lineState = kLineHasInclude;
        return end;
    }
    case kLineHasInclude:
        m_lineState = c == '(' ? kLineHasIncludeParen : kLineCondition;
        return c == '(' ? i + 1 : i;
    case kLineHasIncludeParen:
        m_lineState = c == '<' ? kLineHeaderName : kLineCondition;
        m_lineInCondition = true;
        return c == '<' ? i + 1 : i;
    case kLineHeaderName:
    case kLineNamePieces:
        if (c == '>')
            m_lineState = m_lineInCondition ? kLineCondition : kLineOther;
        return i + 1;
    default:
        return i + 1;
    }
}

// Words of the output, also split by line splices.
template <class Units> inline int Scanner<Units>::OutWordEnd(int i) {
    while (i < m_len) {
        if (IsWordChar(Out(i))) {
            ++i;
            continue;
        }
        const int end = SpliceEnd<kOutput>(i);
        if (end == i || end == m_len || !IsWordChar(Out(end)))
            break;
        i = end;
    }
    return i;
}

template <class Units> inline bool Scanner<Units>::OutWordIs(int i, int end, const char* keyword) {
    while (i < end) {
        const int after = SpliceEnd<kOutput>(i);
        if (after > i) {
            i = after;
            continue;
        }
        if (*keyword == 0 || Out(i) != static_cast<unsigned char>(*keyword))
            return false;
        ++i;
        ++keyword;
    }
    return *keyword == 0;
}

// The first '>' from i on on the same line, m_n when there is none, or kCanceled.
template <class Units> int Scanner<Units>::GreaterOnLine(int i) {
    const int at = GreaterOrLineEnd(i);
    return at == kCanceled || at == m_n || U(at) == '>' ? at : m_n;
}

// The first '>' or line end (no splice's) from i on, m_n when there is neither,
// or kCanceled.
template <class Units> inline int Scanner<Units>::GreaterOrLineEnd(int i) {
    for (; i < m_n; ++i) {
        i = Next<kGreaterStops>(i);
        if (i == kCanceled || i == m_n || U(i) == '>')
            return i;
        if (EndsLine(i))
            return i;
    }
    return m_n;
}

// A comment opener inside a header name is part of the name, which runs on to
// the '>' at gt.
template <class Units> void Scanner<Units>::CopyHeaderNameTo(int gt) {
    Copy(gt + 1 - m_pos);
    EndOfSpecial(m_pos);
}

// What looked like a literal, from its quote up to `to`, was none where that quote
// stood in a header name, however it ended (its quote, its line end, the end of the
// text): the name ran to the stretch's first '>' on the quote's line, and the pass
// goes on after it.
template <class Units> inline void Scanner<Units>::EndHeaderNameBefore(int to) {
    const int greater = FirstGreater(m_literalOpen + 1, to);
    if (greater >= 0)
        EndHeaderNameOnLine(greater);
}

template <class Units> void Scanner<Units>::EndHeaderNameOnLine(int greater) {
    for (int k = m_literalOpen + 1; k < greater; ++k)
        if (EndsLine(k))
            return;
    EndHeaderNameInLiteral(greater);
}

template <class Units> void Scanner<Units>::EndHeaderNameInLiteral(int greater) {
    const int len = m_len;
    m_len = m_literalOut;
    const bool inName = OutputEndsInHeaderName();
    m_len = len;
    if (!inName)
        return;
    m_len = m_literalOut + (greater + 1 - m_literalOpen);
    m_pos = greater + 1;
    EndOfSpecial(m_pos);
}

// The first '>' in [from, to), or -1.
template <class Units> inline int Scanner<Units>::FirstGreater(int from, int to) const {
    // Every literal's body is looked at, and most are short: no library call.
    if (Units::kSize == 1) {
        // Most are shorter than a vector: one look at each 16 bytes, where the text has
        // them, and none byte by byte.
        for (; from < to && m_n - from >= 16; from += 16) {
            const int at = FindByteInShort(m_in, from, to - from < 16 ? to : from + 16, '>');
            if (at >= 0)
                return at;
        }
        const int at = FindInSet<kGreaterOnlyStops>(m_in, from, to);
        return at < to ? at : -1;
    }
    for (; from < to; ++from)
        if (U(from) == '>')
            return from;
    return -1;
}

} // namespace
