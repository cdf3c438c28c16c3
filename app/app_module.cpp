/*
 * Init publishes the module through a file-level pointer that ResourceInstance reads until Term
 * clears it.
 */
#include "app_module.h"

namespace {
CAppModule* s_pCurrent = nullptr;
}

HRESULT CAppModule::Init(const void*, HINSTANCE instance, const GUID*) {
    m_hInst = instance;
    m_hInstResource = instance;
    s_pCurrent = this;
    return S_OK;
}

void CAppModule::Term() {
    // A later Init on another module may have replaced the pointer, which then stays.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    m_hInst = nullptr;
    m_hInstResource = nullptr;
}

HINSTANCE ResourceInstance() {
    if (s_pCurrent && s_pCurrent->GetResourceInstance())
        return s_pCurrent->GetResourceInstance();
    return GetModuleHandleA(nullptr);
}
