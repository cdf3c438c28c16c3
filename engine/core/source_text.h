#pragma once

#include "engine/core/pass_types.h"

// Whether a file's bytes can be C or C++ source at all. No compiler reads a NUL as
// part of a source text, and a file that holds one is something else: UTF-16
// without a byte-order mark (a NUL in almost every ASCII character), UTF-32, or a
// binary file under a source file's name. Read as bytes, such a file can hold a
// slash and an asterisk that are no comment opener (U+2A2F in UTF-16 LE), so it is
// left as it is. In a text with a UTF-16 mark a zero unit says the same, and a
// UTF-32 LE mark starts as a UTF-16 one followed by a zero unit.
// No platform headers, so that the fuzzer asks the same question.
bool IsSourceText(const unsigned char* in, int n);

// The rare shapes in[0..n) holds (the k...Shape flags of pass_types.h; 0 for none), read byte by byte,
// as the pass's mode needs them: the look stops at the first it finds, so a text
// that holds one gives that one, not all. Reads nothing at or beyond in[n].
unsigned RareShapesIn(const unsigned char* in, int n);

// Both questions in one look at the bytes, as a file that is about to be slimmed
// asks them.
struct TextLook {
    bool source;
    // The shapes' flags, or kRareShapesUnknown where the bytes are no text the look
    // reads (a file that holds a NUL: UTF-16 after its mark).
    unsigned rareShapes;
};
TextLook LookAtText(const unsigned char* in, int n);
