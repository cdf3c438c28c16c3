/* The reference for the corpus test: clang's own lexer, through libclang, names
 * the byte range of every comment in a file. For each line "source<TAB>dest" of
 * the list file, writes dest as source with exactly those ranges removed. */
#include <clang-c/Index.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char* ReadAll(const char* path, long* size) {
    FILE* f = fopen(path, "rb");
    if (!f)
        return NULL;
    fseek(f, 0, SEEK_END);
    *size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* data = malloc((size_t)*size + 1);
    if (data && fread(data, 1, (size_t)*size, f) != (size_t)*size) {
        free(data);
        data = NULL;
    }
    fclose(f);
    return data;
}

static unsigned OffsetOf(CXSourceLocation location) {
    unsigned offset = 0;
    clang_getSpellingLocation(location, NULL, NULL, NULL, &offset);
    return offset;
}

/* The file is parsed under a name in a folder that does not exist, so that none of
 * its includes can be found: parsing then stops early, and only the lexer matters. */
static int Reference(CXIndex index, const char* source, const char* dest) {
    long size = 0;
    char* data = ReadAll(source, &size);
    if (!data) {
        fprintf(stderr, "clang_comments: cannot read %s\n", source);
        return 1;
    }
    const char* name = "/nonexistent-vellisk-corpus/file.cpp";
    struct CXUnsavedFile unsaved = {name, data, (unsigned long)size};
    const char* args[] = {"-x", "c++", "-std=c++17", "-nostdinc", "-nostdinc++", "-Wno-everything",
                          "-ferror-limit=1"};
    CXTranslationUnit tu = NULL;
    enum CXErrorCode rc = clang_parseTranslationUnit2(index, name, args, sizeof args / sizeof args[0], &unsaved, 1,
                                                      CXTranslationUnit_Incomplete |
                                                          CXTranslationUnit_SkipFunctionBodies,
                                                      &tu);
    if (rc != CXError_Success || !tu) {
        fprintf(stderr, "clang_comments: cannot parse %s\n", source);
        free(data);
        return 1;
    }
    CXFile file = clang_getFile(tu, name);
    CXSourceRange whole = clang_getRange(clang_getLocationForOffset(tu, file, 0),
                                         clang_getLocationForOffset(tu, file, (unsigned)size));
    CXToken* tokens = NULL;
    unsigned count = 0;
    clang_tokenize(tu, whole, &tokens, &count);

    FILE* out = fopen(dest, "wb");
    if (!out) {
        fprintf(stderr, "clang_comments: cannot write %s\n", dest);
        return 1;
    }
    unsigned kept = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (clang_getTokenKind(tokens[i]) != CXToken_Comment)
            continue;
        CXSourceRange extent = clang_getTokenExtent(tu, tokens[i]);
        unsigned begin = OffsetOf(clang_getRangeStart(extent));
        unsigned end = OffsetOf(clang_getRangeEnd(extent));
        fwrite(data + kept, 1, begin - kept, out);
        kept = end;
    }
    fwrite(data + kept, 1, (size_t)size - kept, out);
    fclose(out);
    clang_disposeTokens(tu, tokens, count);
    clang_disposeTranslationUnit(tu);
    free(data);
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: clang_comments LIST\n");
        return 2;
    }
    FILE* list = fopen(argv[1], "r");
    if (!list)
        return 2;
    CXIndex index = clang_createIndex(0, 0);
    char line[8192];
    int failures = 0;
    while (fgets(line, sizeof line, list)) {
        line[strcspn(line, "\r\n")] = 0;
        char* tab = strchr(line, '\t');
        if (!tab)
            continue;
        *tab = 0;
        failures += Reference(index, line, tab + 1);
    }
    clang_disposeIndex(index);
    fclose(list);
    return failures ? 1 : 0;
}
