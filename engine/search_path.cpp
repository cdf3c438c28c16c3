#include "base_func.h"
#include "scoped_win.h"

#include <strsafe.h>

int CBaseFunc::SearchPath(const char* folder, char** slots, int slotCount) {
    if (!folder || !*folder) {
        Trace("[SearchPath] : Path name is null.");
        return -1;
    }
    char pattern[MAX_PATH];
    if (FAILED(StringCchPrintfA(pattern, MAX_PATH, "%s\\*.*", folder)))
        return -1;

    WIN32_FIND_DATAA data;
    ScopedFind find(FindFirstFileA(pattern, &data));
    if (!find.IsValid())
        return -1;

    int count = 0;
    do {
        if (data.cFileName[0] == '.')
            continue;
        if (count >= slotCount) {
            find.Reset();
            SetLastError(ERROR_MORE_DATA);
            return -1;
        }
        // A path cut to fit would name another file: such an entry is left out.
        if (FAILED(StringCchPrintfA(slots[count], MAX_PATH, "%s\\%s", folder, data.cFileName))) {
            slots[count][0] = '\0';
            continue;
        }
        ++count;
    } while (FindNextFileA(find.Get(), &data));

    const DWORD error = GetLastError();
    find.Reset();
    return error == ERROR_NO_MORE_FILES ? count : -1;
}
