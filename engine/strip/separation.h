#pragma once

// The blank a removed comment leaves.
// Part of the transform's one translation unit: engine/strip_core.cpp includes
// the headers of engine/strip/ in the order they depend on each other, and
// nothing else includes them.

#include "engine/strip/scanner.h"

namespace {

// A removed comment stood between the output's end and m_pos. For the compiler it
// was a blank, and the preprocessor sees a blank even where no two tokens would
// join: between a macro's name and its parenthesis, or inside an argument it makes
// a string of. So one takes its place wherever the characters on both sides of it,
// looking through splices, also those that only some compilers read, are neither
// blanks nor line ends: there nothing else keeps them apart.
// Before the first token, after a UTF-8 mark at most, nothing needs keeping apart.
template <class Units> inline bool Scanner<Units>::KeepsTokensApart() {
    if (m_pos >= m_n || m_len <= m_textStart)
        return false;
    int right = m_pos;
    if (U(right) == kBackslash || U(right) == '?') {
        right = SkipSplices<true>(right, nullptr);
        if (right >= m_n)
            return false;
    }
    if (IsSpace(U(right)))
        return false;
    int k = m_len - 1;
    if (Out(k) == kLF || Out(k) == kCR) {
        k = LastThroughSplices();
        if (k < 0)
            return false;
    }
    return !IsSpace(Out(k));
}

template <class Units> inline void Scanner<Units>::PutBlank() {
    Units::Put(m_out, m_len, kBlank);
    ++m_len;
}

} // namespace
