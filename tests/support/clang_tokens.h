#pragma once

/* The judge of the transform: a text's token stream as clang reads it, comments
 * left out, through libclang's C API. Both sides of a comparison go through it, so
 * a removed comment that joins two tokens, cuts a header name short or swallows a
 * line end shows as a different stream. Native only: it needs the host's libclang. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One token a line, each spelled without its line splices. In a spelling a
 * backslash is written "\\", a line feed "\n" and a carriage return "\r", so every
 * line is one token; a header name starts with "\h". */
typedef struct ClangTokens {
    char* text;
    size_t size;
    size_t capacity;
    size_t count;
    /* Set when a header name stands on a line whose '#' is the digraph "%:". */
    int digraphDirective;
} ClangTokens;

typedef struct ClangJudge ClangJudge;

ClangJudge* ClangJudgeCreate(void);
void ClangJudgeDispose(ClangJudge* judge);

/* Replaces tokens' stream with that of data[0..size). Returns 0, or -1 when libclang
 * cannot parse the text at all. */
int ClangJudgeTokens(ClangJudge* judge, const char* data, size_t size, ClangTokens* tokens);

void ClangTokensFree(ClangTokens* tokens);

#ifdef __cplusplus
}
#endif
