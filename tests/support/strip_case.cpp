#include "tests/support/strip_case.h"

#include "engine/core/encoding.h"
#include "engine/core/source_text.h"
#include "engine/strip_comments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

StripEntry Core(const LeadByteTable* leadBytes) {
    return {StripEntry::kCore, leadBytes, 0, nullptr};
}

StripEntry InCodePage(unsigned codePage) {
    return {StripEntry::kCodePage, nullptr, codePage, nullptr};
}

StripEntry InAnsiCodePage(CProgressDlg* progress) {
    return {StripEntry::kAnsiCodePage, nullptr, 0, progress};
}

namespace {

// With VELLISK_STRIP_ROWS naming a file, every text the pass slims here is written to
// it with what the pass made of it, for tests/judge/ to ask the compilers whether
// they read the two alike: a line each, the test's name, how the text is read
// ("bytes", "cp932" or both), the input and the output in hexadecimal.
void RecordRow(const char* reading, const std::string& text, const std::string& slimmed) {
    static FILE* const rows = [] {
        const char* path = std::getenv("VELLISK_STRIP_ROWS");
        return path && *path ? std::fopen(path, "wb") : nullptr;
    }();
    if (!rows)
        return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(rows, "%s.%s\t%s\t", test ? test->test_suite_name() : "-", test ? test->name() : "-",
                 reading);
    for (unsigned char c : text)
        std::fprintf(rows, "%02X", c);
    std::fputc('\t', rows);
    for (unsigned char c : slimmed)
        std::fprintf(rows, "%02X", c);
    std::fputc('\n', rows);
    // Flushed row by row: a row that crashes the pass is still judged up to it.
    std::fflush(rows);
}

// A text under code page 932 that is valid UTF-8 is read byte by byte by the pass, and
// by the code page's compilers in Shift_JIS: the pass must keep both readings.
const char* ReadingUnder(unsigned codePage, const std::string& text) {
    if (codePage != 932)
        return "bytes";
    return IsValidUtf8(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()))
               ? "bytes+cp932"
               : "cp932";
}

std::string StripCoreAs(const std::string& text, const LeadByteTable* leadBytes, unsigned rareShapes) {
    std::vector<unsigned char> in(text.begin(), text.end());
    in.push_back('/');
    std::vector<unsigned char> out(text.size() + 1, 0xAA);
    const CancelPoll none = {nullptr, nullptr};
    const int n =
        StripCommentsCore(in.data(), static_cast<int>(text.size()), out.data(), none, leadBytes, rareShapes);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, static_cast<int>(text.size()));
    return std::string(out.begin(), out.begin() + (n > 0 ? n : 0));
}

} // namespace

std::string StripCore(const std::string& text, const LeadByteTable* leadBytes) {
    const std::string slimmed = StripCoreAs(text, leadBytes, kRareShapesUnknown);
    // A text the plain pass may read is read by the full one too, which must agree.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    if (!StartsWithUtf16Mark(bytes, static_cast<int>(text.size())) &&
        RareShapesIn(bytes, static_cast<int>(text.size())) == 0) {
        EXPECT_EQ(StripCoreAs(text, leadBytes, kEveryRareShape), slimmed)
            << "the full pass reads otherwise: " << ::testing::PrintToString(text);
    }
    // The only double-byte table the tables use is Shift_JIS's.
    RecordRow(leadBytes ? "cp932" : "bytes", text, slimmed);
    return slimmed;
}

namespace {

// The wrapper gets its text as the file layer hands it over, with a zero byte after it.
std::string StripInWrapper(const std::string& text, const StripEntry& entry) {
    std::vector<unsigned char> in(text.begin(), text.end());
    in.push_back(0);
    std::vector<unsigned char> out(text.size() + 1, 0xAA);
    const int size = static_cast<int>(text.size());
    const int n = entry.kind == StripEntry::kCodePage
                      ? StripCommentsInCodePage(in.data(), size, out.data(), entry.progress, entry.codePage)
                      : StripComments(in.data(), size, out.data(), entry.progress);
    if (n == -1)
        return kCanceled;
    EXPECT_GE(n, 0);
    EXPECT_LE(n, size);
    const std::string slimmed(out.begin(), out.begin() + (n > 0 ? n : 0));
    unsigned codePage = entry.codePage;
#ifdef _WIN32
    if (entry.kind == StripEntry::kAnsiCodePage)
        codePage = GetACP();
#endif
    RecordRow(ReadingUnder(codePage, text), text, slimmed);
    return slimmed;
}

} // namespace

std::string StripThrough(const std::string& text, const StripEntry& entry) {
    return entry.kind == StripEntry::kCore ? StripCore(text, entry.leadBytes) : StripInWrapper(text, entry);
}

std::string WithCRLF(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

void ExpectRows(const StripCase* rows, size_t count, const StripEntry& entry, unsigned lineEnds) {
    const struct {
        LineEnds form;
        const char* label;
    } forms[] = {{kAsWritten, "input: "}, {kLF, "LF input: "}, {kCRLF, "CR LF input: "}};
    for (size_t i = 0; i < count; ++i) {
        const StripCase& row = rows[i];
        const std::string shown = ::testing::PrintToString(std::string(row.input));
        if (row.output == nullptr) {
            ADD_FAILURE() << "a row without its output (kUnchanged when it stays): " << shown;
            continue;
        }
        const std::string input = row.input;
        const std::string output = row.output == kUnchanged ? input : std::string(row.output);
        // A CR LF of the row's own would come out as CR CR LF, a lone CR and a line end.
        if ((lineEnds & kLFAndCRLF) != 0 &&
            (input.find("\r\n") != std::string::npos || output.find("\r\n") != std::string::npos)) {
            ADD_FAILURE() << "a row of LF text written with CR LF: " << shown;
            continue;
        }
        for (const auto& form : forms) {
            if ((lineEnds & form.form) == 0)
                continue;
            if (form.form == kCRLF)
                EXPECT_EQ(StripThrough(WithCRLF(input), entry), WithCRLF(output)) << form.label << shown;
            else
                EXPECT_EQ(StripThrough(input, entry), output) << form.label << shown;
        }
    }
}
