/*
 * Defines the shared slimming buffers and the list of target extensions.
 */
#include "slim_buffers.h"

unsigned char g_InBuf[BUF_SIZE];
unsigned char g_OutBuf[BUF_SIZE];
int g_nFileSize = 0;

const char* const g_TargetExt[3] = {".c", ".cpp", ".h"};
const int g_nTargetExt = 3;
