#pragma once

#include <windows.h>

#include <vector>

class CProgressDlg;

// Seconds from the performance counter.
double Now();
double Median(std::vector<double> values);
// The process's peak working set so far, in bytes.
size_t PeakWorkingSet();
double Mebibytes(size_t bytes);

// A whole file in a committed block of its own, with one zero byte after it.
struct FileBytes {
    unsigned char* data = nullptr;
    size_t size = 0;
};
bool ReadWholeFile(const char* path, FileBytes* out);
void FreeFileBytes(FileBytes* bytes);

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
