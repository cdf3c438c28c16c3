/*
 * Supports tests that need a nearly full volume or a file with a large gap. SmallFsRoot finds the
 * volume, FillAllBut uses it up except for a chosen amount, and RemoveFiller gives the space back.
 */
#include "small_fs.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

std::string SmallFsRoot() {
    const char* root = getenv("VELLISK_SMALL_FS");
    // The marker file must exist too, so that a mistaken variable does not get an ordinary disk
    // filled. An empty result means there is no such volume.
    if (!root || !FileExists(std::string(root) + "\\.small-fs"))
        return {};
    return root;
}

void FillAllBut(const std::string& root, size_t spare) {
    const std::string sparePath = root + "\\spare";
    // Holds the spare bytes while the filler takes the rest; deleting it at the end frees them.
    WriteBytes(sparePath, std::string(spare, 's'));
    HANDLE fill =
        CreateFileA((root + "\\filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(fill, INVALID_HANDLE_VALUE);
    const std::string chunk(4096, 'f');
    for (;;) {
        DWORD written = 0;
        // A full disk may show as a failed write or a short one.
        if (!WriteFile(fill, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr) ||
            written < chunk.size())
            break;
    }
    CloseHandle(fill);
    ASSERT_TRUE(DeleteFileA(sparePath.c_str()));
}

void RemoveFiller(const std::string& root) {
    DeleteFileA((root + "\\filler").c_str());
}

void MakeSparse(const std::string& path, const std::string& head, LONGLONG holeEnd, const std::string& tail) {
    WriteBytes(path, head);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER at;
    at.QuadPart = holeEnd;
    // Seeking past the end writes nothing: with a 10-byte head, holeEnd 1000 and a 5-byte tail,
    // the file becomes 1005 bytes long.
    ASSERT_TRUE(SetFilePointerEx(file, at, nullptr, FILE_BEGIN));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr));
    CloseHandle(file);
}
