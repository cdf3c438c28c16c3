#pragma once

#include <windows.h>

// Writes the slimmed text over the file through the handle that read it, and cuts
// the file to the new length. On any failure the original bytes are written back
// over the range the write reached and the original length is kept, so the file
// is either slimmed or as it was. true when slimmed.
bool RewriteInPlace(HANDLE file, const unsigned char* original, DWORD originalSize,
                    const unsigned char* slimmed, DWORD slimmedSize);
