// The pass as an earlier commit had it (VELLISK_BASELINE_CORE names that commit's
// strip_core.cpp, in engine/ or engine/core/), inside a namespace of its own: its
// inline helpers share names with the current pass's, and the linker would otherwise
// keep one body for both.
// Nothing else is in this file, so that the compiler builds the pass as its own
// commit's build did: a caller of it here changed how its loop was compiled.

// What the earlier sources include, first at file scope, so that their own includes
// of these inside the namespace find them done.
#include <cstddef>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#endif

namespace baseline {
#include VELLISK_BASELINE_CORE
} // namespace baseline
