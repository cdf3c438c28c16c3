#include "path_name.h"
#include "slim_engine.h"

#include <strsafe.h>

#include <cstring>
#include <cwchar>

// The target rule, which IsTargetFile (a path) and IsTargetName (a name as the
// platform keeps it) both apply through IsTargetExtension.
namespace {

// Each entry is compared as a prefix of four characters, dot included: one of four
// is a prefix (.cpp takes a.cppx), a shorter one must match whole, and a longer one
// would count by its first four alone.
const char* const kTargetExt[] = {".c", ".cpp", ".h"};

} // namespace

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

bool CBaseFunc::IsTargetExtension(const char* dot) {
    char ext[MAX_PATH] = {};
    char lower[MAX_PATH] = {};
    StringCchCopyA(ext, MAX_PATH, dot);
    ToLowerCopy(ext, lower, MAX_PATH);
    // Four characters: .cpp is a prefix (a.cppx, a.cpp~), while .c and .h must match
    // whole, their NUL included.
    // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
    for (const char* target : kTargetExt) {
        if (strncmp(lower, target, 4) == 0)
            return true;
    }
    return false;
}

bool CBaseFunc::IsTargetName(const wchar_t* name) {
    const wchar_t* dot = wcsrchr(name, L'.');
    if (!dot)
        return false;
    // The rule reads no more than the dot and four characters after it, and matches
    // only ASCII: any other character stands as a byte that no extension holds.
    char ext[6] = {};
    for (int i = 0; i < 5 && dot[i]; ++i)
        ext[i] = dot[i] < 0x80 ? static_cast<char>(dot[i]) : '\x80';
    return IsTargetExtension(ext);
}
