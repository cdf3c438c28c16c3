#include "strip_comments.h"

#include "progress/progress_dlg.h"
#include "core/strip_core.h"

#include <emmintrin.h>
#include <cstring>
#include <windows.h>

namespace {

bool ProgressCanceled(void* context) {
    return PollCanceled(static_cast<CProgressDlg*>(context));
}

// False for a single-byte code page, whose table then stays empty.
bool MakeLeadByteTable(unsigned int codePage, LeadByteTable& table) {
    bool any = false;
    for (int b = 0; b < 256; ++b) {
        table[b] = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(b)) ? 1 : 0;
        any = any || table[b] != 0;
    }
    return any;
}

struct CodePageTable {
    bool made = false;
    unsigned int codePage = 0;
    bool doubleByte = false;
    LeadByteTable leadBytes;
};

// The table of the code page last asked for. Making it costs 256 calls, as much as
// stripping a small header, and a run asks for the same code page every time. Like
// the slimming buffers, it serves the one thread that slims.
const CodePageTable& TableOf(unsigned int codePage) {
    static CodePageTable table;
    if (!table.made || table.codePage != codePage) {
        table.doubleByte = MakeLeadByteTable(codePage, table.leadBytes);
        table.codePage = codePage;
        table.made = true;
    }
    return table;
}

// Second bytes start here in every double-byte code page, as the pass reads them:
// a lead byte before a line end, a quote, a slash or a # stands alone.
const unsigned kFirstTrailByte = 0x40;

// Whether the code page's pairing of the bytes, from the text's start, makes a byte
// below 0x80 the second byte of a character. Where it makes none, that reading and
// the byte-by-byte one see the same ASCII, and so the same comments and literals.
bool PairingTakesAsciiByte(const unsigned char* in, int n, const LeadByteTable& lead) {
    int i = 0;
    while (i < n) {
        // Only a byte from 0x80 up opens a character, so a run of ASCII ends on a
        // boundary and is passed 16 bytes a step; the loop below finds the high byte.
        while (i + 16 <= n &&
               _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i))) == 0)
            i += 16;
        while (i < n && in[i] < 0x80)
            ++i;
        while (i < n && in[i] >= 0x80) {
            if (lead[in[i]] && i + 1 < n && in[i + 1] >= kFirstTrailByte) {
                if (in[i + 1] < 0x80)
                    return true;
                i += 2;
            } else {
                ++i;
            }
        }
    }
    return false;
}

// Room for the second reading's output, grown to the largest text that needed one
// and held: like the slimming buffers, it serves the one thread that slims. Null
// when the system has no room for it.
unsigned char* SecondReadingBuffer(int n) {
    static unsigned char* buffer = nullptr;
    static int size = 0;
    if (n > size) {
        if (buffer)
            VirtualFree(buffer, 0, MEM_RELEASE);
        buffer =
            static_cast<unsigned char*>(VirtualAlloc(nullptr, n, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        size = buffer ? n : 0;
    }
    return buffer;
}

// A valid UTF-8 text that the code page reads with some ASCII byte inside a
// character: gcc, clang and the Microsoft compiler with /utf-8 read it byte by byte,
// the Microsoft compiler without it in the code page, and the slimmed text must read
// as the original in both. Each pass is sound for its own reading, so where the two
// write the same bytes those bytes are sound for both. Where they part the file
// stays as it is: the pass does not know where the readings part, so it cannot keep
// only the comments that part them.
int StripInBothReadings(const unsigned char* input, int n, unsigned char* output, const CancelPoll& poll,
                        const LeadByteTable& leadBytes, unsigned rareShapes) {
    const int bytes = StripCommentsCore(input, n, output, poll, nullptr, rareShapes);
    if (bytes <= 0)
        return bytes;
    unsigned char* second = SecondReadingBuffer(n);
    if (!second)
        return 0;
    const int paired = StripCommentsCore(input, n, second, poll, &leadBytes, rareShapes);
    if (paired < 0)
        return -1;
    return paired == bytes && std::memcmp(output, second, bytes) == 0 ? bytes : 0;
}

} // namespace

int StripCommentsInCodePage(const unsigned char* input, int n, unsigned char* output, CProgressDlg* progress,
                            unsigned int codePage, unsigned rareShapes) {
    const CancelPoll poll = {&ProgressCanceled, progress};
    const CodePageTable& table = TableOf(codePage);
    // UTF-16 text has no lead bytes, and no need of the UTF-8 test.
    if (!table.doubleByte || StartsWithUtf16Mark(input, n))
        return StripCommentsCore(input, n, output, poll, nullptr, rareShapes);
    // Where no ASCII byte goes into a character the code page's reading sees the ASCII
    // of the byte-by-byte one, UTF-8 or not. The look comes first: it passes ASCII 16
    // bytes a step, and most texts then need no UTF-8 test, which reads every byte.
    if (!PairingTakesAsciiByte(input, n, table.leadBytes))
        return StripCommentsCore(input, n, output, poll, nullptr, rareShapes);
    if (!IsValidUtf8(input, n))
        return StripCommentsCore(input, n, output, poll, &table.leadBytes, rareShapes);
    // With its mark the Microsoft compiler reads a file as UTF-8 under every code page.
    if (StartsWithUtf8Mark(input, n))
        return StripCommentsCore(input, n, output, poll, nullptr, rareShapes);
    return StripInBothReadings(input, n, output, poll, table.leadBytes, rareShapes);
}

bool PadWithBlanksInCodePage(const unsigned char* input, int n, unsigned char* output, int outLen,
                             unsigned int codePage) {
    if (outLen < 0 || outLen > n)
        return false;
    if (StartsWithUtf16Mark(input, n)) {
        // A slimmed UTF-16 text is its mark and whole units, as is the file.
        if ((n - outLen) % 2 != 0)
            return false;
        const bool bigEndian = input[0] == 0xFE;
        for (int i = outLen; i < n; i += 2) {
            output[i] = bigEndian ? 0 : ' ';
            output[i + 1] = bigEndian ? ' ' : 0;
        }
        return true;
    }
    const CodePageTable& table = TableOf(codePage);
    if (table.doubleByte && outLen > 0 && table.leadBytes[output[outLen - 1]]) {
        // Every byte that does not open a character ends one, so the run of lead
        // bytes before the end pairs up from its start: an odd run ends in a first byte.
        // A valid UTF-8 text too: without its mark the Microsoft compiler reads it in
        // the code page.
        int run = 0;
        while (run < outLen && table.leadBytes[output[outLen - 1 - run]])
            ++run;
        if (run % 2 != 0 && !StartsWithUtf8Mark(input, n))
            return false;
    }
    for (int i = outLen; i < n; ++i)
        output[i] = ' ';
    return true;
}

bool PadWithBlanks(const unsigned char* input, int n, unsigned char* output, int outLen) {
    return PadWithBlanksInCodePage(input, n, output, outLen, GetACP());
}

int StripComments(const unsigned char* input, int n, unsigned char* output, CProgressDlg* progress,
                  unsigned rareShapes) {
    return StripCommentsInCodePage(input, n, output, progress, GetACP(), rareShapes);
}
