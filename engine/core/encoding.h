#pragma once

// What a text's bytes are as a whole, before the pass reads them.

// True when in[0..n) starts with a UTF-16 byte-order mark, either way round.
bool StartsWithUtf16Mark(const unsigned char* in, int n);

// True when in[0..n) starts with the UTF-8 mark EF BB BF.
inline bool StartsWithUtf8Mark(const unsigned char* in, int n) {
    return n >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF;
}

// True when in[0..n) is well-formed UTF-8 (pure ASCII included): shortest forms
// only, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const unsigned char* in, int n);
