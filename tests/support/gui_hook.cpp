/*
 * Lets a test watch and drive real windows on its own thread. A CBT hook reports activations and
 * destructions, a replaced window procedure records the texts set on a control, and posted
 * commands, a timer and a hand-built drop block serve as input. The system's callbacks get no
 * object pointer, so they find their target through file-level state: one watch, one waiting
 * function and a map from control to log. None of it is locked, so it must stay on one thread.
 */
#include "gui_hook.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {
CbtWatch* s_pWatch = nullptr;
std::function<void()> s_later;

void CALLBACK RunLaterNow(HWND, UINT, UINT_PTR id, DWORD) {
    // Thread timers repeat until killed, so this makes the call happen once.
    KillTimer(nullptr, id);
    // Empty when RunLater was given a null function after the timer was set: the timer still
    // fires, but does nothing.
    if (s_later)
        s_later();
}
} // namespace

CbtWatch::CbtWatch() {
    EXPECT_EQ(s_pWatch, nullptr) << "one watch at a time";
    s_pWatch = this;
    m_hook = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    EXPECT_NE(m_hook, nullptr);
}

CbtWatch::~CbtWatch() {
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
    s_pWatch = nullptr;
}

LRESULT CALLBACK CbtWatch::Hook(int code, WPARAM wParam, LPARAM lParam) {
    CbtWatch* watch = s_pWatch;
    if (watch) {
        HWND window = reinterpret_cast<HWND>(wParam);
        // Destroying a dialog reports its controls too, hence the WS_CHILD test on destruction.
        if (code == HCBT_ACTIVATE && watch->onActivate)
            watch->onActivate(window);
        else if (code == HCBT_DESTROYWND && watch->onDestroy &&
                 !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
            watch->onDestroy(window);
    }
    // Passing the call on leaves the activation or destruction to go ahead; a nonzero result of
    // our own would prevent it.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::string WindowText(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassName(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

bool IsMessageBox(HWND window) {
    // Other dialogs share the class #32770, so the text control has to be there as well.
    return ClassName(window) == "#32770" && GetDlgItem(window, 0xFFFF) != nullptr;
}

std::string MessageBoxText(HWND box) {
    char text[1024] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    return text;
}

void PressButton(HWND dialog, int id) {
    // Posted rather than sent, so it can be called from onActivate, before the box's loop has
    // started.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

HDROP MakeDrop(const std::vector<std::string>& paths) {
    // The extra byte is the empty string that ends the list: for "a" and "bc", 20 + 1 + 2 + 3 = 26
    // bytes. GHND zeroes the block, so that byte is never written below.
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& p : paths)
        bytes += p.size() + 1;
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    EXPECT_NE(block, nullptr);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    char* out = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
    for (const std::string& p : paths) {
        std::memcpy(out, p.c_str(), p.size() + 1);
        out += p.size() + 1;
    }
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

namespace {
// The logs alive now, by control. A control's procedure may outlive its log (the
// log can go while a message to the control is still on its way); the procedure
// then finds no entry here and never reaches into a log that is gone.
std::map<HWND, TextLog*>& LiveLogs() {
    static std::map<HWND, TextLog*> logs;
    return logs;
}
} // namespace

TextLog::TextLog(HWND control) : m_control(control) {
    EXPECT_NE(control, nullptr);
    LiveLogs()[control] = this;
    m_oldProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
}

TextLog::~TextLog() {
    auto& logs = LiveLogs();
    // Finds nothing if the control was destroyed first, since WM_NCDESTROY has already removed the
    // entry.
    for (auto it = logs.begin(); it != logs.end();) {
        if (it->second == this) {
            // Unhooked only while this log's procedure is still the one on top.
            if (IsWindow(it->first) &&
                GetWindowLongPtrA(it->first, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(Proc))
                SetWindowLongPtrA(it->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
            it = logs.erase(it);
        } else {
            ++it;
        }
    }
}

LRESULT CALLBACK TextLog::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& logs = LiveLogs();
    const auto found = logs.find(window);
    if (found == logs.end()) {
        // Its log is gone: the control's own class answers.
        return CallWindowProcA(reinterpret_cast<WNDPROC>(GetClassLongPtrA(window, GCLP_WNDPROC)), window,
                               message, wParam, lParam);
    }
    TextLog* log = found->second;
    const WNDPROC oldProc = log->m_oldProc;
    // The last message a window receives. The entry goes now, because Windows may reuse the handle
    // value for another window.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        logs.erase(found);
        log->m_control = nullptr;
        return CallWindowProcA(oldProc, window, message, wParam, lParam);
    }
    // The control handles the message first, so onText runs after the change.
    const LRESULT result = CallWindowProcA(oldProc, window, message, wParam, lParam);
    if (message == WM_SETTEXT && lParam) {
        log->m_texts.emplace_back(reinterpret_cast<const char*>(lParam));
        if (log->onText)
            log->onText(log->m_texts.back());
    }
    return result;
}

void RunLater(std::function<void()> f) {
    s_later = std::move(f);
    // With no window, SetTimer picks the id itself and RunLaterNow receives it.
    if (s_later)
        SetTimer(nullptr, 0, 1, RunLaterNow);
}
