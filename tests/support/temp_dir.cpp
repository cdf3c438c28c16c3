/*
 * Makes, reads, writes and removes real files and folders for tests, including ones whose paths
 * are longer than MAX_PATH. Narrow paths pass through WidePath on their way to the wide Win32
 * calls, and Narrow brings results back for recursion and for short names. TempDir pairs the
 * making of a uniquely named folder with the removal of its whole tree. Removal ignores errors.
 */
#include "temp_dir.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The name joins process id, tick count and a counter, so parallel test processes do not collide.
// A name already taken is tried again with the next count; another error is reported and the path
// returned though no folder was made.
std::string MakeUniqueFolder(const std::string& parent) {
    static std::atomic<unsigned> counter{0};
    for (;;) {
        const std::string path = parent + "\\vl" + std::to_string(GetCurrentProcessId()) + "_" +
                                 std::to_string(GetTickCount()) + "_" + std::to_string(counter++);
        if (CreateDirectoryA(path.c_str(), nullptr))
            return path;
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            ADD_FAILURE() << "cannot create " << path << ": " << GetLastError();
            return path;
        }
    }
}

std::string SystemTemp() {
    char buffer[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, buffer);
    std::string path(buffer, n);
    // GetTempPathA ends its path with a backslash, and MakeUniqueFolder adds its own: "C:\Temp\"
    // becomes "C:\Temp".
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

std::string Narrow(const wchar_t* text) {
    // With a length of -1 the count includes the terminating zero: "abc" gives 4, so the string is
    // made 3 long. A failed conversion gives 0 and an empty string.
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], n, nullptr, nullptr);
    return narrow;
}

} // namespace

std::string WinePathOf(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::wstring WidePath(const std::string& path) {
    std::string full = path;
    // Only drive paths get the prefix: "C:\a" becomes "\\?\C:\a", while relative and already
    // prefixed paths stay as they are. The prefix turns off path normalizing, so callers must use
    // backslashes.
    if (full.compare(0, 4, "\\\\?\\") != 0 && full.size() > 2 && full[1] == ':')
        full = "\\\\?\\" + full;
    const int n = MultiByteToWideChar(CP_ACP, 0, full.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_ACP, 0, full.c_str(), -1, &wide[0], n);
    return wide;
}

TempDir::TempDir() : m_path(MakeUniqueFolder(SystemTemp())) {}
TempDir::TempDir(const std::string& parent) : m_path(MakeUniqueFolder(parent)) {}
TempDir::~TempDir() {
    RemoveTree(m_path);
}

void RemoveTree(const std::string& path) {
    const std::wstring wide = WidePath(path);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((wide + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = wide + L"\\" + name;
            // A link or junction is removed itself and never entered, or the files it points to
            // outside the tree would be deleted. RemoveDirectoryW takes directory links,
            // DeleteFileW file links.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                if (!RemoveDirectoryW(child.c_str()))
                    DeleteFileW(child.c_str());
            } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(Narrow(child.c_str()));
            } else {
                // DeleteFileW refuses a read-only file, so the attribute is cleared first.
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(find, &data));
        // Closed before the folder is removed, since an open search handle can keep it in place.
        FindClose(find);
    }
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(wide.c_str());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path << ": " << GetLastError();
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(ok && written == bytes.size()) << path;
}

std::string ReadBytes(const std::string& path) {
    return ReadBytes(WidePath(path));
}

// Full sharing lets a test read a file that another handle still holds open for writing or
// deletion, if that handle shares reading.
std::string ReadBytes(const std::wstring& path) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot open a file: " << GetLastError();
        return {};
    }
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

void MakeFolder(const std::string& path) {
    ASSERT_TRUE(CreateDirectoryW(WidePath(path).c_str(), nullptr)) << path << ": " << GetLastError();
}

// True for folders as well as files.
bool FileExists(const std::string& path) {
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool HasShortName(const std::string& path) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(WidePath(path).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << path << ": " << GetLastError();
        return false;
    }
    FindClose(find);
    return data.cAlternateFileName[0] != L'\0';
}

std::string MakeNestedFolders(const std::string& parent, size_t length, size_t nameLength) {
    std::string path = parent;
    // Each level adds nameLength + 1 characters. From a parent of 20 with length 260 and names of
    // 60, the path grows to 81, 142, 203 and 264, so four folders are made.
    for (char letter = 'a'; path.size() <= length; ++letter)
        MakeFolder(path += "\\" + std::string(nameLength, letter));
    return path;
}

std::string ShortFormOf(const std::string& path) {
    const std::wstring wide = WidePath(path);
    std::wstring buffer(32768, L'\0');
    const DWORD n = GetShortPathNameW(wide.c_str(), &buffer[0], 32768);
    // A result at or above the buffer size is the size needed, not a length written.
    if (n == 0 || n >= 32768) {
        ADD_FAILURE() << path << ": " << GetLastError();
        return path;
    }
    std::string narrow = Narrow(buffer.c_str());
    return narrow.compare(0, 4, "\\\\?\\") == 0 ? narrow.substr(4) : narrow;
}
