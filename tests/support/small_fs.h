#pragma once

#include <windows.h>

#include <string>

// The small tmpfs that a test's fixture mounts (see vellisk_test_with_small_fs):
// its path, or empty where it could not be mounted and the test should skip.
std::string SmallFsRoot();

// Fills the file system at root but for about spare bytes, with root\filler.
void FillAllBut(const std::string& root, size_t spare);
void RemoveFiller(const std::string& root);

// A file holding head at its start and tail at holeEnd, with a hole between: its
// slimmed text, shifted left, needs space over the hole.
void MakeSparse(const std::string& path, const std::string& head, LONGLONG holeEnd, const std::string& tail);
