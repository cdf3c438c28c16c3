/*
 * Runs the main dialog through a whole batch with no user, and records what it sees for a test to
 * check. Window activations drive it: the dialog's first one posts the dropped files, the progress
 * window's starts the caption log, and message boxes are answered by their order. The handlers
 * share Run's locals by reference, so they are set before DoModal, which returns once the dialog
 * has ended.
 */
#include "batch_driver.h"

#include "progress/progress_dlg.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// Only the comments go: the space before "// one" and both line ends stay, so 32 bytes become 17.
const char kSource[] = "int a; // one\r\n/* two */int b;\r\n";
const char kSlimmed[] = "int a; \r\nint b;\r\n";

void BatchRun::Run(CMainDlg& dlg) {
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&init);

    CbtWatch watch;
    HWND main = nullptr, progress = nullptr;
    bool dropped = false;
    std::vector<HWND> seenBoxes;
    std::unique_ptr<TextLog> captionLog;
    watch.onActivate = [&](HWND window) {
        if (window == dlg.m_hWnd) {
            main = window;
            if (!dropped) {
                dropped = true;
                // Posted, not sent, so that the drop is handled after this activation has
                // returned.
                PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(drop)), 0);
            }
            return;
        }
        // Under load X focus events can activate the same window again: watch
        // each progress window from its first activation only.
        if (window == progress)
            return;
        if (WindowText(window) == "Please Wait...") {
            progress = window;
            progressShown = true;
            if (IsWindowEnabled(main)) {
                mainDisabledWhileProgress = false;
                whereMainWasEnabled = "at the progress window's activation";
            }
            captionLog = std::make_unique<TextLog>(GetDlgItem(window, IDC_CAPTION));
            captionLog->onText = [&, window](const std::string& text) {
                captions.push_back(text);
                if (IsWindowEnabled(main)) {
                    mainDisabledWhileProgress = false;
                    whereMainWasEnabled = "at the caption " + text;
                }
                if (onCaption)
                    onCaption(text, window);
            };
            return;
        }
        if (IsMessageBox(window)) {
            // A second activation must not add to boxes, whose size picks the branch below.
            if (std::find(seenBoxes.begin(), seenBoxes.end(), window) != seenBoxes.end())
                return;
            seenBoxes.push_back(window);
            const std::string text = MessageBoxText(window);
            boxes.push_back(WindowText(window) + ": " + text);
            if (boxes.size() == 1) {
                if (onConfirm)
                    onConfirm(main);
                PressButton(window, answer);
                // Without a yes no final box is awaited, so the dialog is closed from here.
                if (answer != IDYES)
                    PostMessageA(main, WM_COMMAND, IDCANCEL, 0);
            } else {
                // Also true when no progress window was seen.
                progressGoneAtFinal = !progress || !IsWindow(progress);
                PressButton(window, IDOK);
                PostMessageA(main, WM_COMMAND, IDCANCEL, 0);
            }
        }
    };
    watch.onDestroy = [&](HWND window) {
        if (window != progress)
            return;
        // Close enables the owner and removes the property before DestroyWindow, so both show
        // here, while the bar can still give its range.
        mainEnabledWhenProgressWent = IsWindowEnabled(main) != FALSE;
        propertyGoneWhenProgressWent = GetPropA(window, "SDK_PROGRESS") == nullptr;
        PBRANGE range = {};
        SendDlgItemMessageA(window, IDC_PROGRESS, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        rangeLow = range.iLow;
        rangeHigh = range.iHigh;
    };
    result = dlg.DoModal(nullptr, 0);
}
