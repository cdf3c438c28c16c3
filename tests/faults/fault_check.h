#pragma once

#include <windows.h>

#include "tests/support/temp_dir.h"

#include <string>
#include <vector>

// What a file was before a run: everything a run may not change unless it slims it.
struct FileState {
    bool exists = false;
    std::string bytes;
    DWORD attributes = 0;
    FILETIME created = {};
    FILETIME accessed = {};
    FILETIME written = {};
};

FileState Snapshot(const std::string& path);

// The bytes the transform makes of a file's bytes, when nothing cancels it.
std::string Slimmed(const std::string& bytes);

// Where a file stands after a run. RestoreIncomplete: a rewrite and then its restore
// failed, and the file shows it: its original length, each byte its original one or
// the padded slimmed text's, and a last-write time that is not the old one.
enum class Outcome { Original, Slimmed, RestoreIncomplete, Missing, Corrupted };
const char* OutcomeName(Outcome outcome);

// Compares a file with its state before the run. A slimmed file must also keep its
// attributes, and its three times when keepTimes is set; an original one its
// attributes, creation and last-write times (reading it may move its access time).
Outcome Classify(const std::string& path, const FileState& before, bool keepTimes);

// The suite's figures, gathered by every check and printed when the program ends.
struct FaultFigures {
    int cases = 0;
    int filesChecked = 0;
    int lost = 0;
    int silent = 0;
    // Killed after the write and before the cut, with the original's tail still
    // after the slimmed text. The padded write leaves no such moment: any is a fault.
    int tornByKill = 0;
    // Killed between the padded write and the cut: the slimmed text and blanks,
    // which the compiler reads as the slimmed file. Whole, counted apart.
    int paddedByKill = 0;
    // Killed inside the write itself, which only Linux does to a Wine process: the
    // kernel ends a large write at a page on a fatal signal. On Windows a process
    // ends only once its threads run user code again. Counted apart.
    int cutInsideWrite = 0;
    // A drive that failed the rewrite and then its restore: the file is neither, but
    // its write time shows that it changed, and the run reported the failure.
    int incompleteRestores = 0;
};
FaultFigures& Figures();

// One case tried.
void CountCase();
// A run that reported success while it left a file it should have slimmed.
void CountSilentFailure(const std::string& what);

// Checks a file against what the case expects and counts it. Any other outcome
// fails the test; a file neither original nor slimmed counts as lost or corrupted.
void ExpectOutcome(const std::string& path, const FileState& before, Outcome expected, bool keepTimes = true);
// Either of the two sound outcomes; the one met is returned.
Outcome ExpectSound(const std::string& path, const FileState& before, bool keepTimes = true);

// A tree of target and other files written for a case, with their states.
struct Fixture {
    std::vector<std::string> paths;
    std::vector<FileState> before;
    void Add(const std::string& path, const std::string& bytes);
    // Takes the states again, after the files were written or changed.
    void Refresh();
};

// A walk or batch over files in this order that stopped at a failed rewrite: the
// files before the first one left as it was are slimmed, it and every file after
// it are as they were, and the file at mustStop is among those. On a full disk a
// copy-on-write file system may refuse any rewrite, not only the large one's, and
// the restore as well: the file where the walk stopped may be an incomplete restore.
void ExpectStoppedAtAFailedRewrite(const std::vector<std::string>& order, const Fixture& fx,
                                   const std::string& mustStop);

// A C source text of about size bytes with comments, literals and line ends,
// varied by seed.
std::string SourceText(unsigned seed, size_t size);

// Writes a file through the wide API. false on any error.
bool WriteWide(const std::wstring& path, const std::string& bytes);
