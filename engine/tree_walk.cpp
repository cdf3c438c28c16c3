#include "folder_listing.h"
#include "slim_engine.h"

bool CSlimEngine::SubfoldersOn() const {
    return SendMessageA(m_hChkSubFolder, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int CSlimEngine::CountTargets(const char* folder) {
    CFolderListing listing;
    const int n = listing.List(*this, folder);
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        const char* path = listing.Path(i);
        if (!*path)
            continue;
        if (IsFolder(path) == 1) {
            if (SubfoldersOn())
                sum += CountTargets(path);
        } else if (IsTargetFile(path) == 1) {
            ++sum;
        }
    }
    return sum;
}

int CSlimEngine::SlimFolder(const char* folder, CProgressDlg* progress) {
    CFolderListing listing;
    const int n = listing.List(*this, folder);
    // Without memory for the listing its files would be passed over unseen: that
    // stops the batch rather than reporting it finished.
    if (n < 0)
        return -1;
    int result = 0;
    for (int i = 0; i < n && result >= 0; ++i) {
        const char* path = listing.Path(i);
        if (!*path)
            continue;
        if (IsFolder(path) == 1) {
            if (SubfoldersOn())
                result = SlimFolder(path, progress);
        } else {
            result = SlimFile(path, progress);
        }
    }
    return result;
}
