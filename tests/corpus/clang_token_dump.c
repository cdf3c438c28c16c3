/* The corpus test's judge: writes clang's token stream of each file, comments left
 * out, so that an original and what the engine made of it compare line by line.
 * Each line of the list is "source<TAB>destination", and for each file it writes
 * "destination<TAB>comments" to standard output, the comments that clang reads in
 * it (those inside a header name are part of the name). With "-" for the list, the
 * stream of standard input goes to standard output. With -trigraphs first, the
 * judge reads ??/ as a backslash. */
#include "tests/support/clang_tokens.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char* ReadAll(FILE* f, size_t* size) {
    size_t capacity = 1 << 16;
    char* data = (char*)malloc(capacity);
    *size = 0;
    while (data) {
        *size += fread(data + *size, 1, capacity - *size, f);
        if (*size < capacity)
            break;
        capacity *= 2;
        char* moved = (char*)realloc(data, capacity);
        if (!moved)
            free(data);
        data = moved;
    }
    if (data && ferror(f)) {
        free(data);
        data = NULL;
    }
    return data;
}

static int WriteAll(FILE* f, const ClangTokens* tokens) {
    return fwrite(tokens->text, 1, tokens->size, f) == tokens->size ? 0 : -1;
}

static int Dump(ClangJudge* judge, ClangTokens* tokens, const char* source, const char* dest) {
    FILE* in = fopen(source, "rb");
    if (!in) {
        fprintf(stderr, "clang_token_dump: cannot read %s\n", source);
        return 1;
    }
    size_t size = 0;
    char* data = ReadAll(in, &size);
    fclose(in);
    if (!data) {
        fprintf(stderr, "clang_token_dump: cannot read %s\n", source);
        return 1;
    }
    int status = ClangJudgeTokens(judge, data, size, tokens);
    free(data);
    if (status != 0) {
        fprintf(stderr, "clang_token_dump: libclang cannot parse %s\n", source);
        return 1;
    }
    FILE* out = fopen(dest, "wb");
    if (!out || WriteAll(out, tokens) != 0 || fclose(out) != 0) {
        fprintf(stderr, "clang_token_dump: cannot write %s\n", dest);
        return 1;
    }
    printf("%s\t%zu\n", dest, tokens->comments);
    return 0;
}

int main(int argc, char** argv) {
    const int trigraphs = argc == 3 && strcmp(argv[1], "-trigraphs") == 0;
    if (argc != 2 + trigraphs) {
        fprintf(stderr, "usage: clang_token_dump [-trigraphs] LIST | clang_token_dump [-trigraphs] -\n");
        return 2;
    }
    argv += trigraphs;
    ClangJudge* judge = ClangJudgeCreate(trigraphs);
    ClangTokens tokens;
    memset(&tokens, 0, sizeof tokens);
    int failures = 0;
    if (strcmp(argv[1], "-") == 0) {
        size_t size = 0;
        char* data = ReadAll(stdin, &size);
        failures =
            !data || ClangJudgeTokens(judge, data, size, &tokens) != 0 || WriteAll(stdout, &tokens) != 0;
        free(data);
    } else {
        FILE* list = fopen(argv[1], "r");
        if (!list) {
            fprintf(stderr, "clang_token_dump: cannot open %s\n", argv[1]);
            return 2;
        }
        char line[8192];
        while (fgets(line, sizeof line, list)) {
            line[strcspn(line, "\r\n")] = 0;
            char* tab = strchr(line, '\t');
            if (!tab)
                continue;
            *tab = 0;
            failures += Dump(judge, &tokens, line, tab + 1);
        }
        fclose(list);
        if (fflush(stdout) != 0 || ferror(stdout)) {
            fprintf(stderr, "clang_token_dump: cannot write the counts of comments\n");
            failures = 1;
        }
    }
    ClangTokensFree(&tokens);
    ClangJudgeDispose(judge);
    return failures ? 1 : 0;
}
