#pragma once

#include "dialog_impl.h"
#include "engine/slim_engine.h"
#include "res/resource.h"
#include "scoped_app.h"

// The main window: two options, the info box, and the drop that starts a batch.
// The engine half (the option handles and the slimming) comes from CSlimEngine,
// which keeps the engine free of dialogs.
class CMainDlg : public CDialogImpl<CMainDlg>, public CSlimEngine {
public:
    enum { IDD = IDD_MAINDLG };

    HWND m_hEditInfo = nullptr;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDropFiles(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnAppAbout(WORD notifyCode, WORD id, HWND control, BOOL& handled);
    void InitControls();

private:
    // The window's two icons. They outlive the window: the next OnInitDialog, or the
    // object's end, destroys them, never while a window still shows them.
    ScopedIcon m_bigIcon;
    ScopedIcon m_smallIcon;
};
