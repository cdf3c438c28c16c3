#include "ansi_name.h"
#include "folder_listing.h"
#include "slim_engine.h"

namespace {

// The listing has just seen each entry: for one it has vouched for, a second
// look-up would only repeat its answer, at the cost of a search per entry.
bool EntryIsFolder(CSlimEngine& engine, const CFolderListing& listing, int i) {
    switch (listing.Facts(i).kind) {
    case kEntryFile:
        return false;
    case kEntryFolder:
        return true;
    default:
        return engine.IsFolder(listing.Path(i)) == 1;
    }
}

// The target rule reads the file's own name, which the listing has seen, and the
// caption shows it too where the path reaches the file by its short name. That name
// is looked up again only for such a target, so that no other file costs a call.
int SlimListedFile(CSlimEngine& engine, const CFolderListing& listing, int i, CProgressDlg* progress) {
    const EntryFacts& facts = listing.Facts(i);
    char ownName[MAX_PATH];
    const bool named = facts.target && facts.shortName && OwnNameOf(listing.Path(i), ownName, MAX_PATH);
    return engine.SlimFileAs(listing.Path(i), facts.target, named ? ownName : nullptr, progress);
}

} // namespace

// Read at the moment of use, at each subfolder.
// Kept on purpose; docs/architecture.md#kept-on-purpose says why.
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
        if (EntryIsFolder(*this, listing, i)) {
            if (SubfoldersOn())
                sum += CountTargets(path);
        } else if (listing.Facts(i).target) {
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
        if (EntryIsFolder(*this, listing, i)) {
            if (SubfoldersOn())
                result = SlimFolder(path, progress);
        } else {
            result = SlimListedFile(*this, listing, i, progress);
        }
    }
    return result;
}
