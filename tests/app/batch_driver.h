#pragma once

#include "app/main_dlg.h"
#include "tests/support/gui_hook.h"

#include <functional>
#include <string>
#include <vector>

// Runs the real main dialog modally, drops the given paths on it as the shell
// does, answers the confirmation, and records what the batch showed: the texts
// of its message boxes, the progress window's captions, range and states.
struct BatchRun {
    int answer = IDYES;
    std::vector<std::string> drop;
    // Runs on each caption the progress window shows; progress is its window.
    std::function<void(const std::string& caption, HWND progress)> onCaption;
    // Runs when the confirmation box opens, before it is answered.
    std::function<void(HWND main)> onConfirm;

    // What was seen.
    std::vector<std::string> boxes;
    std::vector<std::string> captions;
    bool progressShown = false;
    bool mainDisabledWhileProgress = true;
    std::string whereMainWasEnabled;
    bool mainEnabledWhenProgressWent = false;
    bool propertyGoneWhenProgressWent = false;
    int rangeLow = -1, rangeHigh = -1;
    bool progressGoneAtFinal = false;
    INT_PTR result = 0;

    void Run(CMainDlg& dlg);
};

// A small C source with both kinds of comment, and what it becomes.
extern const char kSource[];
extern const char kSlimmed[];
