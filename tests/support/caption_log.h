#pragma once

#include "tests/support/test_window.h"

#include <functional>
#include <string>
#include <vector>

class CProgressDlg;

// Records every caption the engine shows, in order, and can cancel the batch the
// moment a given name is shown: the cancel is then seen at the engine's next poll,
// which is inside the transform of that very file. It can also run an action at
// each caption, that is after the walk has listed the file and before SlimFile
// opens it: the way to change the tree under a running walk at a known point.
class CaptionLog {
public:
    CaptionLog(TestProgressWindow& window, CProgressDlg& progress);
    ~CaptionLog();
    CaptionLog(const CaptionLog&) = delete;
    CaptionLog& operator=(const CaptionLog&) = delete;

    void CancelWhenShown(const std::string& name) { m_cancelAt = name; }
    void OnCaption(std::function<void(const std::string&)> action) { m_action = std::move(action); }
    const std::vector<std::string>& Captions() const { return m_captions; }

private:
    static LRESULT CALLBACK CaptionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_caption;
    WNDPROC m_oldProc;
    CProgressDlg& m_progress;
    std::string m_cancelAt;
    std::function<void(const std::string&)> m_action;
    std::vector<std::string> m_captions;
};
