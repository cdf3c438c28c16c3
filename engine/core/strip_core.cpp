#include "strip_core.h"

#include "encoding.h"
#include "source_text.h"

// The pass, a header per rule, each after the headers whose functions it calls.
#include "engine/core/reading.h"
#include "engine/core/cursor.h"
#include "engine/core/line_ends.h"
#include "engine/core/output_tail.h"
#include "engine/core/keep_switch.h"
#include "engine/core/line_readings.h"
#include "engine/core/header_names.h"
#include "engine/core/numbers.h"
#include "engine/core/other_reading.h"
#include "engine/core/separation.h"
#include "engine/core/raw_strings.h"
#include "engine/core/literals.h"
#include "engine/core/comments.h"
#include "engine/core/scanner.h"

namespace {

// The units after the mark, written back after the same mark.
template <class Units>
int StripUtf16(const unsigned char* in, int n, unsigned char* out, const CancelPoll& poll) {
    // An odd length is no UTF-16 text: it stays as it is.
    if (n % 2 != 0)
        return 0;
    out[0] = in[0];
    out[1] = in[1];
    const int units = (n - 2) / 2;
    const int result = units > 0 ? Scanner<Units, AnyText>(in + 2, units, out + 2, poll, nullptr).Run() : 0;
    if (result <= 0)
        return result;
    return 2 + 2 * result;
}

} // namespace

VELLISK_ENTRY int StripCommentsCore(const unsigned char* in, int n, unsigned char* out,
                                    const CancelPoll& poll, const LeadByteTable* leadBytes,
                                    unsigned rareShapes) {
    if (!in || !out || n <= 0)
        return 0;
    if (StartsWithUtf16Mark(in, n))
        return in[0] == 0xFE ? StripUtf16<Utf16Units<true>>(in, n, out, poll)
                             : StripUtf16<Utf16Units<false>>(in, n, out, poll);
    if (rareShapes == kRareShapesUnknown)
        rareShapes = RareShapesIn(in, n);
    // Most texts hold none of the shapes that only some compilers read alike.
    const int result = rareShapes == 0 ? Scanner<ByteUnits, PlainText>(in, n, out, poll, leadBytes).Run()
                                       : Scanner<ByteUnits, AnyText>(in, n, out, poll, leadBytes).Run();
    // Gone, the comments before them would leave bytes that read as a UTF-16 mark at the
    // start, and the slimmed file would be taken for UTF-16: it stays as it is.
    if (result > 0 && StartsWithUtf16Mark(out, result))
        return 0;
    return result;
}
