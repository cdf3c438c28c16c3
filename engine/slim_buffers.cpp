#include "slim_buffers.h"

unsigned char g_InBuf[BUF_SIZE];
unsigned char g_OutBuf[BUF_SIZE];
int g_nFileSize = 0;
