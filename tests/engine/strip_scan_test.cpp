#include "engine/core/strip_core.h"
#include "engine/core/strip_scan.h"
#include "tests/support/shift_jis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// What LookAtLastNonBlank must say where the last non-blank of the 16 bytes is at k.
LastNonBlank Told(bool told, const unsigned char* in, int k, unsigned char x, unsigned char y) {
    if (!told)
        return kLastNotTold;
    return in[k] == x || in[k] == y ? kLastIsEither : kLastIsOther;
}

// Letters, with one of the stops at about one place in density, so that hits come
// dense or rare.
std::vector<unsigned char> RandomText(std::mt19937& rng, int density, const std::string& stops) {
    std::vector<unsigned char> bytes(200);
    for (unsigned char& b : bytes) {
        const unsigned r = rng();
        b = r % density == 0 ? static_cast<unsigned char>(stops[r / density % stops.size()])
                             : static_cast<unsigned char>('a' + r % 26);
    }
    return bytes;
}

// The reference answer: an empty range or one without a hit gives back to, and in[to] is not read
// because the bound is tested first.
int FindByteByByte(const unsigned char* in, int from, int to, const ScanSet& set) {
    while (from < to && !InScanSet(in[from], set))
        ++from;
    return from;
}

// Every start and end around the 16-byte steps of the vector search, on bytes where
// hits are rare and dense, with and without the top-bit stop.
TEST(StripScan, FindsWhatAByteLoopFindsAtEveryOffset) {
    std::mt19937 rng(7);
    const ScanSet sets[] = {
        {'/', '"', '\'', '\'', false},
        {'*', '*', '*', '*', false},
        {'"', '\\', '\r', '\n', true},
        {'\r', '\n', '\n', '\n', true},
    };
    for (int density : {2, 40, 1000}) {
        const std::vector<unsigned char> bytes = RandomText(rng, density, "/*\"'\\\r\n\x80\xff");
        for (const ScanSet& set : sets)
            for (int from = 0; from < 40; ++from)
                for (int to = from; to <= static_cast<int>(bytes.size()); ++to)
                    ASSERT_EQ(FindInScanSet(bytes.data(), from, to, set),
                              FindByteByByte(bytes.data(), from, to, set))
                        << "density " << density << " from " << from << " to " << to;
    }
}

// The search must stop at the end it is given: the byte there would be a hit.
TEST(StripScan, NeverLooksAtOrPastTheEnd) {
    for (int n = 0; n < 64; ++n) {
        // The n clean bytes are followed by 16 that would each be a hit; n = 0 is the empty range,
        // which must give 0.
        std::vector<unsigned char> bytes(n + 16, '/');
        for (int i = 0; i < n; ++i)
            bytes[i] = 'x';
        EXPECT_EQ(FindInScanSet(bytes.data(), 0, n, {'/', '/', '/', '/', true}), n);
    }
}

TEST(StripScan, LowestSetBitOfEveryPowerOfTwo) {
    for (int bit = 0; bit < 32; ++bit) {
        EXPECT_EQ(LowestSetBit(1u << bit), bit);
        EXPECT_EQ(LowestSetBit(0xFFFFFFFFu << bit), bit);
    }
}

TEST(StripScan, HighestSetBitOfEveryPowerOfTwo) {
    for (int bit = 0; bit < 32; ++bit) {
        EXPECT_EQ(HighestSetBit(1u << bit), bit);
        // Shifting right by 31 - bit leaves bits 0 to bit set: for bit 4 that is 0xFFFFFFFF >> 27
        // = 0x1F, whose highest bit is 4.
        EXPECT_EQ(HighestSetBit(0xFFFFFFFFu >> (31 - bit)), bit);
    }
}

constexpr ScanSet kThreeStops = {'/', '"', '\'', '\'', false};
constexpr ScanSet kFourHighStops = {'"', '\\', '\r', '\n', true};
constexpr ScanSet kOneStop = {')', ')', ')', ')', false};

// Sets of three values two of which differ in one bit, searched with one compare for
// that pair; the pair first, last and apart, and with the top-bit stop.
constexpr ScanSet kPairedLast = {'"', '/', '\'', '\'', false};
constexpr ScanSet kPairedFirst = {'/', '\'', '"', '"', false};
constexpr ScanSet kPairedApartHigh = {'/', '"', '\'', '\'', true};

// Every byte value is put at 40 positions, which covers two whole 16-byte steps and part of a
// third. The other bytes are 'a', so a set that holds 'a' cannot be tested with this.
template <const ScanSet& kSet> void ExpectEveryByteFoundExactlyWhenInTheSet() {
    for (int value = 0; value < 256; ++value)
        for (int at = 0; at < 40; ++at) {
            std::vector<unsigned char> bytes(64, 'a');
            bytes[at] = static_cast<unsigned char>(value);
            const int expected = InScanSet(bytes[at], kSet) ? at : 64;
            ASSERT_EQ(FindInSet<kSet>(bytes.data(), 0, 64), expected) << "byte " << value << " at " << at;
            std::vector<unsigned char> copy(64);
            ASSERT_EQ(CopyUntilInSet<kSet>(bytes.data(), 0, 64, copy.data()), expected);
        }
}

TEST(StripScan, APairedSearchStopsAtItsValuesAndNoOtherByte) {
    // The slash 0x2F and the single quote 0x27 differ only in bit 0x08, so one compare that
    // ignores this bit accepts exactly those two. Line feed 0x0A and carriage return 0x0D differ
    // in three bits and cannot be joined that way.
    static_assert(IsPaired(kThreeStops) && IsPaired(kPairedLast) && IsPaired(kPairedFirst), "");
    static_assert(!IsPaired(kFourHighStops) && !IsPaired({'\n', '\r', '\r', '\r', false}), "");
    ExpectEveryByteFoundExactlyWhenInTheSet<kThreeStops>();
    ExpectEveryByteFoundExactlyWhenInTheSet<kPairedLast>();
    ExpectEveryByteFoundExactlyWhenInTheSet<kPairedFirst>();
    ExpectEveryByteFoundExactlyWhenInTheSet<kPairedApartHigh>();
}

bool IsBlankByte(unsigned char b) {
    return b == ' ' || b == '\t' || b == '\v' || b == '\f';
}

// The searches the pass makes for its own sets, and the backward ones, against byte
// loops, at every start and end around their 16- and 32-byte steps.
TEST(StripScan, TheFixedSetAndBackwardSearchesFindWhatByteLoopsFind) {
    std::mt19937 rng(11);
    for (int density : {2, 40, 1000}) {
        const std::vector<unsigned char> bytes = RandomText(rng, density, " \t/*\"')\\\r\n\x80");
        std::vector<unsigned char> copy(200);
        const unsigned char* in = bytes.data();
        for (int from = 1; from < 40; ++from)
            for (int to = from; to <= static_cast<int>(bytes.size()); ++to) {
                ASSERT_EQ(FindInSet<kThreeStops>(in, from, to), FindByteByByte(in, from, to, kThreeStops));
                ASSERT_EQ(FindInSet<kFourHighStops>(in, from, to),
                          FindByteByByte(in, from, to, kFourHighStops));
                const int hit = CopyUntilInSet<kOneStop>(in, from, to, copy.data());
                ASSERT_EQ(hit, FindByteByByte(in, from, to, kOneStop));
                ASSERT_TRUE(std::equal(in + from, in + hit, copy.data()));
                int end = from;
                while (end < to && !(in[end] == '/' &&
                                     (in[end - 1] == '*' || in[end - 1] == '\n' || in[end - 1] == '\r')))
                    ++end;
                ASSERT_EQ(FindCommentEnd(in, from, to), end) << "from " << from << " to " << to;
                int last = to - 1;
                while (last >= from && in[last] != '\n' && in[last] != '\r')
                    --last;
                ASSERT_EQ(FindLastOfTwo(in, from, to, '\n', '\r'), last);
                if (to - from <= 16 && static_cast<int>(bytes.size()) - from >= 16) {
                    const int slash = FindByteByByte(in, from, to, {'/', '/', '/', '/', false});
                    ASSERT_EQ(FindByteInShort(in, from, to, '/'), slash < to ? slash : -1)
                        << "from " << from << " to " << to;
                }
            }
        for (int to = 0; to <= static_cast<int>(bytes.size()); ++to) {
            int k = to - 1;
            while (k >= 0 && k >= to - 16 && IsBlankByte(in[k]))
                --k;
            const bool told = to >= 16 && k >= to - 16;
            ASSERT_EQ(LookAtLastNonBlank(in, to, '\\', '\\'), Told(told, in, k, '\\', '\\')) << "to " << to;
            ASSERT_EQ(LookAtLastNonBlank(in, to, '\\', '/'), Told(told, in, k, '\\', '/')) << "to " << to;
            ASSERT_EQ(LookAtLastNonBlank(in, to, '\n', '\r'), Told(told, in, k, '\n', '\r')) << "to " << to;
            int line = to - 1;
            while (line >= 0 && line >= to - 16 && in[line] != '\r' && in[line] != '\n')
                --line;
            const bool found = to >= 16 && line >= to - 16;
            ASSERT_EQ(LastOfEither(in, to, '\r', '\n'), found ? line : -1) << "to " << to;
        }
    }
}

// The pass's runs end at every offset around the search's 16-byte steps: the byte
// that matters first, last or alone in a step, and runs that end at the input's end.
struct Shape {
    const char* name;
    std::string (*input)(int m);
    std::string (*output)(int m);
    bool shiftJis;
};

std::string Repeat(int m, char c) {
    return std::string(static_cast<size_t>(m), c);
}

const Shape kShapes[] = {
    // A blank after the comment: between two characters that are none it would leave one.
    {"block comment", [](int m) { return "/*" + Repeat(m, 'x') + "*/ ;"; },
     [](int) { return std::string(" ;"); }, false},
    {"asterisks in a block comment", [](int m) { return "/*" + Repeat(m, '*') + "*/ ;"; },
     [](int) { return std::string(" ;"); }, false},
    {"slashes and a spliced end in a block comment",
     [](int m) { return "/*" + Repeat(m, '/') + "*\\\r\n/ ;"; }, [](int) { return std::string(" ;"); },
     false},
    {"open block comment", [](int m) { return "/*" + Repeat(m, 'x'); }, [](int) { return std::string(); },
     false},
    {"line comment", [](int m) { return "//" + Repeat(m, 'x') + "\r\nz"; },
     [](int) { return std::string("\r\nz"); }, false},
    {"spliced line comment",
     [](int m) { return "//" + Repeat(m, 'x') + "\\\r\n" + Repeat(m, 'y') + "\r\nz"; },
     [](int) { return std::string("\r\nz"); }, false},
    {"backslash inside a line comment", [](int m) { return "//" + Repeat(m, 'x') + "\\x\r\nz"; },
     [](int) { return std::string("\r\nz"); }, false},
    {"string with escapes",
     [](int m) { return "\"" + Repeat(m, 's') + "\\\"" + Repeat(m, 't') + "\"//c\r\n"; },
     [](int m) { return "\"" + Repeat(m, 's') + "\\\"" + Repeat(m, 't') + "\"\r\n"; }, false},
    {"string ended by its line", [](int m) { return "\"" + Repeat(m, 's') + "\n//c"; },
     [](int m) { return "\"" + Repeat(m, 's') + "\n"; }, false},
    {"raw string", [](int m) { return "R\"d(" + Repeat(m, ')') + ")d\"//c"; },
     [](int m) { return "R\"d(" + Repeat(m, ')') + ")d\""; }, false},
    {"code", [](int m) { return Repeat(m, 'k') + "/x/" + Repeat(m, 'k'); },
     [](int m) { return Repeat(m, 'k') + "/x/" + Repeat(m, 'k'); }, false},
    // In Shift_JIS 0x81 0x5C is one character: its second byte is no backslash.
    {"double-byte character before a line end", [](int m) { return "//" + Repeat(m, 'x') + "\x81\\\r\nb"; },
     [](int) { return std::string("\r\nb"); }, true},
    {"double-byte character before a quote", [](int m) { return "\"" + Repeat(m, 's') + "\x81\\\"//c\r\n"; },
     [](int m) { return "\"" + Repeat(m, 's') + "\x81\\\"\r\n"; }, true},
};

TEST(StripScan, RunsEndingAtEveryOffsetGiveTheRulesResult) {
    const LeadByteTable& shiftJis = ShiftJisLeadBytes();
    const CancelPoll none = {nullptr, nullptr};
    for (const Shape& shape : kShapes)
        for (int pad = 0; pad < 20; ++pad)
            for (int m = 0; m < 50; ++m) {
                // The letters shift the start of the shape by 0 to 19 bytes, past one whole
                // 16-byte step, and the run length then moves its end.
                const std::string text = Repeat(pad, 'a') + shape.input(m);
                const std::string expected = Repeat(pad, 'a') + shape.output(m);
                // Exactly sized, so that a read past the input is a read past the block.
                std::vector<unsigned char> in(text.begin(), text.end());
                std::vector<unsigned char> out(text.size());
                const int n = StripCommentsCore(in.data(), static_cast<int>(in.size()), out.data(), none,
                                                shape.shiftJis ? &shiftJis : nullptr);
                // A negative result must stop the test before it is used as a length in the next
                // check.
                ASSERT_GE(n, 0);
                ASSERT_EQ(std::string(out.begin(), out.begin() + n), expected)
                    << shape.name << ", pad " << pad << ", run " << m;
            }
}

} // namespace
