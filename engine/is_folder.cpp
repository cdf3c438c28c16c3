/*
 * Looks a path up with a find call and tells folders from files and missing paths.
 */
#include "scoped_win.h"
#include "slim_engine.h"

int CSlimEngine::IsFolder(const char* path) {
    if (!path || !*path)
        return 0;
    WIN32_FIND_DATAA data;
    ScopedFind find(FindFirstFileA(path, &data));
    if (!find.IsValid())
        return 0;
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}
