#pragma once

// What a caller hands the pass besides its text: the poll that may stop it, the code
// page's lead bytes, and what a look found of the rare shapes. Apart from the entry
// points, so that the rules need not include them.

// Asked before the first byte is examined and then again at least every 64 KiB
// examined, wherever the pass stands; answering true stops the pass. A poll costs
// the pass nothing per byte, so it may be as dear as a look at a message queue.
struct CancelPoll {
    bool (*canceled)(void* context);
    void* context;
};

// 256 flags, one per byte value: nonzero where the byte opens a double-byte
// character of the file's code page. Its second byte (0x40 and up) is then part
// of that character, never a backslash of its own.
typedef unsigned char LeadByteTable[256];

// The shapes of text that only some compilers read alike, as flags: a CR not followed
// by LF, a trigraph (?? and one of = / ' ( ) ! < > -), a backslash followed by a blank,
// and a backslash followed by LF CR. A text that holds none of them is read by the
// pass without the questions that only they answer.
const unsigned kLoneCRShape = 1u;
const unsigned kTrigraphShape = 2u;
const unsigned kBlankSpliceShape = 4u;
const unsigned kLFCRSpliceShape = 8u;
const unsigned kEveryRareShape = kLoneCRShape | kTrigraphShape | kBlankSpliceShape | kLFCRSpliceShape;
// What a caller hands the pass when it has not looked: the pass looks itself.
const unsigned kRareShapesUnknown = ~0u;
