#pragma once

// The shapes that only some compilers read alike, byte by byte, apart from the
// transform's vector look, which must find one exactly where this does: a CR not
// followed by LF, a trigraph, a backslash before a blank or before LF CR. Header only:
// the fuzzer builds natively.
inline bool HoldsRareShape(const unsigned char* in, int n) {
    for (int i = 0; i < n; ++i) {
        const unsigned char next = i + 1 < n ? in[i + 1] : 0, third = i + 2 < n ? in[i + 2] : 0;
        if (in[i] == '\r' && next != '\n')
            return true;
        if (in[i] == '?' && next == '?' &&
            (third == '=' || third == '/' || third == '\'' || third == '(' || third == ')' || third == '!' ||
             third == '<' || third == '>' || third == '-'))
            return true;
        if (in[i] == '\\' &&
            (next == ' ' || next == '\t' || next == '\v' || next == '\f' || (next == '\n' && third == '\r')))
            return true;
    }
    return false;
}
