#include "dialog_impl.h"

INT_PTR CDialogImplBase::DoModalTemplate(WORD templateId, HWND parent, LPARAM initParam) {
    // The dialog procedure receives the object's address as the creation value;
    // the handler of WM_INITDIALOG then sees the caller's value instead.
    m_initParam = initParam;
    // A Unicode dialog: the templates' Japanese texts reach the controls as they
    // are stored, instead of through the ANSI code page, where a Western system
    // would turn them into question marks.
    return DialogBoxParamW(ResourceInstance(), MAKEINTRESOURCEW(templateId), parent, GetDialogProc(),
                           reinterpret_cast<LPARAM>(this));
}

namespace {

// Messages whose result a dialog procedure returns itself instead of storing it
// in DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) {
    switch (message) {
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return true;
    default:
        return false;
    }
}

} // namespace

INT_PTR CALLBACK CDialogImplBase::DialogProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) noexcept {
    CDialogImplBase* self;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialogImplBase*>(lParam);
        self->m_hWnd = window;
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        lParam = self->m_initParam;
    } else {
        // Messages before WM_INITDIALOG (WM_SETFONT) find no object yet and get
        // the default processing.
        self = reinterpret_cast<CDialogImplBase*>(GetWindowLongPtrW(window, DWLP_USER));
    }
    if (!self)
        return FALSE;

    LRESULT result = 0;
    const BOOL handled = self->ProcessWindowMessage(window, message, wParam, lParam, result, 0);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        self->m_hWnd = nullptr;
        self->OnFinalMessage(window);
        return FALSE;
    }
    if (!handled)
        return FALSE;
    if (ReturnsResultDirectly(message))
        return static_cast<INT_PTR>(result);
    SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
    return TRUE;
}
