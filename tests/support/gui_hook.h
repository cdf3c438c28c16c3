#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

// Watches the windows of the test's own thread through a real WH_CBT hook: the
// callbacks run when a top-level window is about to be activated or destroyed,
// which is where a test answers message boxes and reads window states.
class CbtWatch {
public:
    CbtWatch();
    ~CbtWatch();
    CbtWatch(const CbtWatch&) = delete;
    CbtWatch& operator=(const CbtWatch&) = delete;

    std::function<void(HWND)> onActivate;
    std::function<void(HWND)> onDestroy;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK m_hook = nullptr;
};

std::string WindowText(HWND window);
std::string ClassName(HWND window);
// A message box is a #32770 dialog with its text in control 0xFFFF.
bool IsMessageBox(HWND window);
std::string MessageBoxText(HWND box);
// Presses a button of a message box or dialog the way a click does: the command
// arrives through the box's own loop.
void PressButton(HWND dialog, int id);

// A shell drop of the given paths: a DROPFILES block with NUL-separated ANSI
// paths, as Explorer hands it over. The receiver releases it with DragFinish.
HDROP MakeDrop(const std::vector<std::string>& paths);

// Records every text set on a control, and runs a callback on each.
class TextLog {
public:
    explicit TextLog(HWND control);
    ~TextLog();
    TextLog(const TextLog&) = delete;
    TextLog& operator=(const TextLog&) = delete;

    std::function<void(const std::string&)> onText;
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_control;
    WNDPROC m_oldProc;
    std::vector<std::string> m_texts;
};

// Runs f from the thread's message loop once it is running: from inside a modal
// loop, once the loop has taken over (focus set, window up). A null f drops what
// is still waiting.
void RunLater(std::function<void()> f);
