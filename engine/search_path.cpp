#include "ansi_name.h"
#include "base_func.h"
#include "path_name.h"
#include "scoped_win.h"

#include <strsafe.h>

#include <cstring>

namespace {

enum NameForm { kOwnName, kShortName, kLossyName, kNoName };

// The name an entry goes by in a narrow path: its own where the code page holds it
// and a path keeps it whole, else its short name. An entry whose name a path would
// cut, and that has no short name, gets no name and is left out, since no narrow
// path reaches it. A name the code page cannot hold, without a short name, gets the
// lossy form, with '?' where a character could not be held: no file can bear it, so
// slimming it fails loudly instead of opening another file.
NameForm EntryName(const WIN32_FIND_DATAW& data, char* name, int size) {
    const bool narrow = ExactNarrow(data.cFileName, name, size);
    if (narrow && KeepsLastPart(name))
        return kOwnName;
    // A short name never ends in a dot or blank.
    if (ExactNarrow(data.cAlternateFileName, name, size))
        return kShortName;
    if (narrow)
        return kNoName;
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, data.cFileName, -1, name, size, nullptr, nullptr) <=
        0)
        return kNoName;
    return kLossyName;
}

// An entry is vouched for only when its path names it and nothing else: a wildcard
// would match other entries. An exact name is never one that a path would cut.
EntryKind KindOf(const WIN32_FIND_DATAW& data, const char* name, NameForm form) {
    if ((form != kOwnName && form != kShortName) || strpbrk(name, "*?"))
        return kEntryUnknown;
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? kEntryFolder : kEntryFile;
}

// The folder in its short form, worked out once per listing and only for an entry
// whose path would not fit otherwise.
class ShortFolder {
public:
    explicit ShortFolder(const char* folder) : m_folder(folder) {}
    const char* Get() {
        if (!m_tried) {
            m_tried = true;
            wchar_t wide[MAX_PATH];
            if (MultiByteToWideChar(CP_ACP, 0, m_folder, -1, wide, MAX_PATH) <= 0 ||
                !NarrowShortPathOf(wide, m_short, MAX_PATH))
                m_short[0] = '\0';
        }
        return m_short;
    }

private:
    const char* m_folder;
    bool m_tried = false;
    char m_short[MAX_PATH];
};

// folder\name into the slot, when it fits the limit.
bool Join(char* slot, const char* folder, const char* name, size_t limit) {
    return *folder && SUCCEEDED(StringCchPrintfA(slot, limit + 1, "%s\\%s", folder, name));
}

} // namespace

int CBaseFunc::SearchPath(const char* folder, char** slots, int slotCount, EntryFacts* facts) {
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

    ShortFolder shortFolder(folder);
    int count = 0;
    do {
        if (data.cFileName[0] == L'.')
            continue;
        if (count >= slotCount) {
            find.Reset();
            SetLastError(ERROR_MORE_DATA);
            return -1;
        }
        char* slot = slots[count];
        // A folder's path must leave room for the pattern that lists it.
        const size_t limit =
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? MAX_FOLDER_PATH : MAX_PATH - 1;
        char name[MAX_PATH];
        NameForm form = EntryName(data, name, MAX_PATH);
        bool joined = form != kNoName && Join(slot, folder, name, limit);
        // A path too long by the entry's own name reaches it by its short name (a
        // name that is a short name already has no other), after the folder or,
        // failing that, after the folder's short form.
        char alternate[MAX_PATH];
        if (!joined && form == kOwnName && data.cAlternateFileName[0] &&
            ExactNarrow(data.cAlternateFileName, alternate, MAX_PATH)) {
            StringCchCopyA(name, MAX_PATH, alternate);
            form = kShortName;
        }
        if (!joined && (form == kOwnName || form == kShortName))
            joined = Join(slot, folder, name, limit) || Join(slot, shortFolder.Get(), name, limit);
        // A path cut to fit, like one the platform would cut, would name another
        // file: such an entry is left out.
        if (!joined) {
            slot[0] = '\0';
            continue;
        }
        if (facts) {
            facts[count].kind = KindOf(data, name, form);
            facts[count].target = IsTargetName(data.cFileName);
            facts[count].shortName = form == kShortName;
        }
        ++count;
    } while (FindNextFileW(find.Get(), &data));

    const DWORD error = GetLastError();
    find.Reset();
    return error == ERROR_NO_MORE_FILES ? count : -1;
}
