#include "ansi_name.h"
#include "base_func.h"
#include "path_name.h"
#include "scoped_win.h"

#include <strsafe.h>

#include <cstring>

namespace {

// The name an entry goes by in a narrow path, and true: its own where the code page
// holds it and a path keeps it whole, else its short name. An entry whose name a
// path would cut, and that has no short name, gets no name and is left out, since
// no narrow path reaches it. A name the code page cannot hold, without a short name,
// gets the lossy form, with '?' where a character could not be held: no file can
// bear it, so slimming it fails loudly instead of opening another file.
bool EntryName(const WIN32_FIND_DATAW& data, char* name, int size) {
    const bool narrow = ExactNarrow(data.cFileName, name, size);
    if (narrow && KeepsLastPart(name))
        return true;
    // A short name never ends in a dot or blank.
    if (ExactNarrow(data.cAlternateFileName, name, size))
        return true;
    if (narrow) {
        name[0] = '\0';
        return false;
    }
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, data.cFileName, -1, name, size, nullptr, nullptr) <=
        0)
        name[0] = '\0';
    return false;
}

// An entry is vouched for only when its path names it and nothing else: a wildcard
// would match other entries. An exact name is never one that a path would cut.
EntryKind KindOf(const WIN32_FIND_DATAW& data, const char* name, bool exact) {
    if (!exact || strpbrk(name, "*?"))
        return kEntryUnknown;
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? kEntryFolder : kEntryFile;
}

} // namespace

int CBaseFunc::SearchPath(const char* folder, char** slots, int slotCount, EntryKind* kinds) {
    if (!folder || !*folder) {
        Trace("[SearchPath] : Path name is null.");
        return -1;
    }
    char pattern[MAX_PATH];
    if (FAILED(StringCchPrintfA(pattern, MAX_PATH, "%s\\*.*", folder)))
        return -1;
    // The wide search sees each name as it is, so that a name the code page cannot
    // hold is known as such rather than turned into another name.
    wchar_t widePattern[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, pattern, -1, widePattern, MAX_PATH) <= 0)
        return -1;

    WIN32_FIND_DATAW data;
    ScopedFind find(FindFirstFileW(widePattern, &data));
    if (!find.IsValid())
        return -1;

    int count = 0;
    do {
        if (data.cFileName[0] == L'.')
            continue;
        if (count >= slotCount) {
            find.Reset();
            SetLastError(ERROR_MORE_DATA);
            return -1;
        }
        char name[MAX_PATH];
        const bool exact = EntryName(data, name, MAX_PATH);
        // A path cut to fit, like one the platform would cut, would name another
        // file: such an entry is left out.
        if (!name[0] || FAILED(StringCchPrintfA(slots[count], MAX_PATH, "%s\\%s", folder, name))) {
            slots[count][0] = '\0';
            continue;
        }
        if (kinds)
            kinds[count] = KindOf(data, name, exact);
        ++count;
    } while (FindNextFileW(find.Get(), &data));

    const DWORD error = GetLastError();
    find.Reset();
    return error == ERROR_NO_MORE_FILES ? count : -1;
}
