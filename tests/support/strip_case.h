#pragma once

#include "engine/core/strip_core.h"

#include <cstddef>
#include <string>

// One row of the transform's tables: the bytes in and the bytes the pass writes.
struct StripCase {
    const char* input;
    const char* output;
};

// The pure pass over exactly the text's bytes, with a slash after them that would
// open a comment if it were read, so that a read past the end shows here and
// under a sanitizer.
std::string StripCore(const std::string& text, const LeadByteTable* leadBytes = nullptr);

// The text with every LF made CR LF.
std::string WithCRLF(const std::string& text);

// Every row as written.
void ExpectAsWritten(const StripCase* rows, size_t count, const LeadByteTable* leadBytes = nullptr);

template <size_t N>
void ExpectAsWritten(const StripCase (&rows)[N], const LeadByteTable* leadBytes = nullptr) {
    ExpectAsWritten(rows, N, leadBytes);
}

// Every row as written, with LF line ends, and again with CR LF.
void ExpectInBothLineEnds(const StripCase* rows, size_t count);

template <size_t N> void ExpectInBothLineEnds(const StripCase (&rows)[N]) {
    ExpectInBothLineEnds(rows, N);
}
