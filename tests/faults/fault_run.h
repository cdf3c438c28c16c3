#pragma once

#include "engine/slim_engine.h"
#include "progress/progress_dlg.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"

#include <string>
#include <vector>

// The engine as a batch drives it: both options on, a progress record without a
// window, in a fresh folder.
struct FaultRun {
    FaultRun() : keepTime(true), subFolders(true) {
        engine.m_hChkKeepTime = keepTime.Get();
        engine.m_hChkSubFolder = subFolders.Get();
    }
    TempDir dir;
    TestCheckBox keepTime;
    TestCheckBox subFolders;
    CSlimEngine engine;
    CProgressDlg progress;
};

// The folder's entries in the order the engine's listing gives them.
std::vector<std::string> ListingOrder(CSlimEngine& engine, const std::string& folder);

// The Windows path of a folder that a fixture script made for the suite, from the
// environment; empty when there is none.
std::string FixturePath(const char* variable);
