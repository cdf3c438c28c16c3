// Reads the program's resources back from this executable, which links the same
// compiled .rc as Vellisk.exe, and compares them with the templates' tables.
#include <windows.h>

#include "res/resource.h"
#include "tests/support/temp_dir.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Works out to 1041: sublanguage 1 shifted left by ten bits plus primary language 0x11 gives
// 0x411. Resource uses it for each lookup, icons and manifest included.
const WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

// A view that owns nothing: the bytes lie in the module's own mapping, so a Blob must not be used
// after TearDown has freed that module. A null data pointer means the resource was not found.
struct Blob {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// The module whose resources are read: this test program, or Vellisk.exe itself
// loaded as a data file.
HMODULE s_module = nullptr;
// The file behind s_module, for the version and activation context calls, which take a path and
// not a module handle. SetUp sets both together, so they name the same executable during a test.
std::string s_path;

Blob Resource(LPCWSTR type, WORD id) {
    HMODULE self = s_module;
    HRSRC found = FindResourceExW(self, type, MAKEINTRESOURCEW(id), kJapanese);
    if (!found)
        return {};
    // Locking copies nothing and needs no unlock; the pointer leads straight into the mapped
    // module.
    return {static_cast<const BYTE*>(LockResource(LoadResource(self, found))), SizeofResource(self, found)};
}

// Reads a template field by field; every read is bounds-checked.
class Reader {
public:
    explicit Reader(Blob blob) : m_blob(blob) {}
    WORD Word() { return Take<WORD>(); }
    DWORD Dword() { return Take<DWORD>(); }
    short Short() { return Take<short>(); }
    BYTE Byte() { return Take<BYTE>(); }
    // A read past the end gives 0, so the loop also ends on a template that is cut off inside a
    // string; Ok then tells the two cases apart.
    std::u16string String() {
        std::u16string s;
        for (char16_t c; (c = static_cast<char16_t>(Word())) != 0;)
            s += c;
        return s;
    }
    // A name or an ordinal: the ordinal comes back as "#number".
    std::u16string NameOrOrdinal() {
        // Looks before it reads, because in a plain name this word is already the first character.
        // The words 0xFFFF, 0x0080 come back as "#128"; a single 0 word is an empty name, which
        // String consumes.
        const WORD first = Peek();
        if (first == 0xFFFF) {
            Word();
            std::string n = "#" + std::to_string(Word());
            return std::u16string(n.begin(), n.end());
        }
        return String();
    }
    // Rounds up to a multiple of four counted from the start of the template: 5 becomes 8, and 8
    // stays 8.
    void AlignDword() { m_pos = (m_pos + 3) & ~size_t(3); }
    void Skip(size_t n) { m_pos += n; }
    // Once false it stays false, so one check after the whole parse covers all the reads made
    // before it.
    bool Ok() const { return m_ok; }

private:
    // Puts back the position but not m_ok: a peek past the end counts as a failed read too.
    WORD Peek() {
        size_t pos = m_pos;
        WORD w = Word();
        m_pos = pos;
        return w;
    }
    // A read that does not fit gives zero, clears m_ok and leaves the position where it was.
    // Callers can therefore go on without testing each field.
    template <typename T> T Take() {
        T value{};
        if (m_pos + sizeof(T) > m_blob.size) {
            m_ok = false;
            return value;
        }
        // Copied and not read through a cast pointer, since a field may stand at an offset its
        // type is not aligned for, such as a DWORD on a 2-byte boundary.
        std::memcpy(&value, m_blob.data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }
    Blob m_blob;
    size_t m_pos = 0;
    bool m_ok = true;
};

// Holds a parsed control as well as an expected one. The tests fill it by position from brace
// lists, so a change in the order of the fields has to be made in those tables too. The class and
// the text hold either a string or "#number".
struct Control {
    int id;
    std::u16string cls;
    std::u16string text;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
};

// The defaults stand for what a template does not carry: weight, italic and charset stay 0 for a
// plain template, and the whole font block stays empty without DS_SETFONT.
struct Dialog {
    bool extended = false;
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::u16string menu, cls, title, face;
    WORD points = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    std::vector<Control> controls;
};

// Reads the fields strictly in their stored order, as each one's offset depends on the lengths of
// the strings before it. A missing dialog is reported and comes back empty. The checks are EXPECTs
// because ASSERT can't be used in a function that returns a value.
Dialog ParseDialog(WORD id) {
    Blob blob = Resource(MAKEINTRESOURCEW(5) /* RT_DIALOG */, id);
    EXPECT_NE(blob.data, nullptr) << "dialog " << id << " under language 1041";
    Dialog d;
    if (!blob.data)
        return d;
    Reader r(blob);
    WORD count;
    // Tells the two template formats apart before anything is read. In the extended one the second
    // word is the 0xFFFF signature; in the plain one it is the upper half of the style.
    if (reinterpret_cast<const WORD*>(blob.data)[1] == 0xFFFF) {
        d.extended = true;
        EXPECT_EQ(r.Word(), 1); // version
        r.Word();               // signature
        r.Dword();              // help id
        // The extended format stores the extended style before the style, the plain one after it.
        // The same swap is made for the controls below.
        d.exStyle = r.Dword();
        d.style = r.Dword();
    } else {
        d.style = r.Dword();
        d.exStyle = r.Dword();
    }
    count = r.Word();
    d.x = r.Short(), d.y = r.Short(), d.cx = r.Short(), d.cy = r.Short();
    d.menu = r.NameOrOrdinal();
    d.cls = r.NameOrOrdinal();
    d.title = r.String();
    // The font block is there only when the style has this bit; reading it regardless would eat
    // the first control's bytes.
    if (d.style & DS_SETFONT) {
        d.points = r.Word();
        if (d.extended) {
            d.weight = r.Word();
            d.italic = r.Byte();
            d.charset = r.Byte();
        }
        d.face = r.String();
    }
    for (WORD i = 0; i < count; ++i) {
        // Controls start on a 4-byte boundary. Aligning at the top of the loop covers both the gap
        // after the header and the gap after the previous control.
        r.AlignDword();
        Control c{};
        if (d.extended) {
            r.Dword(); // help id
            c.exStyle = r.Dword();
            c.style = r.Dword();
        } else {
            c.style = r.Dword();
            c.exStyle = r.Dword();
        }
        c.x = r.Short(), c.y = r.Short(), c.cx = r.Short(), c.cy = r.Short();
        // The id is four bytes wide in the extended format and two in the plain one. The cast to
        // short extends the sign, so a stored 0xFFFF becomes the -1 that the about box's table
        // expects.
        c.id = d.extended ? static_cast<int>(r.Dword()) : static_cast<short>(r.Word());
        c.cls = r.NameOrOrdinal();
        c.text = r.NameOrOrdinal();
        // The argument is read first, which moves past the length word itself; then that many
        // bytes of creation data are passed over, none when it is 0.
        r.Skip(r.Word());
        d.controls.push_back(c);
    }
    EXPECT_TRUE(r.Ok()) << "dialog " << id << " is cut short";
    return d;
}

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Six characters and the terminator need seven bytes.
            char hex[8];
            snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return out;
}

// A class by name or by the predefined ordinal; the window system ignores the
// name's letter case.
std::string ClassOf(const std::u16string& cls) {
    // Brings both spellings to one form: the template's "#128" and the table's "BUTTON" both end
    // as "button". A class outside these three ordinals, such as msctls_progress32, is just put in
    // lower case.
    std::string name = Narrow(cls);
    if (name == "#128")
        name = "button";
    else if (name == "#129")
        name = "edit";
    else if (name == "#130")
        name = "static";
    for (char& c : name)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return name;
}

void ExpectControls(const Dialog& d, const std::vector<Control>& expected) {
    // Ends this function on a mismatch, as the loop indexes both lists by the same number. The
    // calling test still goes on after it.
    ASSERT_EQ(d.controls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Control& got = d.controls[i];
        const Control& want = expected[i];
        // Adds the control's number and expected text to any failure in this round of the loop;
        // the comparisons alone would not say which control they mean.
        SCOPED_TRACE("control " + std::to_string(i) + " (" + Narrow(want.text) + ")");
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(ClassOf(got.cls), ClassOf(want.cls));
        EXPECT_EQ(Narrow(got.text), Narrow(want.text));
        EXPECT_EQ(got.style, want.style) << std::hex << got.style << " vs " << want.style;
        EXPECT_EQ(got.exStyle, want.exStyle);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
    }
}

// The build hands over the executable's Unix path.
std::string ExePath() {
    return WinePathOf(VELLISK_EXE);
}

// Every check runs twice: on this program, which links the compiled .rc, and on
// the built Vellisk.exe.
class Resources : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            s_path = ExePath();
            // Maps the file for its resources alone: its code is not run and the DLLs it imports
            // are not loaded.
            s_module = LoadLibraryExA(s_path.c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
            ASSERT_NE(s_module, nullptr) << s_path;
        } else {
            char self[MAX_PATH] = {};
            GetModuleFileNameA(nullptr, self, MAX_PATH);
            s_path = self;
            // This handle is borrowed, with no reference added, which is why TearDown does not
            // free it.
            s_module = GetModuleHandleW(nullptr);
        }
    }
    void TearDown() override {
        // TearDown runs even when the ASSERT in SetUp has failed, so the handle can still be null
        // here.
        if (GetParam() && s_module)
            FreeLibrary(s_module);
        s_module = nullptr;
    }
};

// The generator replaces the default number in the test's name, so a failure shows as TestProgram
// for false or VelliskExe for true.
INSTANTIATE_TEST_SUITE_P(Built, Resources, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "VelliskExe" : "TestProgram");
                         });

const char16_t kButton[] = u"BUTTON";
const char16_t kEdit[] = u"EDIT";
const char16_t kStatic[] = u"STATIC";

TEST_P(Resources, MainDialogTemplate) {
    const Dialog d = ParseDialog(IDD_MAINDLG);
    EXPECT_TRUE(d.extended);
    // The whole style is compared, not single bits, so an extra style in the template fails as
    // well as a lacking one.
    EXPECT_EQ(d.style, DWORD(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT));
    EXPECT_EQ(d.exStyle, DWORD(WS_EX_ACCEPTFILES));
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.cx, 174);
    EXPECT_EQ(d.cy, 81);
    EXPECT_EQ(d.menu, u"");
    EXPECT_EQ(d.cls, u"");
    EXPECT_EQ(d.title, u"Vellisk");
    EXPECT_EQ(d.face, u"Arial");
    EXPECT_EQ(d.points, 8);
    EXPECT_EQ(d.weight, 400);
    EXPECT_EQ(d.italic, 0);
    EXPECT_EQ(d.charset, 0);
    // Without WS_VISIBLE: the three push buttons are in the template but do not show when the
    // dialog opens.
    const DWORD hidden = WS_CHILD | WS_TABSTOP;
    const DWORD shown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    ExpectControls(
        d, {
               {IDOK, kButton, u"O&K", hidden | BS_DEFPUSHBUTTON, 0, 7, 60, 50, 14},
               {IDCANCEL, kButton, u"ｷｬﾝｾﾙ(&C)", hidden | BS_PUSHBUTTON, 0, 62, 60, 50, 14},
               {57664, kButton, u"ﾊﾞｰｼﾞｮﾝ情報(&A)...", hidden | BS_PUSHBUTTON, 0, 117, 60, 50, 14},
               {1000, kButton, u"タイムスタンプを変更しない", shown | BS_AUTOCHECKBOX, 0, 7, 7, 109, 10},
               {1001, kButton, u"サブフォルダ以下も有効にする", shown | BS_AUTOCHECKBOX, 0, 7, 17, 113, 10},
               {1002, kEdit, u"", shown | ES_MULTILINE | ES_AUTOHSCROLL | ES_READONLY, 0, 7, 45, 160, 29},
           });
    // The half-width katakana are the half-width forms, not the full-width ones.
    EXPECT_EQ(d.controls[1].text[0], 0xFF77);
}

TEST_P(Resources, AboutBoxTemplate) {
    const Dialog d = ParseDialog(IDD_ABOUTBOX);
    EXPECT_FALSE(d.extended);
    EXPECT_EQ(d.style, DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(d.exStyle, 0u);
    EXPECT_EQ(d.cx, 187);
    EXPECT_EQ(d.cy, 102);
    EXPECT_EQ(d.title, u"バージョン情報");
    EXPECT_EQ(d.face, u"ＭＳ ゴシック");
    EXPECT_EQ(d.points, 9);
    // In the second entry "#128" is the control's text and not its class. It is an ordinal, which
    // for an SS_ICON static names the icon to show, so it is compared as it stands and not turned
    // into "button".
    ExpectControls(d, {
                          {IDOK, kButton, u"O&K", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
                           130, 81, 50, 14},
                          {-1, kStatic, u"#128", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 55, 26, 18, 20},
                          {-1, kButton, u"", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 7, 7, 115, 88},
                      });
}

TEST_P(Resources, ProgressWindowTemplate) {
    const Dialog d = ParseDialog(IDD_PROGRESS);
    EXPECT_TRUE(d.extended);
    EXPECT_EQ(d.style, DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(d.exStyle, 0u);
    EXPECT_EQ(d.cx, 204);
    EXPECT_EQ(d.cy, 72);
    EXPECT_EQ(d.title, u"Please Wait...");
    EXPECT_EQ(d.face, u"Arial");
    EXPECT_EQ(d.points, 10);
    EXPECT_EQ(d.weight, 700);
    EXPECT_EQ(d.italic, 0);
    EXPECT_EQ(d.charset, 0);
    // The ids 1001 and 1002 also occur in the main dialog, on other kinds of control; an id has to
    // be unique only within its own dialog.
    ExpectControls(
        d, {
               {IDOK, kButton, u"OK", WS_CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 177, 7, 20, 14},
               {IDCANCEL, kButton, u"Cencel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 78, 49,
                50, 14},
               {1001, kStatic, u"CAPTION", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER, 0, 58, 10, 86, 8},
               {1002, kStatic, u"%", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER, 0, 89, 21, 24, 8},
               {1003, u"msctls_progress32", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 7, 33, 190, 14},
           });
}

#pragma pack(push, 2)
// Packed to two bytes because the stored entry is 14 bytes long. With default alignment the struct
// would grow to 16, and the second entry would be read at 22 and not at 6 + 14 = 20.
struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_P(Resources, IconGroupHoldsA16And32PixelImageOf256Colours) {
    Blob group = Resource(MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, IDR_MAINFRAME);
    ASSERT_NE(group.data, nullptr);
    ASSERT_GE(group.size, 6u);
    // The group begins with three words, and the third is the number of images. The exact size is
    // then 6 + 2 * 14 = 34 bytes.
    const WORD count = reinterpret_cast<const WORD*>(group.data)[2];
    ASSERT_EQ(count, 2);
    ASSERT_EQ(group.size, 6u + count * sizeof(GroupEntry));
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        GroupEntry e;
        std::memcpy(&e, group.data + 6 + i * sizeof e, sizeof e);
        sizes.push_back(e.width);
        EXPECT_EQ(e.width, e.height);
        EXPECT_EQ(e.bitCount, 8);
        // The group holds only descriptions; the pixels are in a separate icon resource that the
        // entry names by its id.
        Blob image = Resource(MAKEINTRESOURCEW(3) /* RT_ICON */, e.id);
        ASSERT_NE(image.data, nullptr);
        BITMAPINFOHEADER header;
        std::memcpy(&header, image.data, sizeof header);
        EXPECT_EQ(header.biWidth, e.width);
        EXPECT_EQ(header.biHeight, 2 * e.width); // colour rows and mask rows
        EXPECT_EQ(header.biBitCount, 8);
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 32}));
    for (int size : {16, 32}) {
        // Asks the system as well, so that the group is shown to load and not just to parse. The
        // icon is not a shared one, so it has to be destroyed here.
        HICON icon = static_cast<HICON>(
            LoadImageA(s_module, MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        EXPECT_NE(icon, nullptr) << size;
        DestroyIcon(icon);
    }
}

// The key joins language 0409 and code page 04b0, which is 1200 in decimal: the pair VersionBlock
// finds in the Translation entry. An absent string gives "<missing>", which holds neither
// "Vellisk" nor an @, so the checks that only search the text fail on it too.
std::string VersionString(const std::vector<BYTE>& block, const char* name) {
    char* value = nullptr;
    UINT length = 0;
    std::string key = std::string("\\StringFileInfo\\040904b0\\") + name;
    if (!VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return "<missing>";
    return std::string(value);
}

TEST_P(Resources, VersionBlock) {
    const char* self = s_path.c_str();
    const DWORD size = GetFileVersionInfoSizeA(self, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(self, 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // Each half packs two numbers as high and low word: 0x00010000 is 1.0 and 0x00000001 is 0.1,
    // together the 1, 0, 0, 1 of the version strings below.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileOS, 4u);
    EXPECT_EQ(fixed->dwFileType, 2u);

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // Four bytes are exactly one pair of language and code page, so the block declares a single
    // translation.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);

    EXPECT_EQ(VersionString(block, "FileDescription"), "Vellisk");
    EXPECT_EQ(VersionString(block, "InternalName"), "Vellisk");
    EXPECT_EQ(VersionString(block, "ProductName"), "Vellisk ");
    EXPECT_EQ(VersionString(block, "OriginalFilename"), "Vellisk.exe");
    EXPECT_EQ(VersionString(block, "FileVersion"), "1, 0, 0, 1");
    EXPECT_EQ(VersionString(block, "ProductVersion"), "1, 0, 0, 1");
    EXPECT_EQ(VersionString(block, "CompanyName"), "Vellisk");
    EXPECT_NE(VersionString(block, "LegalCopyright").find("Vellisk"), std::string::npos);
    EXPECT_NE(VersionString(block, "Comments").find('@'), std::string::npos);
}

TEST_P(Resources, ManifestLoadsCommonControlsSix) {
    Blob manifest = Resource(MAKEINTRESOURCEW(24) /* RT_MANIFEST */, 1);
    ASSERT_NE(manifest.data, nullptr);
    // Built with its length, since the resource's bytes need not end in a zero.
    const std::string text(reinterpret_cast<const char*>(manifest.data), manifest.size);
    for (const char* part :
         {"name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
          "processorArchitecture=\"x86\"", "publicKeyToken=\"6595b64144ccf1df\"", "language=\"*\""})
        EXPECT_NE(text.find(part), std::string::npos) << part;

    if (GetParam())
        return; // what it loads is seen in this program, which carries the same manifest
    // The manifest takes effect: the side-by-side copy is the one loaded. Its
    // reported version says nothing under Wine, its path does.
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_BAR_CLASSES};
    // Calling into the library also makes sure that it is loaded, so the handle asked for next can
    // be found.
    InitCommonControlsEx(&init);
    HMODULE comctl = GetModuleHandleA("comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(comctl, path, MAX_PATH);
    // The path is put in lower case because its spelling may vary in case, while the two searches
    // below are exact.
    std::string lower(path);
    for (char& c : lower)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(lower.find("common-controls"), std::string::npos) << path;
    EXPECT_NE(lower.find("_6.0."), std::string::npos) << path;
}

// The manifest as the loader reads it: an activation context made from resource 1
// of the module under test, asked what the platform found in it.
class ManifestContext {
public:
    explicit ManifestContext(const std::string& path) {
        // Widens byte by byte, which keeps an ASCII path as it is. The string has to live until
        // CreateActCtxW returns, because the context structure only points at it.
        const std::wstring wide(path.begin(), path.end());
        ACTCTXW context = {};
        context.cbSize = sizeof context;
        // Without this flag the resource name set below would not be taken into account.
        context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        context.lpSource = wide.c_str();
        context.lpResourceName = MAKEINTRESOURCEW(1);
        // Failure is INVALID_HANDLE_VALUE and not null, so Ok and the destructor compare with
        // that.
        m_hContext = CreateActCtxW(&context);
    }
    ~ManifestContext() {
        if (m_hContext != INVALID_HANDLE_VALUE)
            ReleaseActCtx(m_hContext);
    }
    // A copy would release the same handle a second time.
    ManifestContext(const ManifestContext&) = delete;
    ManifestContext& operator=(const ManifestContext&) = delete;

    bool Ok() const { return m_hContext != INVALID_HANDLE_VALUE; }
    // Returns the marker when the query fails, as it does for a setting the manifest does not
    // have; the per-monitor check below expects exactly this answer.
    std::wstring Setting(const wchar_t* ns, const wchar_t* name) const {
        wchar_t value[64] = {};
        SIZE_T written = 0;
        if (!QueryActCtxSettingsW(0, m_hContext, ns, name, value, 64, &written))
            return L"<missing>";
        return value;
    }
    // An empty result means the query failed, and information larger than the 4096 bytes fails as
    // well. On success the vector is cut to the bytes written, so its size can serve as a bound.
    std::vector<BYTE> Query(ULONG infoClass) const {
        std::vector<BYTE> info(4096);
        SIZE_T written = 0;
        if (!QueryActCtxW(0, m_hContext, nullptr, infoClass, info.data(), info.size(), &written))
            written = 0;
        info.resize(written);
        return info;
    }

private:
    HANDLE m_hContext = INVALID_HANDLE_VALUE;
};

// The layout of current Windows SDKs, which Windows 10 1903 and later fill in (and
// Wine): each entry also carries a MaxVersionTested. Older MinGW headers lack it.
struct CompatibilityElement {
    GUID id;
    ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
    ULONGLONG maxVersionTested;
};
// The array is declared with one element but holds as many as count says; the storage behind it is
// the buffer Query returned.
struct CompatibilityInformation {
    DWORD count;
    CompatibilityElement elements[1];
};

std::string GuidText(const GUID& id) {
    // The text is 38 characters, 36 for the id and two braces, plus the terminator. The letters
    // come out in lower case, so the expected ids have to be written that way.
    char text[40];
    snprintf(text, sizeof text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
             static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
             id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

TEST_P(Resources, ManifestDeclaresSystemDpiAwarenessTheSupportedSystemsAndTheInvokersLevel) {
    ManifestContext manifest(s_path);
    ASSERT_TRUE(manifest.Ok()) << s_path << ": " << GetLastError();

    EXPECT_EQ(manifest.Setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
              L"true");
    // System awareness is what is asked for, not per-monitor awareness.
    EXPECT_EQ(manifest.Setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"<missing>");

    const std::vector<BYTE> compatibility = manifest.Query(CompatibilityInformationInActivationContext);
    ASSERT_FALSE(compatibility.empty()) << GetLastError();
    const auto* systems = reinterpret_cast<const CompatibilityInformation*>(compatibility.data());
    // Checked before the loop, so that a count that does not match this layout stops the test and
    // is not followed past the buffer. With a list that starts at byte 8 and entries of 32 bytes,
    // four systems need 136.
    ASSERT_LE(offsetof(CompatibilityInformation, elements) + systems->count * sizeof(CompatibilityElement),
              compatibility.size());
    std::vector<std::string> ids;
    for (DWORD i = 0; i < systems->count; ++i) {
        EXPECT_EQ(systems->elements[i].type, ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS);
        ids.push_back(GuidText(systems->elements[i].id));
    }
    // Compares the order as well as the set, so moving an entry in the manifest fails here too.
    EXPECT_EQ(ids, (std::vector<std::string>{
                       "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
                       "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // Windows 8
                       "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // Windows 8.1
                       "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // Windows 10 and 11
                   }));

    const std::vector<BYTE> level = manifest.Query(RunlevelInformationInActivationContext);
    ASSERT_FALSE(level.empty()) << GetLastError();
    const auto* runLevel = reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(level.data());
    EXPECT_EQ(runLevel->RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(runLevel->UiAccess, 0u);

    if (!GetParam()) {
        // Asked of the running process, so it says something about this program only and is left
        // out for Vellisk.exe, which is merely mapped.
        EXPECT_TRUE(IsProcessDPIAware()) << "this program carries the same manifest";
    }
}

TEST_P(Resources, StringTableNamesTheProduct) {
    char text[64] = {};
    // Returns the number of characters copied, 0 when there is no such string.
    EXPECT_GT(LoadStringA(s_module, IDR_MAINFRAME, text, sizeof text), 0);
    EXPECT_STREQ(text, "Vellisk");
}

} // namespace

namespace {

// The download is reproducible only if the link leaves no time in the PE header.
TEST(BuiltProgram, PeHeaderCarriesNoLinkTime) {
    // Reads the file itself and not a loaded module, so the header is seen as it lies on disk.
    const std::string image = ReadBytes(ExePath());
    // The DOS header is 0x40 bytes long and ends with e_lfanew at 0x3C, so this makes the next
    // read fit.
    ASSERT_GT(image.size(), 0x40u);
    DWORD peOffset = 0;
    memcpy(&peOffset, image.data() + offsetof(IMAGE_DOS_HEADER, e_lfanew), sizeof peOffset);
    // The offset comes from the file, so it is checked against the file's size before the headers
    // are copied from there.
    ASSERT_LT(peOffset + sizeof(IMAGE_NT_HEADERS32), image.size());
    IMAGE_NT_HEADERS32 headers;
    memcpy(&headers, image.data() + peOffset, sizeof headers);
    ASSERT_EQ(headers.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    EXPECT_EQ(headers.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(headers.FileHeader.TimeDateStamp, 0u);
}

} // namespace
