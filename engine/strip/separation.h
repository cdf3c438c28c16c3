#pragma once

// The blank a removed comment leaves.
// Part of the transform's one translation unit: engine/strip_core.cpp includes
// the headers of engine/strip/ in the order they depend on each other, and
// nothing else includes them.

#include "engine/strip/scanner.h"

namespace {

// Two punctuator characters that the compiler would read as one longer punctuator,
// or as the start of one (->*, <=>, %:%:, ...), or as a new comment.
bool PunctuatorsJoin(unsigned left, unsigned right) {
    if (right == '=')
        return left == '+' || left == '-' || left == '*' || left == '/' || left == '%' || left == '^' ||
               left == '&' || left == '|' || left == '<' || left == '>' || left == '=' || left == '!';
    switch (left) {
    case '+':
        return right == '+';
    case '-':
        return right == '-' || right == '>';
    case '>':
        return right == '>' || right == '*';
    case '<':
        return right == '<' || right == ':' || right == '%';
    case '&':
        return right == '&';
    case '|':
        return right == '|';
    case '#':
        return right == '#';
    case ':':
        return right == ':' || right == '>' || right == '%';
    case '.':
        return right == '.' || right == '*';
    case '%':
        return right == '>' || right == ':';
    case '/':
        return right == '/' || right == '*';
    case '=':
        return right == '>';
    default:
        return false;
    }
}

bool SameWord(const unsigned* word, int length, const char* keyword) {
    for (int i = 0; i < length; ++i)
        if (keyword[i] == 0 || word[i] != static_cast<unsigned char>(keyword[i]))
            return false;
    return keyword[length] == 0;
}

// The identifier that ends the output at k is an encoding prefix, which a quote
// after it would join. A splice, or a character beyond ASCII, before it counts as
// one: the word may start there.
template <class Units> bool Scanner<Units>::EndsInEncodingPrefix(int k) {
    unsigned word[4];
    int length = 0;
    while (k >= 0 && IsWordChar(Out(k))) {
        // A character beyond ASCII may be no identifier character to the compiler,
        // so the word may start after it.
        if (Out(k) >= 0x80)
            return true;
        if (length == 3)
            return false;
        word[2 - length] = Out(k);
        ++length;
        --k;
    }
    if (k >= 0 && SpliceStartBefore<kOutput>(k, 0, nullptr) != k)
        return true;
    const unsigned* w = word + 3 - length;
    return SameWord(w, length, "L") || SameWord(w, length, "u") || SameWord(w, length, "U") ||
           SameWord(w, length, "u8") || SameWord(w, length, "R") || SameWord(w, length, "LR") ||
           SameWord(w, length, "uR") || SameWord(w, length, "UR") || SameWord(w, length, "u8R");
}

// A removed comment stood between the output's end and m_pos: for the compiler
// it was a blank, so one takes its place where the two sides would join.
template <class Units> inline bool Scanner<Units>::KeepsTokensApart() {
    if (m_pos >= m_n || m_len == 0)
        return false;
    const unsigned right = U(m_pos);
    if (IsSpace(right))
        return false;
    int k = m_len - 1;
    if (Out(k) == kLF || Out(k) == kCR) {
        k = LastThroughSplices();
        if (k < 0)
            return false;
    }
    const unsigned left = Out(k);
    if (IsSpace(left))
        return false;
    if (left == kBackslash || right == kBackslash)
        return true;
    const bool leftWord = IsWordChar(left), rightWord = IsWordChar(right);
    if (leftWord && (rightWord || right == kSingleQuote || right == '.'))
        return true;
    if (leftWord && right == kDoubleQuote)
        return EndsInEncodingPrefix(k);
    if ((left == kDoubleQuote || left == kSingleQuote || left == '.') && rightWord)
        return true;
    // A number that ends in a dot goes on with a separator: 1./**/'a'.
    if (left == '.' && right == kSingleQuote)
        return true;
    if (IsExponent(left) && IsSign(right))
        return true;
    // A number's exponent sign goes on with what follows it: 1e-/**/1.
    if (IsSign(left) && (rightWord || right == '.') && k >= 1 && IsExponent(Out(k - 1)))
        return true;
    if (PunctuatorsJoin(left, right))
        return true;
    // Inside a '<' that no '>' closes on its line the compiler joins the name from
    // its pieces and the blanks between them, the comment's among them.
    return OutputEndsInNamePieces();
}

template <class Units> inline void Scanner<Units>::PutBlank() {
    Units::Put(m_out, m_len, kBlank);
    ++m_len;
}

} // namespace
