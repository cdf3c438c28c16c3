#pragma once

#include "base_func.h"

class CProgressDlg;

// The engine's half of the main dialog: it slims files and walks trees, and reads
// the dialog's two option check boxes at the moment of use. A null handle reads
// as unchecked.
class CSlimEngine : public CBaseFunc {
public:
    HWND m_hChkKeepTime = nullptr;
    HWND m_hChkSubFolder = nullptr;

    // 0: slimmed or nothing to do; -1: cancelled or failed, the file as it was,
    // unless a drive failed the rewrite and then its restore: such a file keeps the
    // failed write's time.
    int SlimFile(const char* path, CProgressDlg* progress);
    // The same for a file that the path may reach by a short name, which is neither
    // what the target rule reads nor what the caption shows: target is the rule's
    // verdict on the file's own name, and caption that name (null: the path's last
    // part).
    int SlimFileAs(const char* path, bool target, const char* caption, CProgressDlg* progress);
    // 1 when the text from the file name's last dot is .c, .h or begins with .cpp.
    int IsTargetFile(const char* path);
    // 1 when the path names an existing folder.
    int IsFolder(const char* path);
    // Target files in a folder, and in its subfolders while that option is on.
    int CountTargets(const char* folder);
    // Hands every file of the folder to SlimFile; 0, or the first negative result.
    int SlimFolder(const char* folder, CProgressDlg* progress);

private:
    bool SubfoldersOn() const;
    bool KeepTimesOn() const;
};
