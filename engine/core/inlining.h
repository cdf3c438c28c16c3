#pragma once

// How the pass's functions are inlined and where the stack is aligned.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers of engine/core/ in the order they depend on each other, and
// nothing else includes them.

// The pass's rare paths stay calls: inlined into its loop, they would cost that loop
// registers on every step.
// And the few small tests that every comment makes are always made in place.
#if defined(_MSC_VER)
#define VELLISK_OUT_OF_LINE __declspec(noinline)
#define VELLISK_INLINE_ALWAYS __forceinline
#elif defined(__GNUC__)
#define VELLISK_OUT_OF_LINE __attribute__((noinline))
#define VELLISK_INLINE_ALWAYS inline __attribute__((always_inline))
#else
#define VELLISK_OUT_OF_LINE
#define VELLISK_INLINE_ALWAYS inline
#endif

// The pass's own functions assume the stack alignment that SSE values want, which
// with GCC on i686 spares the loop its frame register (built with -mno-stackrealign).
// Its entry points make it so, whatever alignment their caller keeps.
#if defined(__GNUC__) && defined(__i386__)
#define VELLISK_ENTRY __attribute__((force_align_arg_pointer))
#else
#define VELLISK_ENTRY
#endif
