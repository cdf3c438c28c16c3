#include "ansi_name.h"

#include <cwchar>

bool ExactNarrow(const wchar_t* wide, char* narrow, int size) {
    if (!*wide)
        return false;
    // Every ANSI code page holds ASCII as itself, so most names need no conversion:
    // a walk meets thousands of them.
    int i = 0;
    while (i < size - 1 && wide[i] && wide[i] < 0x80) {
        narrow[i] = static_cast<char>(wide[i]);
        ++i;
    }
    if (!wide[i]) {
        narrow[i] = '\0';
        return true;
    }
    BOOL lossy = FALSE;
    // UTF-8 holds every name, and refuses both the flag and the used-default report.
    const bool utf8 = GetACP() == CP_UTF8;
    if (WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, -1, narrow, size, nullptr,
                            utf8 ? nullptr : &lossy) <= 0)
        return false;
    if (lossy)
        return false;
    wchar_t back[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, narrow, -1, back, MAX_PATH) <= 0)
        return false;
    return wcscmp(back, wide) == 0;
}

bool NarrowPathOf(const wchar_t* path, char* narrow, int size) {
    if (ExactNarrow(path, narrow, size))
        return true;
    wchar_t shortPath[MAX_PATH];
    const DWORD n = GetShortPathNameW(path, shortPath, MAX_PATH);
    if (n > 0 && n < MAX_PATH && ExactNarrow(shortPath, narrow, size))
        return true;
    // '?' stands for every character the code page lacks.
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, narrow, size, nullptr, nullptr) > 0;
}
