#pragma once

#include "engine/core/pass_types.h"

class CProgressDlg;

// Removes the comments of one file's bytes, polling the batch's progress record
// for a cancel. Reads the bytes in the system's ANSI code page, or as UTF-16 after
// its byte-order mark. The output length, or -1 when cancelled. rareShapes is what a
// look at the bytes found (LookAtText), or kRareShapesUnknown for the pass to look.
int StripComments(const unsigned char* input, int n, unsigned char* output, CProgressDlg* progress,
                  unsigned rareShapes = kRareShapesUnknown);

// The same for a given code page. Under a double-byte code page a file whose
// characters would take an ASCII byte into one is read as that code page's
// characters if it is not valid UTF-8, so that a second byte 0x5C is no backslash;
// if it is, and no UTF-8 mark says it is UTF-8, in both ways: it is slimmed only
// where both give the same bytes, and stays as it is (0) where they do not. A file
// with a UTF-16 mark is read in its 16-bit units, and every other file byte by byte.
int StripCommentsInCodePage(const unsigned char* input, int n, unsigned char* output, CProgressDlg* progress,
                            unsigned int codePage, unsigned rareShapes = kRareShapesUnknown);

// Fills output[outLen..n) with blanks in the text's own units, so that the slimmed
// text padded to the file's length reads as the slimmed text alone: a kill between
// the padded write and the cut then leaves a file the compiler reads as the slimmed
// one. false, with nothing written, when no blank may follow the text: it ends in
// a first byte of a double-byte character, which a reader could take the blank for
// the second byte of. Under a double-byte code page that holds for valid UTF-8
// without its mark too, which the Microsoft compiler reads in the code page.
bool PadWithBlanks(const unsigned char* input, int n, unsigned char* output, int outLen);
bool PadWithBlanksInCodePage(const unsigned char* input, int n, unsigned char* output, int outLen,
                             unsigned int codePage);
