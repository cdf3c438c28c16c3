#include "gui_hook.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {
CbtWatch* s_pWatch = nullptr;
const char kTextLogProperty[] = "VelliskTextLog";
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
        if (code == HCBT_ACTIVATE && watch->onActivate)
            watch->onActivate(window);
        else if (code == HCBT_DESTROYWND && watch->onDestroy &&
                 !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
            watch->onDestroy(window);
    }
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
    return ClassName(window) == "#32770" && GetDlgItem(window, 0xFFFF) != nullptr;
}

std::string MessageBoxText(HWND box) {
    char text[1024] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    return text;
}

void PressButton(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

HDROP MakeDrop(const std::vector<std::string>& paths) {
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

TextLog::TextLog(HWND control) : m_control(control) {
    EXPECT_NE(control, nullptr);
    SetPropA(control, kTextLogProperty, this);
    m_oldProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
}

TextLog::~TextLog() {
    // Only while this log is still the one hooked in, so as not to cut out another.
    if (IsWindow(m_control) && GetPropA(m_control, kTextLogProperty) == this) {
        SetWindowLongPtrA(m_control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
        RemovePropA(m_control, kTextLogProperty);
    }
}

LRESULT CALLBACK TextLog::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* log = static_cast<TextLog*>(GetPropA(window, kTextLogProperty));
    if (!log) {
        // Unhooked while a message was on its way: the control's own class answers.
        return CallWindowProcA(reinterpret_cast<WNDPROC>(GetClassLongPtrA(window, GCLP_WNDPROC)), window,
                               message, wParam, lParam);
    }
    const LRESULT result = CallWindowProcA(log->m_oldProc, window, message, wParam, lParam);
    if (message == WM_SETTEXT) {
        log->m_texts.emplace_back(reinterpret_cast<const char*>(lParam));
        if (log->onText)
            log->onText(log->m_texts.back());
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(log->m_oldProc));
        RemovePropA(window, kTextLogProperty);
        log->m_control = nullptr;
    }
    return result;
}
