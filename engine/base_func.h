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

// What a listing knows of each entry it lists.
struct EntryFacts {
    EntryKind kind;
    // The target rule on the entry's own name, which the path need not end in: a
    // short name can have another extension (a.cppx as A~1.CPP, a.c  as A~1.C).
    bool target;
    // The path reaches the entry by its short name.
    bool shortName;
};

// Stateless helpers for names, folder listings and the debug channel.
class CBaseFunc {
public:
    // Cuts the name after the last backslash out of a path. 0 for an empty path, else 1.
    int GetFileName(const char* path, char* name, int nameSize);
    // Copies at most size bytes of source, A to Z made lower case; writes no NUL.
    int ToLowerCopy(const char* source, char* destination, int size);
    // Whether the text from a name's last dot, dot included, makes it a target:
    // .c, .h, or anything that begins with .cpp, in any letter case.
    bool IsTargetExtension(const char* dot);
    // The same rule on a name as the platform keeps it, held by the code page or not.
    bool IsTargetName(const wchar_t* name);
    // Lists the direct entries of a folder, names beginning with a dot left out,
    // as full paths into the slots. The count, or -1 when the folder cannot be
    // listed; -1 with last error ERROR_MORE_DATA when it holds more entries than
    // there are slots. An entry whose full path would not fit a slot (a folder's
    // must leave room for its own listing) goes by its short name, in the short
    // form of the folder where need be; one that does not fit even so is left out.
    // With facts, what the listing saw of each entry goes into facts[i] too.
    int SearchPath(const char* folder, char** slots, int slotCount, EntryFacts* facts = nullptr);
    // One line for an attached debugger.
    void Trace(const char* format, ...);
};
