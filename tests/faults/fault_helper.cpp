// The other process of the process-level cases.
//   fault_helper hold <path> <event>   opens the file for reading, sharing only
//                                      reading, signals the event and waits to be ended.
//   fault_helper slim <folder> <event> signals the event and slims the tree, as a
//                                      batch does, until it ends or is killed.
#include "engine/slim_engine.h"
#include "progress/progress_dlg.h"

#include <windows.h>

#include <cstring>

namespace {

HWND MakeCheckBox() {
    HWND parent =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND box = CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, parent, nullptr,
                               nullptr, nullptr);
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    return box;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
    if (!ready)
        return 3;
    if (strcmp(argv[1], "hold") == 0) {
        HANDLE file = CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 4;
        SetEvent(ready);
        Sleep(INFINITE);
        return 0;
    }
    if (strcmp(argv[1], "slim") == 0) {
        CSlimEngine engine;
        engine.m_hChkKeepTime = MakeCheckBox();
        engine.m_hChkSubFolder = MakeCheckBox();
        CProgressDlg progress;
        SetEvent(ready);
        return engine.SlimFolder(argv[2], &progress) == 0 ? 0 : 1;
    }
    return 2;
}
