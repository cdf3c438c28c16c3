#pragma once

/* The judge of the transform: a text's token stream as clang reads it, comments
 * left out, through libclang's C API. Both sides of a comparison go through it, so
 * a removed comment that joins two tokens, cuts a header name short, swallows a
 * line end or leaves two tokens touching that stood apart shows as a different
 * stream. Native only: it needs the host's libclang. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One token a line. Each line starts with one character that says what stands
 * between the token and the one before it, as the compiler sees it:
 *   '^'  a line end outside comments (the text's first token too, which starts a line);
 *   '_'  no such line end, but blanks, NULs (clang skips them as blanks) or a
 *        comment (a comment is one blank, even one that spans lines);
 *   '.'  nothing: the two touch, line splices at most between them.
 * The token's spelling follows, without its line splices. In a spelling a backslash
 * is written "\\", a line feed "\n" and a carriage return "\r", so every line is
 * one token; a header name's spelling starts with "\h". */
typedef struct ClangTokens {
    char* text;
    size_t size;
    size_t capacity;
    size_t count;
    /* Set when a header name stands on a line whose '#' is the digraph "%:". */
    int digraphDirective;
    /* The comments clang's raw lexer finds, less those that start inside a header
     * name the walk reads: in <a//b.h> the "//b.h>" it sees is part of the name. */
    size_t comments;
} ClangTokens;

typedef struct ClangJudge ClangJudge;

/* With trigraphs nonzero the judge reads as the ISO modes that have them do (C
 * before C23, C++ before 17): ??/ is a backslash, in a line splice too. Only that
 * one matters here; the transform knows no other trigraph. With trigraphs 0 every
 * trigraph is three characters, as in the default modes, also where clang 14's
 * own lexer would decode one (see Unsaved in clang_tokens.c). */
ClangJudge* ClangJudgeCreate(int trigraphs);
void ClangJudgeDispose(ClangJudge* judge);

/* Replaces tokens' stream with that of data[0..size). Returns 0, or -1 when libclang
 * cannot parse the text at all. */
int ClangJudgeTokens(ClangJudge* judge, const char* data, size_t size, ClangTokens* tokens);

void ClangTokensFree(ClangTokens* tokens);

#ifdef __cplusplus
}
#endif
