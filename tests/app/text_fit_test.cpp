// Every text the three windows show fits its control, at the display scale this
// program is run at: cmake/wine-dpi.sh runs it in a prefix set to 96, 144 or 192
// DPI and names the scale in VELLISK_DPI. Extents are measured with each control's
// own font and compared with its client rectangle, as the control will draw them.
#include "app/main_dlg.h"
#include "progress/progress_dlg.h"
#include "res/version.h"
#include "tests/support/gui_hook.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::wstring TextOf(HWND control) {
    wchar_t text[1024] = {};
    GetWindowTextW(control, text, 1024);
    return text;
}

std::string Narrow(const std::wstring& text) {
    char out[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out, sizeof out, nullptr, nullptr);
    return out;
}

// A device context that draws with the control's own font.
class ControlDc {
public:
    explicit ControlDc(HWND control) : m_hControl(control), m_hDc(GetDC(control)) {
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        EXPECT_NE(font, nullptr) << "a dialog's controls get the dialog's font";
        m_hOld = SelectObject(m_hDc, font ? font : GetStockObject(SYSTEM_FONT));
    }
    ~ControlDc() {
        SelectObject(m_hDc, m_hOld);
        ReleaseDC(m_hControl, m_hDc);
    }
    ControlDc(const ControlDc&) = delete;
    ControlDc& operator=(const ControlDc&) = delete;

    // The rectangle DrawTextW would fill, given the width it may use.
    RECT Extent(const std::wstring& text, UINT format, int width = 0) const {
        RECT rect = {0, 0, width, 0};
        DrawTextW(m_hDc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
        return rect;
    }
    TEXTMETRICW Metrics() const {
        TEXTMETRICW metrics = {};
        GetTextMetricsW(m_hDc, &metrics);
        return metrics;
    }
    int CharWidth(wchar_t c) const {
        SIZE size = {};
        GetTextExtentPoint32W(m_hDc, &c, 1, &size);
        return size.cx;
    }

private:
    HWND m_hControl;
    HDC m_hDc;
    HGDIOBJ m_hOld;
};

struct Need {
    int cx, cy;
};

// What a control needs to show text whole, by its class and style.
Need NeedOf(HWND control, const std::wstring& text) {
    const ControlDc dc(control);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const std::string cls = ClassName(control);
    if (_stricmp(cls.c_str(), "Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        const RECT extent = dc.Extent(text, DT_SINGLELINE);
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) {
            // The box glyph, then about half a character before the text, as
            // Windows lays a check box out; the focus rectangle takes a pixel each side.
            const int box = GetSystemMetrics(SM_CXMENUCHECK);
            const int gap = dc.CharWidth(L'0') / 2;
            return {box + gap + extent.right + 2,
                    std::max<int>(GetSystemMetrics(SM_CYMENUCHECK), extent.bottom)};
        }
        // A push button: its 3-D edge and the focus rectangle inside it on each side.
        return {extent.right + 2 * (GetSystemMetrics(SM_CXEDGE) + 1),
                extent.bottom + 2 * (GetSystemMetrics(SM_CYEDGE) + 1)};
    }
    if (_stricmp(cls.c_str(), "Static") == 0) {
        // SS_LEFT, SS_CENTER and SS_RIGHT wrap at words: a line that still does not
        // fit comes back wider than the control, one that wraps comes back taller.
        RECT client = {};
        GetClientRect(control, &client);
        const RECT extent = dc.Extent(text, DT_WORDBREAK | DT_CENTER | DT_EXPANDTABS, client.right);
        return {extent.right, extent.bottom};
    }
    if (_stricmp(cls.c_str(), "Edit") != 0) {
        ADD_FAILURE() << "no measure for a control of class " << cls;
        return {0, 0};
    }
    // A multi-line edit box without ES_AUTOVSCROLL or a scroll bar shows its lines
    // unwrapped (ES_AUTOHSCROLL) inside its formatting rectangle, which EM_GETRECT
    // measures from the control's origin.
    const TEXTMETRICW metrics = dc.Metrics();
    int widest = 0, lines = 0;
    for (size_t start = 0; start <= text.size(); ++lines) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        const RECT extent = dc.Extent(text.substr(start, end - start), DT_SINGLELINE | DT_NOPREFIX);
        widest = std::max<int>(widest, extent.right);
        start = end + 2;
    }
    RECT format = {};
    SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    RECT client = {};
    GetClientRect(control, &client);
    // Report the need in client terms: what the formatting rectangle leaves out
    // around the text is added to it.
    return {widest + (client.right - (format.right - format.left)),
            lines * metrics.tmHeight + (client.bottom - (format.bottom - format.top))};
}

// A text for a failure message, its line ends written out.
std::string Shown(const std::wstring& text) {
    std::string shown;
    for (char c : Narrow(text))
        shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return shown;
}

// Checks one text of a control; what the control shows in use may be several.
void ExpectFits(const char* window, HWND control, const std::wstring& text) {
    ASSERT_NE(control, nullptr) << window;
    RECT client = {};
    GetClientRect(control, &client);
    const Need need = NeedOf(control, text);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const std::string where = std::string(window) + ", control " + std::to_string(GetDlgCtrlID(control)) +
                              ", \"" + Shown(text) + "\" at " + std::to_string(dpi) + " DPI: ";
    EXPECT_LE(need.cx, client.right) << where << need.cx << " pixels wide, the control " << client.right;
    EXPECT_LE(need.cy, client.bottom) << where << need.cy << " pixels high, the control " << client.bottom;
}

// Every visible control of a dialog that shows its own text (not an icon).
void ExpectOwnTextsFit(const char* window, HWND dialog) {
    int checked = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        const bool icon =
            _stricmp(ClassName(child).c_str(), "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON;
        const std::wstring text = TextOf(child);
        if (!(style & WS_VISIBLE) || icon || text.empty())
            continue;
        ExpectFits(window, child, text);
        ++checked;
    }
    EXPECT_GT(checked, 0) << window;
}

class TextFit : public testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX init = {sizeof init, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
        ASSERT_TRUE(InitCommonControlsEx(&init));
    }
};

// Without this the other tests could pass at the wrong scale, or with Windows
// stretching a 96-DPI picture of the windows.
TEST_F(TextFit, RunsDpiAwareAtTheScaleItWasGiven) {
    const char* wanted = std::getenv("VELLISK_DPI");
    ASSERT_NE(wanted, nullptr) << "run through cmake/wine-dpi.sh";
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), std::atoi(wanted));
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), std::atoi(wanted));
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(IsProcessDPIAware());
}

TEST_F(TextFit, MainDialogAndAboutBox) {
    CMainDlg dlg;
    CbtWatch watch;
    bool mainSeen = false, aboutSeen = false;
    watch.onActivate = [&](HWND window) {
        if (window == dlg.m_hWnd && !mainSeen) {
            mainSeen = true;
            // The info box's three lines are set by the dialog itself.
            EXPECT_EQ(Narrow(TextOf(dlg.m_hEditInfo)),
                      VELLISK_PRODUCT_NAME "\r\n" VELLISK_COPYRIGHT "\r\n" VELLISK_CONTACT_LINE);
            ExpectOwnTextsFit("main dialog", window);
            PostMessageW(window, WM_COMMAND, ID_APP_ABOUT, 0);
        } else if (mainSeen && !aboutSeen && TextOf(window) == L"バージョン情報") {
            aboutSeen = true;
            ExpectOwnTextsFit("About box", window);
            PostMessageW(window, WM_COMMAND, IDOK, 0);
            PostMessageW(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        }
    };
    EXPECT_EQ(dlg.DoModal(nullptr, 0), IDCANCEL);
    EXPECT_TRUE(mainSeen);
    EXPECT_TRUE(aboutSeen);
}

TEST_F(TextFit, ProgressWindow) {
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    CProgressDlg progress;
    progress.SetCaption("Now Updating...");
    ASSERT_EQ(progress.Create(owner), 1);
    HWND window = progress.m_hDlg;
    // The caption a batch opens with; each file's name follows, which no layout
    // can promise to hold whole.
    ExpectFits("progress window", GetDlgItem(window, IDC_CAPTION), L"Now Updating...");
    // Every percent text the bar can come with, the widest ("100%") among them.
    for (int percent = 0; percent <= 100; ++percent)
        ExpectFits("progress window", GetDlgItem(window, IDC_PERCENT), std::to_wstring(percent) + L"%");
    ExpectFits("progress window", GetDlgItem(window, IDCANCEL), TextOf(GetDlgItem(window, IDCANCEL)));
    progress.Close();
    DestroyWindow(owner);
}

} // namespace
