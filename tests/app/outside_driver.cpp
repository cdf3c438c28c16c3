// Drives the real Vellisk.exe from outside its process, as a user would: starts
// it, says where its main window is so that a drop can be made on it, answers
// its message boxes, closes it. Every step is one line on standard output.
//
//   outside_driver batch EXE    start, wait for the drop, Yes, OK, close
//   outside_driver window       show and close a window of its own, nothing else
//
// It writes no file: what it saw goes to standard output only, so that it adds
// nothing to what the caller compares.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Text(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct Search {
    DWORD pid;
    HWND except;
    bool box; // a message box (text in control 0xFFFF) rather than the main dialog
    HWND found;
};

BOOL CALLBACK Match(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (pid != s->pid || window == s->except || !IsWindowVisible(window) || std::string(cls) != "#32770")
        return TRUE;
    if ((GetDlgItem(window, 0xFFFF) != nullptr) != s->box)
        return TRUE;
    s->found = window;
    return FALSE;
}

HWND WaitFor(DWORD pid, HWND except, bool box, HANDLE process) {
    for (int i = 0; i < 600; ++i) {
        Search s = {pid, except, box, nullptr};
        EnumWindows(Match, reinterpret_cast<LPARAM>(&s));
        if (s.found)
            return s.found;
        if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0)
            return nullptr;
    }
    return nullptr;
}

// Answers the box the way a click does, then waits until it is gone.
bool Answer(HWND box, int id) {
    char text[256] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    Say("box " + Text(box) + ": " + text);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
    for (int i = 0; i < 400 && IsWindow(box); ++i)
        Sleep(50);
    return !IsWindow(box);
}

int Batch(const char* exe) {
    std::string command = std::string("\"") + exe + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // No standard handles: the program needs none, and must not hold our output.
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        Say("error cannot start " + command);
        return 1;
    }
    CloseHandle(process.hThread);
    int status = 1;
    const HWND main = WaitFor(process.dwProcessId, nullptr, false, process.hProcess);
    HWND box = nullptr;
    if (!main) {
        Say("error no main window");
    } else {
        RECT r = {};
        GetWindowRect(main, &r);
        // The caller drops at this point: inside the main window, on no other.
        Say("main " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2));
        if (!(box = WaitFor(process.dwProcessId, main, true, process.hProcess)) || !Answer(box, IDYES)) {
            Say("error no confirmation");
        } else if (!(box = WaitFor(process.dwProcessId, main, true, process.hProcess)) ||
                   !Answer(box, IDOK)) {
            Say("error no final message");
        } else {
            for (int i = 0; i < 200 && !IsWindowEnabled(main); ++i)
                Sleep(50);
            PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
            status = 0;
        }
    }
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 5000);
        Say("error the program did not end");
        status = 1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    Say("exit " + std::to_string(code));
    return status;
}

// Brings up what any program with a window brings up under Wine (the desktop,
// the fonts), so that a later run finds it in place.
int Window() {
    HWND window = CreateWindowExA(0, "STATIC", "settle", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) {
        Say("error no window");
        return 1;
    }
    MSG msg;
    for (int i = 0; i < 10; ++i) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(20);
    }
    DestroyWindow(window);
    Say("exit 0");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "batch")
        return Batch(argv[2]);
    if (argc == 2 && std::string(argv[1]) == "window")
        return Window();
    Say("error usage: outside_driver batch EXE | window");
    return 2;
}
