// Starts the built Vellisk.exe as its own process and ends it the ways a user
// can: the process's exit code is the main dialog's result.
#include <windows.h>

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The build hands over the executable's Unix path.
std::string ExePath() {
    return WinePathOf(VELLISK_EXE);
}

struct Found {
    DWORD pid;
    HWND window;
};

BOOL CALLBACK FindMain(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    if (pid == found->pid && std::string(title) == "Vellisk" && IsWindowVisible(window)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

struct ExitCase {
    const char* name;
    void (*end)(HWND main);
    DWORD code;
};

const ExitCase kExit[] = {
    {"Enter", [](HWND m) { PostMessageA(GetDlgItem(m, 1000), WM_KEYDOWN, VK_RETURN, 0); }, 1},
    {"Escape", [](HWND m) { PostMessageA(GetDlgItem(m, 1000), WM_KEYDOWN, VK_ESCAPE, 0); }, 2},
    {"close box", [](HWND m) { PostMessageA(m, WM_SYSCOMMAND, SC_CLOSE, 0); }, 2},
};

TEST(ExitCode, IsTheMainDialogsResult) {
    for (const ExitCase& c : kExit) {
        SCOPED_TRACE(c.name);
        std::string command = "\"" + ExePath() + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        // No standard handles: the program needs none, and what it starts must
        // not keep the test's output open.
        startup.dwFlags = STARTF_USESTDHANDLES;
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &process))
            << command;
        Found found = {process.dwProcessId, nullptr};
        for (int i = 0; i < 300 && !found.window; ++i) {
            EnumWindows(FindMain, reinterpret_cast<LPARAM>(&found));
            if (!found.window)
                Sleep(50);
        }
        if (found.window) {
            // The check box holds the focus once the dialog's loop runs.
            Sleep(200);
            c.end(found.window);
        }
        const DWORD waited = WaitForSingleObject(process.hProcess, found.window ? 20000 : 0);
        if (waited != WAIT_OBJECT_0)
            TerminateProcess(process.hProcess, 99);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        ASSERT_NE(found.window, nullptr) << "no main window";
        ASSERT_EQ(waited, WAIT_OBJECT_0);
        EXPECT_EQ(code, c.code);
    }
}

} // namespace
