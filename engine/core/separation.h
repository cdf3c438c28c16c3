#pragma once

// The blank a removed comment leaves. Part of the transform's one translation unit:
// engine/core/strip_core.cpp includes the rule headers in the order they depend on
// each other.

#include "engine/core/line_ends.h"
#include "engine/core/output_tail.h"

namespace {

// A removed comment stood between the output's end and the cursor. For the compiler
// it was a blank, and the preprocessor sees a blank even where no two tokens would
// join: between a macro's name and its parenthesis, or inside an argument it makes
// a string of. So one takes its place wherever the characters on both sides of it,
// looking through splices, also those that only some compilers read, are neither
// blanks nor line ends: there nothing else keeps them apart.
// Before the first token, after a UTF-8 mark at most, nothing needs keeping apart.
template <class Units, class Mode>
inline bool KeepsTokensApart(const Cursor<Units>& c, LineEnds<Units, Mode>& lines,
                             OutputTail<Units, Mode>& tail) {
    if (c.InPos() >= c.InLength() || c.OutLength() <= c.TextStart())
        return false;
    // Either reading of the splices after it may put a character there.
    const unsigned first = c.In(c.InPos());
    if (first == kBackslash || first == '?') {
        const unsigned pass = c.InOrZero(lines.SkipSplices(c, c.InPos(), nullptr));
        const unsigned any =
            c.InOrZero(lines.template SkipSplices<Reading::kAnyCompiler>(c, c.InPos(), nullptr));
        if ((pass == 0 || IsSpace(pass)) && (any == 0 || IsSpace(any)))
            return false;
    } else if (IsSpace(first)) {
        return false;
    }
    int k = c.OutLength() - 1;
    if (lines.MayEndLine(c.Out(k))) {
        k = tail.LastThroughSplices(c, lines);
        if (k < 0)
            return false;
    }
    return !IsSpace(c.Out(k));
}

} // namespace
