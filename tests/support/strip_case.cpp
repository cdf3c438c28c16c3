#include "tests/support/strip_case.h"

#include "engine/core/source_text.h"
#include "engine/strip_comments.h"

#include <gtest/gtest.h>

#include <vector>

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
    return std::string(out.begin(), out.begin() + (n > 0 ? n : 0));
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
