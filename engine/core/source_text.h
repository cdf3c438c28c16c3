#pragma once

// Whether a file's bytes can be C or C++ source at all. No compiler reads a NUL as
// part of a source text, and a file that holds one is something else: UTF-16
// without a byte-order mark (a NUL in almost every ASCII character), UTF-32, or a
// binary file under a source file's name. Read as bytes, such a file can hold a
// slash and an asterisk that are no comment opener (U+2A2F in UTF-16 LE), so it is
// left as it is. In a text with a UTF-16 mark a zero unit says the same, and a
// UTF-32 LE mark starts as a UTF-16 one followed by a zero unit.
// No platform headers, so that the fuzzer asks the same question.
bool IsSourceText(const unsigned char* in, int n);
