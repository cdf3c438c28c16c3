#include "engine/core/strip_core.h"
#include "progress/progress_dlg.h"
#include "tests/support/shift_jis.h"
#include "tests/support/strip_case.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// ⏎ is written as \r\n.
const StripCase kCases[] = {
    {"int a; // note\r\nint b;\r\n", "int a; \r\nint b;\r\n"},
    {"// whole line\r\nx\r\n", "\r\nx\r\n"},
    {"// a\r\n// b\r\n", "\r\n\r\n"},
    {"a /* b */ c", "a  c"},
    // For the compiler a comment is a blank: without one the two lines' tokens join.
    {"a/*1\r\n2*/b\r\n", "a b\r\n"},
    {"a = 1; /* c1 */ /* c2 */ b = 2;\r\n", "a = 1;   b = 2;\r\n"},
    {"x = \"// kept\"; // gone\r\n", "x = \"// kept\"; \r\n"},
    {"c = '/'; /* gone */\r\n", "c = '/'; \r\n"},
    {"\"a\"//c\r\n", "\"a\"\r\n"},
    // Nor do a name and a literal: the blank keeps what the preprocessor saw.
    {"x/* \"q\" */\"/* kept */\"", "x \"/* kept */\""},
    {"p = a/b;\r\n", kUnchanged},
    {"x = a / *p; // div\r\n", "x = a / *p; \r\n"},
    {"x = a /*p; // div\r\n*/ y", "x = a  y"},
    {"/**/x", "x"},
    {"/*/ still comment */y", "y"},
    {"/***/z", "z"},
    {"a // x */ b\r\nc", "a \r\nc"},
    {"a /* x // y */ b", "a  b"},
    {"//a\r\r\nb", "\r\nb"},
    {"int x; /* open", "int x; "},
    {"int x; // last line", "int x; "},
    {"a/", kUnchanged},
    {"/* only */", ""},
    // Choices where the rules leave the platform's text open.
    {"a // x\nb\n", "a \nb\n"},
    {"s = \"say \\\"hi\\\" // x\";\r\n", kUnchanged},
    {"s = \"it's\"; // c\r\n", "s = \"it's\"; \r\n"},
    {"c = '\"'; // c\r\n", "c = '\"'; \r\n"},
    {"c = '\\\\'; // c\r\n", "c = '\\\\'; \r\n"},
};

TEST(StripComments, EdgeCaseTable) {
    ExpectRows(kCases, InAnsiCodePage());
}

// The same rows through the pure pass, over exactly their bytes, and under a
// lead-byte table: they hold no lead byte, so Shift_JIS changes nothing.
TEST(StripComments, EdgeCaseTableHoldsInThePureCoreAndUnderShiftJis) {
    ExpectRows(kCases);
    ExpectRows(kCases, Core(&ShiftJisLeadBytes()));
}

TEST(StripComments, NeverReadsPastTheInput) {
    // A slash, an open comment or an open literal as the last byte before bytes
    // that are not the input's.
    const char* inputs[] = {"a/", "/", "/*", "x //", "\"\\", "'", "1'", "R\"", "R\"ab", "R\"(a)", "// a\\"};
    for (const char* text : inputs) {
        const std::string s = text;
        std::vector<unsigned char> in(s.begin(), s.end());
        in.push_back('/'); // would open a comment if it were read
        std::vector<unsigned char> out(s.size());
        const CancelPoll none = {nullptr, nullptr};
        const int n = StripCommentsCore(in.data(), static_cast<int>(s.size()), out.data(), none);
        ASSERT_GE(n, 0);
        EXPECT_LE(n, static_cast<int>(s.size())) << text;
    }
}

TEST(StripComments, CancelAtFirstPollGivesMinusOne) {
    CProgressDlg progress;
    TestProgressWindow window;
    progress.m_hDlg = window.Get();
    progress.m_bCanceled = 1;
    EXPECT_EQ(StripThrough("int a;\r\n", InAnsiCodePage(&progress)), kCanceled);
}

// The poll counts and cancels once the scan is inside a long comment.
struct CountingPoll {
    int calls = 0;
    int cancelAt = 0;
    static bool Canceled(void* context) {
        auto* self = static_cast<CountingPoll*>(context);
        return ++self->calls >= self->cancelAt;
    }
};

// The pass asks the poll before its first byte and then at least every 64 KiB, in
// every state; a cancel inside a long comment, literal or stretch of code is seen
// at the next poll and nothing more is asked.
TEST(StripComments, CancelInsideLongStretchesIsSeen) {
    const int kLong = 1 << 20;
    const std::string block = "x /*" + std::string(kLong, 'c') + "*/ y";
    const std::string line = "x //" + std::string(kLong, 'c') + "\r\ny";
    const std::string literal = "x = \"" + std::string(kLong, 'c') + "\";";
    const std::string raw = "x = R\"(" + std::string(kLong, 'c') + ")\";";
    const std::string code = std::string(kLong, 'c');
    for (const std::string& text : {block, line, literal, raw, code}) {
        std::vector<unsigned char> out(text.size());
        const auto* in = reinterpret_cast<const unsigned char*>(text.data());
        const int size = static_cast<int>(text.size());

        CountingPoll never;
        never.cancelAt = INT_MAX;
        const CancelPoll counting = {&CountingPoll::Canceled, &never};
        EXPECT_GE(StripCommentsCore(in, size, out.data(), counting), 0);
        EXPECT_GE(never.calls, size / 0x10000 + 1) << text.substr(0, 8);

        CountingPoll counter;
        counter.cancelAt = 5;
        const CancelPoll poll = {&CountingPoll::Canceled, &counter};
        EXPECT_EQ(StripCommentsCore(in, size, out.data(), poll), -1);
        EXPECT_EQ(counter.calls, 5) << text.substr(0, 8);
    }
}

// Under a double-byte code page a valid UTF-8 text whose pairs take an ASCII byte is
// read twice, in each reading; a cancel stops it too.
TEST(StripComments, CancelWhileBothCodePageReadingsRunGivesMinusOne) {
    CProgressDlg progress;
    progress.m_bCanceled = 1;
    const StripEntry entry = {StripEntry::kCodePage, nullptr, 932, &progress};
    EXPECT_EQ(StripThrough("x = \xE3\x83\x83[0]; // c\n", entry), kCanceled);
}

TEST(StripComments, WithoutCancelTheProgressRecordIsHarmless) {
    CProgressDlg progress;
    EXPECT_EQ(StripThrough("a /* b */ c", InAnsiCodePage(&progress)), "a  c");
}

} // namespace
