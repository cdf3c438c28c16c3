#pragma once

#include "app_module.h"
#include "window.h"

// A dialog made from a template, whose messages go to the class's own message
// map. The object's address lives in the dialog's DWLP_USER slot from
// WM_INITDIALOG to WM_NCDESTROY; no code is generated at run time.
class CDialogImplBase : public CWindow {
public:
    // The message map: TRUE when the message was handled, its result in result.
    // Only map 0, the default one, is used by this program.
    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result, DWORD mapId = 0) = 0;
    virtual ~CDialogImplBase() = default;
    virtual DLGPROC GetDialogProc() { return DialogProc; }
    // Runs after the window is gone; the object may then be reused or deleted.
    virtual void OnFinalMessage(HWND) {}

    BOOL EndDialog(int result) { return ::EndDialog(m_hWnd, result); }

protected:
    CDialogImplBase() = default;
    CDialogImplBase(const CDialogImplBase&) = delete;
    CDialogImplBase& operator=(const CDialogImplBase&) = delete;

    // The value given to EndDialog, or -1 when the dialog cannot be made.
    INT_PTR DoModalTemplate(WORD templateId, HWND parent, LPARAM initParam);

    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

private:
    LPARAM m_initParam = 0;
};

template <class T> class CDialogImpl : public CDialogImplBase {
public:
    INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM initParam = 0) {
        return DoModalTemplate(static_cast<WORD>(T::IDD), parent, initParam);
    }
};

// A dialog that needs no class of its own, such as an About box: it ends on any
// command from IDOK to IDNO with that command's id.
template <WORD TemplateId, bool Center = true>
class CSimpleDialog : public CDialogImpl<CSimpleDialog<TemplateId, Center>> {
public:
    enum { IDD = TemplateId };

    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result,
                              DWORD mapId = 0) override {
        if (mapId != 0)
            return FALSE;
        if (message == WM_INITDIALOG) {
            // No dialog-initialisation data is stored for any template here, so
            // there is nothing to apply before the box is shown.
            if (Center)
                this->CenterWindow(this->GetParent());
            result = TRUE;
            return TRUE;
        }
        if (message == WM_COMMAND && LOWORD(wParam) >= IDOK && LOWORD(wParam) <= IDNO) {
            this->EndDialog(LOWORD(wParam));
            result = 0;
            return TRUE;
        }
        return FALSE;
    }
};
