#include "tests/support/strip_case.h"

#include <gtest/gtest.h>

#include <vector>

std::string StripCore(const std::string& text, const LeadByteTable* leadBytes) {
    std::vector<unsigned char> in(text.begin(), text.end());
    in.push_back('/');
    std::vector<unsigned char> out(text.size() + 1, 0xAA);
    const CancelPoll none = {nullptr, nullptr};
    const int n = StripCommentsCore(in.data(), static_cast<int>(text.size()), out.data(), none, leadBytes);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, static_cast<int>(text.size()));
    return std::string(out.begin(), out.begin() + (n > 0 ? n : 0));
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

void ExpectAsWritten(const StripCase* rows, size_t count, const LeadByteTable* leadBytes) {
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(StripCore(rows[i].input, leadBytes), rows[i].output) << "input: " << rows[i].input;
}

void ExpectInBothLineEnds(const StripCase* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(StripCore(rows[i].input), rows[i].output) << "LF input: " << rows[i].input;
        EXPECT_EQ(StripCore(WithCRLF(rows[i].input)), WithCRLF(rows[i].output))
            << "CR LF input: " << rows[i].input;
    }
}
