#pragma once

#include "engine/scoped_win.h"

#include <windows.h>
#include <objbase.h>

// The holders that only the application shell needs, on the same template as the
// engine's file and search handles. They stay apart from engine/scoped_win.h so that
// no engine source takes in COM's <objbase.h>, which the lean windows.h leaves out.

struct IconHandleTraits {
    using Handle = HICON;
    static Handle Invalid() { return nullptr; }
    static bool Close(Handle h) { return DestroyIcon(h) != FALSE; }
};

// An icon from LoadImage without LR_SHARED: the loader's to destroy, once no
// window shows it any more.
using ScopedIcon = ScopedHandle<IconHandleTraits>;

// COM for the calling thread, single-threaded apartment, for as long as the
// holder lives. Only a successful CoInitialize (S_OK, or S_FALSE when COM was
// already there) is owed a CoUninitialize; a failed one must not be undone.
class ScopedCoInitialize {
public:
    ScopedCoInitialize() : m_hr(CoInitialize(nullptr)) {}
    ~ScopedCoInitialize() {
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }
    ScopedCoInitialize(const ScopedCoInitialize&) = delete;
    ScopedCoInitialize& operator=(const ScopedCoInitialize&) = delete;

private:
    HRESULT m_hr;
};
