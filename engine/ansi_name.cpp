#include "ansi_name.h"
#include "scoped_win.h"

#include <strsafe.h>

#include <cwchar>
#include <memory>
#include <new>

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

namespace {

const wchar_t kLongPrefix[] = L"\\\\?\\";
const wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";
const size_t kLongPrefixLength = 4;
const size_t kLongUncPrefixLength = 8;

bool StartsWith(const wchar_t* text, const wchar_t* prefix, size_t length) {
    return wcsncmp(text, prefix, length) == 0;
}

} // namespace

bool ShortPathOf(const wchar_t* path, wchar_t* shortPath, int size) {
    const size_t length = wcslen(path);
    // Past MAX_PATH the platform takes a path only in its \\?\ form, \\?\UNC\ for a
    // share; a shorter path keeps its own form.
    const bool prefixed = length >= MAX_PATH && !StartsWith(path, kLongPrefix, kLongPrefixLength);
    const bool unc = prefixed && path[0] == L'\\' && path[1] == L'\\';
    const wchar_t* asked = path;
    std::unique_ptr<wchar_t[]> longForm;
    if (prefixed) {
        longForm.reset(new (std::nothrow) wchar_t[length + kLongUncPrefixLength + 1]);
        if (!longForm)
            return false;
        const size_t room = length + kLongUncPrefixLength + 1;
        StringCchCopyW(longForm.get(), room, unc ? kLongUncPrefix : kLongPrefix);
        StringCchCatW(longForm.get(), room, unc ? path + 2 : path);
        asked = longForm.get();
    }
    // The answer comes back with the prefix it was asked with: room for that too.
    wchar_t answer[MAX_PATH + kLongUncPrefixLength];
    const DWORD n = GetShortPathNameW(asked, answer, MAX_PATH + kLongUncPrefixLength);
    if (n == 0 || n >= MAX_PATH + kLongUncPrefixLength)
        return false;
    const wchar_t* lead = L"";
    const wchar_t* rest = answer;
    if (prefixed && StartsWith(answer, kLongUncPrefix, kLongUncPrefixLength)) {
        lead = L"\\\\";
        rest += kLongUncPrefixLength;
    } else if (prefixed && StartsWith(answer, kLongPrefix, kLongPrefixLength)) {
        rest += kLongPrefixLength;
    }
    return SUCCEEDED(StringCchCopyW(shortPath, static_cast<size_t>(size), lead)) &&
           SUCCEEDED(StringCchCatW(shortPath, static_cast<size_t>(size), rest));
}

bool NarrowShortPathOf(const wchar_t* path, char* narrow, int size) {
    // A narrow form is never shorter than its wide one, so a wide form that does
    // not fit size could not fit as narrow either.
    wchar_t shortPath[MAX_PATH];
    return ShortPathOf(path, shortPath, size < MAX_PATH ? size : MAX_PATH) &&
           ExactNarrow(shortPath, narrow, size);
}

bool NarrowPathOf(const wchar_t* path, char* narrow, int size) {
    if (ExactNarrow(path, narrow, size))
        return true;
    if (NarrowShortPathOf(path, narrow, size))
        return true;
    // '?' stands for every character the code page lacks.
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, narrow, size, nullptr, nullptr) > 0;
}

bool OwnNameOf(const char* path, char* name, int size) {
    wchar_t widePath[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH) <= 0)
        return false;
    WIN32_FIND_DATAW data;
    ScopedFind find(FindFirstFileW(widePath, &data));
    return find.IsValid() && ExactNarrow(data.cFileName, name, size);
}
