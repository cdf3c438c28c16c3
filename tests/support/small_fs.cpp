/*
 * Finds a small mounted file system through an environment variable and a marker file, and fills
 * it until writes fail, so that tests can run out of disk space.
 */
#include "small_fs.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

std::string SmallFsRoot() {
    const char* root = getenv("VELLISK_SMALL_FS");
    if (!root || !FileExists(std::string(root) + "\\.small-fs"))
        return {};
    return root;
}

void FillAllBut(const std::string& root, size_t spare) {
    const std::string sparePath = root + "\\spare";
    WriteBytes(sparePath, std::string(spare, 's'));
    HANDLE fill =
        CreateFileA((root + "\\filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(fill, INVALID_HANDLE_VALUE);
    const std::string chunk(4096, 'f');
    for (;;) {
        DWORD written = 0;
        if (!WriteFile(fill, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr) ||
            written < chunk.size())
            break;
    }
    CloseHandle(fill);
    // The spare file held its bytes while the filler took the rest; deleting it gives that space
    // back.
    ASSERT_TRUE(DeleteFileA(sparePath.c_str()));
}

void RemoveFiller(const std::string& root) {
    DeleteFileA((root + "\\filler").c_str());
}

std::string LargeSource(const std::string& head, size_t size, const std::string& tail) {
    std::string text = head;
    // The filler line is 16 bytes, so the result can pass size by up to 15 bytes.
    while (text.size() + tail.size() < size)
        text += "int x; // note\r\n";
    return text + tail;
}
