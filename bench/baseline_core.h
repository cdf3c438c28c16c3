#pragma once

// The pass of an earlier commit, for bench_compare: the same contract as
// StripCommentsCore's at that commit, without a code page.
int BaselineStripCommentsCore(const unsigned char* in, int n, unsigned char* out, bool (*canceled)(void*),
                              void* context);
