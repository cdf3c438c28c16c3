#pragma once

#include <windows.h>

#include <string>

// The small copy-on-write file system that a test's fixture mounts (see
// vellisk_test_with_small_fs), where a rewrite in place takes new space: its path,
// or empty where it could not be mounted and the test should skip.
std::string SmallFsRoot();

// Fills the file system at root but for about spare bytes, with root\filler.
void FillAllBut(const std::string& root, size_t spare);
void RemoveFiller(const std::string& root);

// A C text of about size bytes, a comment on each line, starting with head and
// ending with tail: its rewrite covers every block of the file, and on a full
// copy-on-write file system fails for want of space.
std::string LargeSource(const std::string& head, size_t size, const std::string& tail);
