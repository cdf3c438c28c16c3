#pragma once

#include <windows.h>

// The application module: the instance handle that dialog templates and icons
// are loaded from. Init and Term bracket the program's use of the dialogs.
class CAppModule {
public:
    // The object map and type library are kept for the shape of the call; this
    // program has neither.
    HRESULT Init(const void* objectMap, HINSTANCE instance, const GUID* libId = nullptr);
    void Term();

    HINSTANCE GetModuleInstance() const { return m_hInst; }
    HINSTANCE GetResourceInstance() const { return m_hInstResource; }

private:
    HINSTANCE m_hInst = nullptr;
    HINSTANCE m_hInstResource = nullptr;
};

// Where the dialogs find their resources: the module between Init and Term,
// otherwise the program's own executable.
HINSTANCE ResourceInstance();
