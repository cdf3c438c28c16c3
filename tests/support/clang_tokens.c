#include "tests/support/clang_tokens.h"

#include <clang-c/Index.h>

#include <stdlib.h>
#include <string.h>

struct ClangJudge {
    CXIndex index;
    /* Kept from text to text: a reparse with new contents costs half as much as a
     * parse, most of which is setting up the compiler. */
    CXTranslationUnit tu;
};

typedef struct RawToken {
    unsigned begin;
    unsigned end;
    int comment;
} RawToken;

/* What the lines of directives have shown so far, token by token. */
enum LineState {
    kPlainLine,
    kAfterHash,
    kWantHeader,
    kIfLine,
    kAfterHasInclude,
    kWantHasIncludeHeader,
};

typedef struct Source {
    const char* data;
    unsigned size;
    CXTranslationUnit tu;
    CXFile file;
    RawToken* raw;
    size_t rawCount;
    size_t rawCapacity;
    char* spelling;
    size_t spellingCapacity;
} Source;

/* The file is parsed under a name in a folder that does not exist, so that none of
 * its includes can be found: parsing then stops early, and only the lexer matters. */
static const char kFileName[] = "/nonexistent-vellisk-judge/file.cpp";

static int Reserve(void** buffer, size_t* capacity, size_t needed, size_t unit) {
    if (needed <= *capacity)
        return 0;
    size_t grown = *capacity ? *capacity * 2 : 256;
    while (grown < needed)
        grown *= 2;
    void* moved = realloc(*buffer, grown * unit);
    if (!moved)
        return -1;
    *buffer = moved;
    *capacity = grown;
    return 0;
}

static int IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

static int IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

/* The length of the line splice at data[at], or 0 when none starts there: a
 * backslash, optional blanks and a line end, as clang reads one. Its line end may
 * be CR LF, and for clang LF CR too. */
static unsigned SpliceAt(const char* data, unsigned at, unsigned end) {
    if (at >= end || data[at] != '\\')
        return 0;
    unsigned i = at + 1;
    while (i < end && IsBlank(data[i]))
        ++i;
    if (i >= end || !IsLineEnd(data[i]))
        return 0;
    if (i + 1 < end && IsLineEnd(data[i + 1]) && data[i + 1] != data[i])
        ++i;
    return i + 1 - at;
}

/* True when data[from..to) holds a line end that no splice takes away. The
 * backslash of a splice may lie before from, so each line end looks back itself;
 * a CR before from belongs to the token before, as the end of its splice. */
static int HasLineEnd(const char* data, unsigned from, unsigned to) {
    for (unsigned i = from; i < to; ++i) {
        if (!IsLineEnd(data[i]))
            continue;
        if (data[i] == '\n' && i > from && data[i - 1] == '\r')
            continue;
        unsigned j = i;
        while (j > 0 && IsBlank(data[j - 1]))
            --j;
        if (j == 0 || data[j - 1] != '\\')
            return 1;
    }
    return 0;
}

static unsigned OffsetOf(CXSourceLocation location) {
    unsigned offset = 0;
    clang_getSpellingLocation(location, NULL, NULL, NULL, &offset);
    return offset;
}

/* Replaces the raw tokens with what clang's raw lexer makes of data[from..size). */
static int Lex(Source* source, unsigned from) {
    source->rawCount = 0;
    if (from >= source->size)
        return 0;
    CXSourceRange range = clang_getRange(clang_getLocationForOffset(source->tu, source->file, from),
                                         clang_getLocationForOffset(source->tu, source->file, source->size));
    CXToken* tokens = NULL;
    unsigned count = 0;
    clang_tokenize(source->tu, range, &tokens, &count);
    int status = Reserve((void**)&source->raw, &source->rawCapacity, count, sizeof(RawToken));
    for (unsigned i = 0; status == 0 && i < count; ++i) {
        CXSourceRange extent = clang_getTokenExtent(source->tu, tokens[i]);
        RawToken* raw = &source->raw[i];
        raw->begin = OffsetOf(clang_getRangeStart(extent));
        raw->end = OffsetOf(clang_getRangeEnd(extent));
        raw->comment = clang_getTokenKind(tokens[i]) == CXToken_Comment;
    }
    if (status == 0)
        source->rawCount = count;
    clang_disposeTokens(source->tu, tokens, count);
    return status;
}

/* The spelling of data[begin..end) without its line splices, NUL-terminated. */
static const char* Spell(Source* source, unsigned begin, unsigned end, size_t* length) {
    if (Reserve((void**)&source->spelling, &source->spellingCapacity, end - begin + 1, 1) != 0)
        return NULL;
    size_t n = 0;
    for (unsigned i = begin; i < end;) {
        unsigned splice = SpliceAt(source->data, i, end);
        if (splice) {
            i += splice;
            continue;
        }
        source->spelling[n++] = source->data[i++];
    }
    source->spelling[n] = 0;
    *length = n;
    return source->spelling;
}

static int Append(ClangTokens* tokens, const char* text, size_t length) {
    if (Reserve((void**)&tokens->text, &tokens->capacity, tokens->size + length, 1) != 0)
        return -1;
    memcpy(tokens->text + tokens->size, text, length);
    tokens->size += length;
    return 0;
}

static int Emit(ClangTokens* tokens, const char* spelling, size_t length, int headerName) {
    if (headerName && Append(tokens, "\\h", 2) != 0)
        return -1;
    for (size_t i = 0; i < length; ++i) {
        const char c = spelling[i];
        const char* escaped = c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : NULL;
        if (escaped ? Append(tokens, escaped, 2) : Append(tokens, &c, 1))
            return -1;
    }
    ++tokens->count;
    return Append(tokens, "\n", 1);
}

/* The offset of the '>' that closes a header name opened at data[open], or -1: the
 * first '>' before a line end that no splice takes away. clang and gcc read on past
 * a '>' that follows a backslash; the judge ends the name there, as the transform
 * does and as the Windows compiler does, whose paths are full of backslashes. */
static long HeaderNameEnd(const char* data, unsigned open, unsigned size) {
    for (unsigned i = open + 1; i < size;) {
        unsigned splice = SpliceAt(data, i, size);
        if (splice) {
            i += splice;
            continue;
        }
        if (IsLineEnd(data[i]))
            return -1;
        if (data[i] == '>')
            return (long)i;
        ++i;
    }
    return -1;
}

static int Is(const char* spelling, const char* word) {
    return strcmp(spelling, word) == 0;
}

/* The next state of a directive's line after a token that is not first on it. */
static enum LineState Advance(enum LineState state, const char* spelling) {
    switch (state) {
    case kAfterHash:
        if (Is(spelling, "include") || Is(spelling, "include_next") || Is(spelling, "import"))
            return kWantHeader;
        return Is(spelling, "if") || Is(spelling, "elif") ? kIfLine : kPlainLine;
    case kIfLine:
    case kAfterHasInclude:
        if (Is(spelling, "__has_include") || Is(spelling, "__has_include_next"))
            return kAfterHasInclude;
        return state == kAfterHasInclude && Is(spelling, "(") ? kWantHasIncludeHeader : kIfLine;
    case kWantHasIncludeHeader:
        return kIfLine;
    default:
        return kPlainLine;
    }
}

/* True when data[from..to) holds a blank that is no part of a splice. */
static int HasBlank(const char* data, unsigned from, unsigned to) {
    for (unsigned i = from; i < to;) {
        unsigned splice = SpliceAt(data, i, to);
        if (splice) {
            i += splice;
            continue;
        }
        if (IsBlank(data[i]))
            return 1;
        ++i;
    }
    return 0;
}

/* Moves the walk to offset at, past every raw token that starts before it. When one
 * runs on past it, such as the comment of <a//b.h> x, the rest is lexed afresh; so
 * too when no token is left, since the raw lexer gives no token for a block comment
 * that is never closed. */
static int SkipTo(Source* source, size_t* i, unsigned at) {
    size_t next = *i;
    while (next < source->rawCount && source->raw[next].begin < at)
        ++next;
    const int runsOn = next > 0 && source->raw[next - 1].end > at;
    if (runsOn || (next == source->rawCount && at < source->size)) {
        if (Lex(source, at) != 0)
            return -1;
        next = 0;
    }
    *i = next;
    return 0;
}

typedef struct Walker {
    Source* source;
    ClangTokens* tokens;
    size_t i;
    unsigned previousEnd;
    int digraph;
    char* name;
    size_t nameCapacity;
} Walker;

static int AppendName(Walker* walker, size_t* length, const char* text, size_t count) {
    if (Reserve((void**)&walker->name, &walker->nameCapacity, *length + count, 1) != 0)
        return -1;
    memcpy(walker->name + *length, text, count);
    *length += count;
    return 0;
}

/* At a '<' where a header name may stand, read as clang's preprocessor reads it:
 * up to the first '>' before the line ends, whatever lies between. Failing that,
 * the '<' stands alone, and the tokens after it on the line up to a '>' token make
 * the name, with one blank wherever blanks or comments stood between them. Failing
 * that too, the '<' is an operator. */
static int HeaderName(Walker* walker, unsigned open) {
    Source* source = walker->source;
    const char* data = source->data;
    size_t length = 0;
    const long close = HeaderNameEnd(data, open, source->size);
    if (close >= 0) {
        const unsigned after = (unsigned)close + 1;
        const char* name = Spell(source, open, after, &length);
        if (!name || Emit(walker->tokens, name, length, 1) != 0)
            return -1;
        walker->tokens->digraphDirective |= walker->digraph;
        walker->previousEnd = after;
        return SkipTo(source, &walker->i, after);
    }
    if (SkipTo(source, &walker->i, open + 1) != 0)
        return -1;
    walker->previousEnd = open + 1;
    size_t nameLength = 0;
    if (AppendName(walker, &nameLength, "<", 1) != 0)
        return -1;
    unsigned end = open + 1;
    int apart = 0;
    for (size_t j = walker->i; j < source->rawCount; ++j) {
        const RawToken token = source->raw[j];
        if (HasLineEnd(data, end, token.begin))
            break;
        apart |= HasBlank(data, end, token.begin) || token.comment;
        end = token.end;
        if (token.comment)
            continue;
        const char* spelling = Spell(source, token.begin, token.end, &length);
        if (!spelling || (apart && AppendName(walker, &nameLength, " ", 1) != 0) ||
            AppendName(walker, &nameLength, spelling, length) != 0)
            return -1;
        apart = 0;
        if (Is(spelling, ">")) {
            if (Emit(walker->tokens, walker->name, nameLength, 1) != 0)
                return -1;
            walker->tokens->digraphDirective |= walker->digraph;
            walker->i = j + 1;
            walker->previousEnd = end;
            return 0;
        }
    }
    return Emit(walker->tokens, "<", 1, 0);
}

/* clang_tokenize is a raw lexer: it knows no header names, and splits <a//b.h> into
 * '<', 'a' and a comment. The preprocessor reads one after #include, #include_next
 * and #import, and after __has_include( on #if and #elif lines; this walk does the
 * same over the raw tokens. Comments between the pieces are blanks there, so only
 * the text between tokens can end a line. */
static int Walk(Walker* walker) {
    Source* source = walker->source;
    const char* data = source->data;
    enum LineState state = kPlainLine;
    int atLineStart = 1;
    if (Lex(source, 0) != 0)
        return -1;
    while (walker->i < source->rawCount) {
        const RawToken token = source->raw[walker->i];
        if (HasLineEnd(data, walker->previousEnd, token.begin))
            atLineStart = 1;
        walker->previousEnd = token.end;
        if (token.comment) {
            ++walker->i;
            continue;
        }
        size_t length = 0;
        const char* spelling = Spell(source, token.begin, token.end, &length);
        if (!spelling)
            return -1;
        const enum LineState before = state;
        const int first = atLineStart;
        if (first) {
            walker->digraph = Is(spelling, "%:");
            state = Is(spelling, "#") || walker->digraph ? kAfterHash : kPlainLine;
        } else {
            state = Advance(state, spelling);
        }
        atLineStart = 0;
        const int headerPlace = !first && (before == kWantHeader || before == kWantHasIncludeHeader);
        if (headerPlace && spelling[0] == '<') {
            /* The token may start with splices before its '<'. */
            unsigned open = token.begin;
            for (unsigned splice; (splice = SpliceAt(data, open, source->size)) != 0;)
                open += splice;
            if (HeaderName(walker, open) != 0)
                return -1;
            continue;
        }
        if (Emit(walker->tokens, spelling, length, 0) != 0)
            return -1;
        ++walker->i;
    }
    return 0;
}

ClangJudge* ClangJudgeCreate(void) {
    ClangJudge* judge = (ClangJudge*)calloc(1, sizeof *judge);
    if (judge)
        judge->index = clang_createIndex(0, 0);
    return judge;
}

void ClangJudgeDispose(ClangJudge* judge) {
    if (!judge)
        return;
    if (judge->tu)
        clang_disposeTranslationUnit(judge->tu);
    clang_disposeIndex(judge->index);
    free(judge);
}

/* Parses data as the unsaved contents of the judge's one file name. */
static int Parse(ClangJudge* judge, const char* data, size_t size) {
    struct CXUnsavedFile unsaved = {kFileName, data, (unsigned long)size};
    if (judge->tu) {
        if (clang_reparseTranslationUnit(judge->tu, 1, &unsaved, clang_defaultReparseOptions(judge->tu)) == 0)
            return 0;
        /* A unit whose reparse failed is good for nothing but disposal. */
        clang_disposeTranslationUnit(judge->tu);
        judge->tu = NULL;
    }
    /* C++17 has no trigraphs, as the Windows compiler has none by default. */
    const char* args[] = {
        "-x", "c++", "-std=c++17", "-nostdinc", "-nostdinc++", "-Wno-everything", "-ferror-limit=1"};
    enum CXErrorCode rc = clang_parseTranslationUnit2(
        judge->index, kFileName, args, sizeof args / sizeof args[0], &unsaved, 1,
        CXTranslationUnit_Incomplete | CXTranslationUnit_SkipFunctionBodies, &judge->tu);
    if (rc != CXError_Success)
        judge->tu = NULL;
    return judge->tu ? 0 : -1;
}

int ClangJudgeTokens(ClangJudge* judge, const char* data, size_t size, ClangTokens* tokens) {
    tokens->size = 0;
    tokens->count = 0;
    tokens->digraphDirective = 0;
    if (size > 0xFFFFFFF0u || Parse(judge, data, size) != 0)
        return -1;
    Source source;
    memset(&source, 0, sizeof source);
    source.data = data;
    source.size = (unsigned)size;
    source.tu = judge->tu;
    source.file = clang_getFile(source.tu, kFileName);
    Walker walker;
    memset(&walker, 0, sizeof walker);
    walker.source = &source;
    walker.tokens = tokens;
    int status = source.file ? Walk(&walker) : -1;
    free(source.raw);
    free(source.spelling);
    free(walker.name);
    return status;
}

void ClangTokensFree(ClangTokens* tokens) {
    free(tokens->text);
    memset(tokens, 0, sizeof *tokens);
}
