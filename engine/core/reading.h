#pragma once

// Whose reading a question of the rules is asked in, and which texts a pass is made
// for. Part of the transform's one translation unit: engine/core/strip_core.cpp
// includes the rule headers in the order they depend on each other.

namespace {

// The pass keeps one reading of splices and line ends for its own: a backslash, blanks
// and a line end (LF, CR LF, or a lone CR in old Mac text) make a splice. Some
// compilers read more: a lone CR ends a line for gcc and clang, ??/ is a backslash
// where trigraphs are read, and clang takes LF CR after a backslash for one line end.
// A rule asks in the pass's reading, or in any compiler's, to see where they part.
enum class Reading { kPass, kAnyCompiler };

// What a pass is made for: a text that may hold every rare shape, where each rule
// asks every question, and a text that holds none, where the questions that only
// those shapes answer are never asked. Both give the same output on a text of the
// second kind. A new reading adds its shape's flag to pass_types.h and to the look
// that finds it (source_text.cpp), its constant here, and its question where it is asked.
struct AnyText {
    static const bool kLoneCRs = true;
    static const bool kTrigraphs = true;
    static const bool kBlankSplices = true;
    static const bool kLFCRSplices = true;
};

struct PlainText {
    static const bool kLoneCRs = false;
    static const bool kTrigraphs = false;
    static const bool kBlankSplices = false;
    static const bool kLFCRSplices = false;
};

} // namespace
