#pragma once

// The blank a removed comment leaves.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers of engine/core/ in the order they depend on each other, and
// nothing else includes them.

#include "engine/core/scanner.h"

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
    // Either reading of the splices after it may put a character there.
    const unsigned first = U(m_pos);
    if (first == kBackslash || first == '?') {
        const unsigned one = At(SkipSplices(m_pos, nullptr)), any = At(SkipSplices<true>(m_pos, nullptr));
        if ((one == 0 || IsSpace(one)) && (any == 0 || IsSpace(any)))
            return false;
    } else if (IsSpace(first)) {
        return false;
    }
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
