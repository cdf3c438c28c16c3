#pragma once

// Character classes, as the compilers take them.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers of engine/core/ in the order they depend on each other, and
// nothing else includes them.

namespace {

const unsigned kSlash = '/';
const unsigned kStar = '*';
const unsigned kBackslash = '\\';
const unsigned kDoubleQuote = '"';
const unsigned kSingleQuote = '\'';
const unsigned kCR = '\r';
const unsigned kLF = '\n';
const unsigned kBlank = ' ';

bool IsDigit(unsigned c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(unsigned c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsIdentStart(unsigned c) {
    return IsLetter(c) || c == '_';
}
bool IsIdentContinue(unsigned c) {
    return IsIdentStart(c) || IsDigit(c);
}
// What may continue an identifier or a number for the compiler: the compilers take
// $ and every character beyond ASCII into identifiers.
bool IsWordChar(unsigned c) {
    return IsIdentContinue(c) || c == '$' || c >= 0x80;
}
bool IsHexDigit(unsigned c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsExponent(unsigned c) {
    return c == 'e' || c == 'E' || c == 'p' || c == 'P';
}
bool IsSign(unsigned c) {
    return c == '+' || c == '-';
}
// Blanks within a line, as the compilers take them.
bool IsBlank(unsigned c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
// The third character of a trigraph: ??= ??/ ??' ??( ??) ??! ??< ??> ??-.
bool IsTrigraphEnd(unsigned c) {
    return c == '=' || c == '/' || c == '\'' || c == '(' || c == ')' || c == '!' || c == '<' || c == '>' ||
           c == '-';
}
// The characters beyond ASCII that clang takes for blanks.
bool IsWideBlank(unsigned code) {
    return code == 0x85 || code == 0xA0 || code == 0x1680 || code == 0x180E ||
           (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 || code == 0x202F ||
           code == 0x205F || code == 0x3000;
}
bool IsSpace(unsigned c) {
    return IsBlank(c) || c == kCR || c == kLF;
}

} // namespace
