/*
 * Cuts names out of paths and lowers their case. GetFileName relies on FileNamePart, which returns
 * a pointer into the path it was given, so nothing is allocated.
 */
#include "base_func.h"
#include "path_name.h"

#include <strsafe.h>

#include <cstring>

const char* FileNamePart(const char* path) {
    const char* name = path;
    // CharNextA steps over a double-byte character whole, so its second byte is never compared.
    for (const char* p = path; *p; p = CharNextA(p)) {
        if (*p == '\\')
            name = p + 1;
    }
    return name;
}

bool KeepsLastPart(const char* path) {
    const size_t length = strlen(path);
    return length > 0 && path[length - 1] != '.' && path[length - 1] != ' ';
}

int CBaseFunc::GetFileName(const char* path, char* name, int nameSize) {
    if (!path || !*path)
        return 0;
    const char* part = FileNamePart(path);
    // Without a backslash the name is left as the caller had it.
    // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
    if (part == path)
        return 1;
    // A name too long for the buffer is cut short but still ends in NUL, and the result stays 1.
    if (name && nameSize > 0)
        StringCchCopyA(name, static_cast<size_t>(nameSize), part);
    return 1;
}

int CBaseFunc::ToLowerCopy(const char* source, char* destination, int size) {
    int n = static_cast<int>(strlen(source));
    if (n > size)
        n = size;
    for (int i = 0; i < n; ++i) {
        const char c = source[i];
        destination[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return n;
}
