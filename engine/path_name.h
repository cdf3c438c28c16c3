#pragma once

// The part of a path after its last backslash, or the whole path when it has none.
// Double-byte characters of the ANSI code page whose second byte is 0x5C hold no
// backslash.
const char* FileNamePart(const char* path);
