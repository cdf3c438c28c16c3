#pragma once

#include <windows.h>

// The longest folder path that can be listed: its pattern, the path and "\*.*",
// must fit MAX_PATH bytes.
const int MAX_FOLDER_PATH = MAX_PATH - 5;

// The part of a path after its last backslash, or the whole path when it has none.
// Double-byte characters of the ANSI code page whose second byte is 0x5C hold no
// backslash.
const char* FileNamePart(const char* path);

// Whether a path keeps its last part as written. The platform drops a trailing dot
// or blank from it, so "a.cpp " names "a.cpp", another file, or none; a look-up of
// "src " misses that folder.
bool KeepsLastPart(const char* path);
