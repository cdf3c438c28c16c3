#pragma once

#include <windows.h>

// windows.h maps SearchPath to SearchPathA; the lister keeps its own name.
#undef SearchPath

// What a listing knows of an entry, for a walk that can then spare itself a second
// look-up: only an entry whose path names it and nothing else is vouched for.
enum EntryKind : unsigned char {
    kEntryUnknown = 0,
    kEntryFile = 1,
    kEntryFolder = 2,
};

// Stateless helpers for names, folder listings and the debug channel.
class CBaseFunc {
public:
    // Cuts the name after the last backslash out of a path. 0 for an empty path, else 1.
    int GetFileName(const char* path, char* name, int nameSize);
    // Copies at most size bytes of source, A to Z made lower case; writes no NUL.
    int ToLowerCopy(const char* source, char* destination, int size);
    // Lists the direct entries of a folder, names beginning with a dot left out,
    // as full paths into the slots. The count, or -1 when the folder cannot be
    // listed; -1 with last error ERROR_MORE_DATA when it holds more entries than
    // there are slots. An entry whose full path would not fit a slot is left out.
    // With kinds, what the listing saw of each entry goes into kinds[i] too.
    int SearchPath(const char* folder, char** slots, int slotCount, EntryKind* kinds = nullptr);
    // One line for an attached debugger.
    void Trace(const char* format, ...);
};
