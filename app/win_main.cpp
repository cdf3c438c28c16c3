#include "app_module.h"
#include "main_dlg.h"
#include "scoped_app.h"

#include <commctrl.h>

CAppModule g_Module;
CMainDlg g_dlgMain;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The results of the preparation are not tested: the dialog runs regardless.
    // COM is undone last, after the module, as the holder goes out of scope.
    const ScopedCoInitialize com;
    // Makes sure user32 has set up this thread before the first dialog.
    DefWindowProcA(nullptr, 0, 0, 0);
    // The progress bar's class is asked for by name as well: the bar classes
    // alone do not include it.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    g_Module.Init(nullptr, instance);

    const int result = static_cast<int>(g_dlgMain.DoModal(GetActiveWindow(), 0));

    g_Module.Term();
    return result;
}
