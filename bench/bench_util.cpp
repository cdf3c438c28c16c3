#include "bench_util.h"

#include "progress/progress_dlg.h"

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

double Now() {
    // The frequency is fixed while the system runs, so it is asked for once, on the first call.
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Four values give mid 2 and the mean of values[1] and values[2]; five give values[2] itself.
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

namespace {

PROCESS_MEMORY_COUNTERS MemoryCounters() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return PROCESS_MEMORY_COUNTERS{};
    return counters;
}

} // namespace

size_t WorkingSet() {
    return MemoryCounters().WorkingSetSize;
}

size_t PeakWorkingSet() {
    return MemoryCounters().PeakWorkingSetSize;
}

double Mebibytes(size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

unsigned char* CommitPages(size_t size) {
    return static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

bool ReadWholeFile(const char* path, FileBytes* out) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < 0x7FFFFFF0;
    if (ok) {
        out->size = static_cast<size_t>(size.QuadPart);
        // The extra byte keeps the request above zero for an empty file, and fresh pages come
        // zeroed, so the byte after the data needs no write.
        out->data = CommitPages(out->size + 1);
        ok = out->data != nullptr;
    }
    // Read in pieces: one read of hundreds of megabytes is more than some pipes allow.
    size_t done = 0;
    while (ok && done < out->size) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(out->size - done, 1 << 24));
        DWORD got = 0;
        // A short read counts as a failure, which also keeps the loop from spinning when a read
        // succeeds with zero bytes.
        ok = ReadFile(file, out->data + done, want, &got, nullptr) && got == want;
        done += got;
    }
    CloseHandle(file);
    if (!ok)
        FreeFileBytes(out);
    return ok;
}

void FreeFileBytes(FileBytes* bytes) {
    if (bytes->data)
        VirtualFree(bytes->data, 0, MEM_RELEASE);
    // Clearing both fields makes a second call harmless.
    bytes->data = nullptr;
    bytes->size = 0;
}

namespace {

HWND Child(HWND parent, const char* cls, const char* text, int id, int y, int h, DWORD style = 0) {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, y, 360, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                           nullptr);
}

HWND TopLevel(const char* cls, const char* title, int x) {
    return CreateWindowExA(0, cls, title, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, x, 40, 400, 160, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

void InitControls() {
    static bool done = false;
    if (done)
        return;
    // The progress bar's window class must be registered before a window of that class can be
    // created.
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    done = true;
}

} // namespace

// The record is borrowed, not owned: it must outlive this object, whose destructor still closes
// it.
BenchProgress::BenchProgress(CProgressDlg* record) : m_record(record) {
    InitControls();
    m_owner = TopLevel("STATIC", "Vellisk bench", 20);
    record->SetCaption("Now Updating...");
    record->Create(m_owner);
}

// The window goes before its owner, as at the end of a batch.
BenchProgress::~BenchProgress() {
    m_record->Close();
    if (m_owner)
        DestroyWindow(m_owner);
}

HWND BenchProgress::CancelButton() const {
    return GetDlgItem(m_record->m_hDlg, IDCANCEL);
}

BenchOptions::BenchOptions() {
    InitControls();
    m_parent = TopLevel("STATIC", "options", 20);
    m_keepTime = Child(m_parent, "BUTTON", "keep times", 1000, 10, 20, BS_AUTOCHECKBOX);
    m_subFolders = Child(m_parent, "BUTTON", "subfolders", 1001, 34, 20, BS_AUTOCHECKBOX);
    SendMessageA(m_keepTime, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(m_subFolders, BM_SETCHECK, BST_CHECKED, 0);
}

BenchOptions::~BenchOptions() {
    // Destroying the parent takes both check boxes with it.
    if (m_parent)
        DestroyWindow(m_parent);
}

namespace {

bool ReadCorpusSizes(const char* path, int column, std::vector<size_t>* sizes) {
    FILE* f = fopen(path, "r");
    if (!f)
        return false;
    char line[2048];
    while (fgets(line, sizeof line, f)) {
        char* rest = nullptr;
        // strtoul leaves rest just after the first number, so the second call picks up the next
        // one: "120 125 a.c" gives 120 for column 0 and 125 otherwise.
        const unsigned long lf = strtoul(line, &rest, 10);
        const unsigned long crlf = strtoul(rest, nullptr, 10);
        sizes->push_back(column ? crlf : lf);
    }
    fclose(f);
    return true;
}

} // namespace

bool LoadCorpus(const char* program, const char* pack, const char* index, int column, Corpus* corpus) {
    FileBytes bytes;
    if (!ReadWholeFile(pack, &bytes) || !ReadCorpusSizes(index, column, &corpus->sizes)) {
        fprintf(stderr, "%s: cannot read the corpus\n", program);
        return false;
    }
    corpus->total = 0;
    for (size_t s : corpus->sizes)
        corpus->total += s;
    // The copy below relies on the sizes, so their sum must match the pack, or memcpy could read
    // past its end.
    if (corpus->total != bytes.size) {
        fprintf(stderr, "%s: index and pack disagree\n", program);
        FreeFileBytes(&bytes);
        return false;
    }
    corpus->span = corpus->total + corpus->sizes.size();
    corpus->in = CommitPages(corpus->span);
    corpus->out = CommitPages(corpus->span);
    if (!corpus->in || !corpus->out) {
        fprintf(stderr, "%s: no memory for the corpus\n", program);
        FreeFileBytes(&bytes);
        return false;
    }
    // The target offset runs ahead of the source by one byte per file already placed: sizes 3 and
    // 5 give offsets 0 and 4 and a span of 10.
    size_t at = 0, from = 0;
    for (size_t s : corpus->sizes) {
        corpus->offsets.push_back(at);
        memcpy(corpus->in + at, bytes.data + from, s);
        corpus->in[at + s] = 0;
        at += s + 1;
        from += s;
    }
    FreeFileBytes(&bytes);
    // Fresh pages are zero already; writing them touches each one now, so a later timed pass does
    // not pay for that.
    memset(corpus->out, 0, corpus->span);
    return true;
}

bool PollProgressRecord(void* context) {
    return PollCanceled(static_cast<CProgressDlg*>(context));
}
