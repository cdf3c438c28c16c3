#pragma once

#include "engine/core/strip_core.h"

#include <cstddef>
#include <string>

class CProgressDlg;

// The output of a row whose text the pass writes back byte for byte, in each line-end
// form: under CR LF, the CR LF input. Not "": that is the pass's 0, where nothing is
// written and the caller leaves the file as it was.
inline constexpr char kUnchanged[] = "<the input, unchanged>";

// One row of the transform's tables: the bytes in and the bytes the pass writes, or
// kUnchanged.
struct StripCase {
    const char* input;
    const char* output;
};

// The way into the pass a table takes.
struct StripEntry {
    enum Kind {
        kCore,         // StripCommentsCore, reading byte by byte or by leadBytes
        kCodePage,     // the Win32 wrapper under codePage
        kAnsiCodePage, // the Win32 wrapper under the system's ANSI code page
    };
    Kind kind;
    const LeadByteTable* leadBytes;
    unsigned codePage;
    CProgressDlg* progress;
};

StripEntry Core(const LeadByteTable* leadBytes = nullptr);
StripEntry InCodePage(unsigned codePage);
StripEntry InAnsiCodePage(CProgressDlg* progress = nullptr);

// The line ends a table runs with, one or more of them.
enum LineEnds : unsigned {
    kAsWritten = 1, // the rows' bytes as they stand
    kLF = 2,        // the same bytes, rows written with LF line ends
    kCRLF = 4,      // every LF of the input and the output made CR LF
    kLFAndCRLF = kLF | kCRLF,
};

// What the pass by that entry writes for the text, or kCanceled when its poll
// stopped it.
std::string StripThrough(const std::string& text, const StripEntry& entry);
inline constexpr char kCanceled[] = "<canceled>";

// The pure pass over exactly the text's bytes, with a slash after them that would
// open a comment if it were read, so that a read past the end shows here and
// under a sanitizer. Every row that runs through the core runs through here.
std::string StripCore(const std::string& text, const LeadByteTable* leadBytes = nullptr);

// The text with every LF made CR LF.
std::string WithCRLF(const std::string& text);

// Every row through the entry, in each of the line-end forms.
void ExpectRows(const StripCase* rows, size_t count, const StripEntry& entry, unsigned lineEnds);

template <size_t N>
void ExpectRows(const StripCase (&rows)[N], const StripEntry& entry = Core(),
                unsigned lineEnds = kAsWritten) {
    ExpectRows(rows, N, entry, lineEnds);
}

template <size_t N> void ExpectRows(const StripCase (&rows)[N], unsigned lineEnds) {
    ExpectRows(rows, N, Core(), lineEnds);
}
