#pragma once

#include <windows.h>

enum class Rewrite {
    // The file holds the text, cut to its length.
    kSlimmed,
    // The write or the cut failed, and every byte the write may have reached holds
    // its original again; the original length stands.
    kRestored,
    // The write failed and so did the restore, after its tries: the file may hold
    // part of the text, part of the original and part of the blanks.
    kRestoreIncomplete,
};

// Writes text[0..writeSize) over the file through the handle that read it, in one
// write, and then cuts the file to keepSize. With text padded to the original's
// length by blanks the compiler reads as nothing, a kill between the write and the
// cut leaves a file that reads as the slimmed one, never a slimmed head on the
// original's tail. On any failure the original bytes are written back over the
// range the write reached and the original length is kept, so the file is either
// slimmed or as it was, unless the drive fails the restore too.
Rewrite RewriteInPlace(HANDLE file, const unsigned char* original, DWORD originalSize,
                       const unsigned char* text, DWORD writeSize, DWORD keepSize);
