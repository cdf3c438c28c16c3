#pragma once

class CProgressDlg;

// Removes the comments of one file's bytes, polling the batch's progress record
// for a cancel. The output length, or -1 when cancelled.
int StripComments(const unsigned char* input, int n, unsigned char* output, CProgressDlg* progress);
