#pragma once

#include <windows.h>

#include <vector>

class CProgressDlg;

// Seconds from the performance counter.
double Now();
double Median(std::vector<double> values);
// The process's working set now and its peak so far, in bytes.
size_t WorkingSet();
size_t PeakWorkingSet();
double Mebibytes(size_t bytes);

// A whole file in a committed block of its own, with one zero byte after it.
struct FileBytes {
    unsigned char* data = nullptr;
    size_t size = 0;
};
bool ReadWholeFile(const char* path, FileBytes* out);
void FreeFileBytes(FileBytes* bytes);

// A committed block of whole pages, as the slimming buffers are; null when there is
// no memory for it. Never freed: the programs end with their figures.
unsigned char* CommitPages(size_t size);

// The corpus as SlimFile leaves each file in its input buffer: in whole pages, each
// file followed by its zero byte; and an output buffer of the same span, zeroed.
struct Corpus {
    std::vector<size_t> sizes;
    std::vector<size_t> offsets;
    size_t total = 0; // the files' bytes
    size_t span = 0;  // with their zero bytes
    unsigned char* in = nullptr;
    unsigned char* out = nullptr;
};
// PACK holds the files one after another; INDEX one line per file: its LF size, its
// CR LF size and its path; column 0 takes the LF sizes, 1 the CR LF ones. False, after
// a message that names the program, when they cannot be read or disagree.
bool LoadCorpus(const char* program, const char* pack, const char* index, int column, Corpus* corpus);

// The pass's poll of a batch's progress record (a CProgressDlg), as StripComments makes it.
bool PollProgressRecord(void* context);

// The product's progress window of a batch (CProgressDlg::Create) over an owner
// window of its own, shown, so that every pump has a real window to paint.
class BenchProgress {
public:
    explicit BenchProgress(CProgressDlg* record);
    ~BenchProgress();
    BenchProgress(const BenchProgress&) = delete;
    BenchProgress& operator=(const BenchProgress&) = delete;

    HWND CancelButton() const;

private:
    CProgressDlg* m_record;
    HWND m_owner = nullptr;
};

// The main dialog's two option check boxes, both checked as at start.
class BenchOptions {
public:
    BenchOptions();
    ~BenchOptions();
    BenchOptions(const BenchOptions&) = delete;
    BenchOptions& operator=(const BenchOptions&) = delete;

    HWND KeepTime() const { return m_keepTime; }
    HWND SubFolders() const { return m_subFolders; }

private:
    HWND m_parent = nullptr;
    HWND m_keepTime = nullptr;
    HWND m_subFolders = nullptr;
};
