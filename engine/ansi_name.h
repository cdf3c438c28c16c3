#pragma once

#include <windows.h>

// The engine works on narrow paths in the ANSI code page; the platform keeps names
// in Unicode. A best-fit conversion ("cafe.c" for "café.c" under code page 932)
// names another file, so these convert exactly or say that they could not.

// The narrow form of a name or path; true only when the code page holds it exactly.
bool ExactNarrow(const wchar_t* wide, char* narrow, int size);

// The short form of a path of any length, as the platform gives it for the path
// without the \\?\ prefix; false when there is none or it does not fit size
// characters, NUL included.
bool ShortPathOf(const wchar_t* path, wchar_t* shortPath, int size);

// A narrow path that names the same file: the path itself where the code page holds
// it and it fits, else its short form. Without either, the lossy form with '?' in
// place of what the code page lacks: no file bears such a name, so slimming it fails
// rather than opening another file. false when no form fits the buffer.
bool NarrowPathOf(const wchar_t* path, char* narrow, int size);

// The narrow short form of a path, for one that must be shorter than its own form.
bool NarrowShortPathOf(const wchar_t* path, char* narrow, int size);

// The own name of the entry that a narrow path names, where the code page holds it:
// the path may reach the entry by its short name.
bool OwnNameOf(const char* path, char* name, int size);
