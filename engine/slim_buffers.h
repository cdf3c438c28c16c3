#pragma once

// The largest file handled, and the size of each slimming buffer. A file must fit
// together with the zero byte after its data, so files of up to BUF_SIZE - 1 bytes.
const int BUF_SIZE = 0x10000000;

// Slots of one folder listing before the walk takes a larger block.
const int MAX_LIST = 1024;

// One file at a time: the slimming buffers are not re-entrant.
extern unsigned char g_InBuf[BUF_SIZE];
extern unsigned char g_OutBuf[BUF_SIZE];
extern int g_nFileSize;
