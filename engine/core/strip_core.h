#pragma once

#include "engine/core/encoding.h"
#include "engine/core/pass_types.h"

// The comment-removing transform on plain bytes. It has no platform dependency,
// so that it also builds natively for fuzzing and sanitizers.

// Copies in[0..n) to out without its comments, lexing as a C or C++ compiler does
// where comments, literals, header names, line splices and line ends meet. Where a
// removed block comment kept two tokens apart, one blank takes its place. out must
// have room for n bytes and must not overlap in.
// A text that starts with the byte-order mark FF FE or FE FF is UTF-16, read in
// 16-bit units of that order and written back in them after the same mark; one of
// odd length is no such text, and gives 0 so that it stays as it is.
// leadBytes is null for a byte-by-byte scan (UTF-8 and single-byte code pages); a
// UTF-16 text ignores it.
// Returns the number of bytes written, 0 when nothing but comments (and a mark)
// would remain or when the text stays as it is (a lone CR whose reading the
// comments' line feeds decide, or bytes after the first comments that would start
// the slimmed text as a UTF-16 mark), or -1 when the poll asked to stop.
// Reads nothing at or beyond in[n] and allocates nothing. Bytes of out past the
// result may have been used as scratch.
// rareShapes is what a look at the text found (LookAtText, RareShapesIn): a text that
// holds none of them is read without the questions only they answer; the output is
// the same. With kRareShapesUnknown the pass looks itself; a UTF-16 text is read with
// every question.
int StripCommentsCore(const unsigned char* in, int n, unsigned char* out, const CancelPoll& poll,
                      const LeadByteTable* leadBytes = nullptr, unsigned rareShapes = kRareShapesUnknown);
