#include "path_name.h"
#include "slim_engine.h"

#include <cstring>

int CSlimEngine::IsTargetFile(const char* path) {
    if (!path || !*path)
        return 0;
    // Only the file name's own dot counts: C:\x.cpp\Makefile is no target. The
    // path's first character is never taken as the dot.
    // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
    const char* name = FileNamePart(path);
    const char* first = name > path ? name : path + 1;
    const char* dot = nullptr;
    for (const char* p = path + strlen(path) - 1; p >= first; --p) {
        if (*p == '.') {
            dot = p;
            break;
        }
    }
    if (!dot)
        return 0;
    return IsTargetExtension(dot) ? 1 : 0;
}
