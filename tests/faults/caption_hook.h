#pragma once

#include "tests/support/test_window.h"

#include <functional>
#include <string>

class CProgressDlg;

// Runs an action the moment the engine shows a file's name, that is after the
// walk has listed the file and before SlimFile opens it: the way to change the
// tree under a running walk at a known point.
class CaptionHook {
public:
    CaptionHook(TestProgressWindow& window, CProgressDlg& progress);
    ~CaptionHook();
    CaptionHook(const CaptionHook&) = delete;
    CaptionHook& operator=(const CaptionHook&) = delete;

    void OnCaption(std::function<void(const std::string&)> action) { m_action = std::move(action); }

private:
    static LRESULT CALLBACK CaptionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_caption;
    WNDPROC m_oldProc;
    std::function<void(const std::string&)> m_action;
};
