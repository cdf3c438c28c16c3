#pragma once

// The comment-removing transform on plain bytes. It has no platform dependency,
// so that it also builds natively for fuzzing and sanitizers.

// Asked before bytes are examined; answering true stops the pass.
struct CancelPoll {
    bool (*canceled)(void* context);
    void* context;
};

// Copies in[0..n) to out without its comments. out must have room for n bytes.
// Returns the number of bytes written, or -1 when the poll asked to stop.
// Reads nothing at or beyond in[n].
int StripCommentsCore(const unsigned char* in, int n, unsigned char* out, const CancelPoll& poll);
