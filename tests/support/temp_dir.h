#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with all it holds
// when the object goes. Paths are narrow, in the ANSI code page.
class TempDir {
public:
    TempDir();
    explicit TempDir(const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path() joined with a relative path that uses backslashes.
    std::string operator/(const std::string& relative) const { return m_path + "\\" + relative; }

private:
    std::string m_path;
};

// Where Wine shows a Unix path that the build hands over: / becomes \ under Z:.
std::string WinePathOf(const std::string& unixPath);

// The wide, long-path form of a narrow path, so that helpers can make and remove
// paths longer than MAX_PATH.
std::wstring WidePath(const std::string& path);

// Whole-file helpers on real files. They fail the running test on any error.
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
std::string ReadBytes(const std::wstring& path);
void MakeFolder(const std::string& path);
bool FileExists(const std::string& path);
// Whether the entry also goes by a short name (volumes may make none).
bool HasShortName(const std::string& path);
void RemoveTree(const std::string& path);
// Nests folders below parent, named by nameLength of one letter each ('a', 'b', ...),
// until the path is longer than length; the deepest folder's path.
std::string MakeNestedFolders(const std::string& parent, size_t length, size_t nameLength = 60);
// The short form of an existing path of any length, as the platform gives it.
std::string ShortFormOf(const std::string& path);
