#include "source_text.h"

#include "strip_core.h"

#include <cstring>

namespace {

// Whether some aligned 16-bit unit of in[0..n) is zero, n even. Only called for a
// text that holds a zero byte, which UTF-16 text holds in every ASCII character,
// so it meets the units of nearly every such file: a unit at a time costs less than
// the pass that follows it.
bool HoldsZeroUnit(const unsigned char* in, int n) {
    for (int i = 0; i + 1 < n; i += 2)
        if ((in[i] | in[i + 1]) == 0)
            return true;
    return false;
}

} // namespace

bool IsSourceText(const unsigned char* in, int n) {
    if (!in || n <= 0)
        return true;
    // memchr is the library's search, as quick as the platform makes it: a file
    // without a zero byte is the common case and is looked at once.
    if (std::memchr(in, 0, static_cast<size_t>(n)) == nullptr)
        return true;
    // A mark and an odd length is no UTF-16 text either: read as bytes, its NUL
    // says it is no source.
    if (StartsWithUtf16Mark(in, n) && n % 2 == 0)
        return !HoldsZeroUnit(in + 2, n - 2);
    return false;
}
