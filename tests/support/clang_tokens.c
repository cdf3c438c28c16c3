#include "tests/support/clang_tokens.h"

#include <clang-c/Index.h>

#include <stdlib.h>
#include <string.h>

struct ClangJudge {
    CXIndex index;
    int trigraphs;
    /* The text as clang is handed it; see Unsaved. */
    char* copy;
    size_t copyCapacity;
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
    kPragmaLine,
    kPragmaNamespace,
};

/* What separates a token from the one before it, least to most; the characters
 * that stand for them in the stream are in clang_tokens.h. */
enum Gap { kTouching, kApart, kLineEnd };
static const char kGapMarks[] = {'.', '_', '^'};

typedef struct Source {
    const char* data;
    unsigned size;
    int trigraphs;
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

/* The length of the backslash at data[at], or 0: with trigraphs on, ??/ is one. */
static unsigned BackslashAt(const Source* source, unsigned at, unsigned end) {
    const char* data = source->data;
    if (at < end && data[at] == '\\')
        return 1;
    if (source->trigraphs && at + 2 < end && data[at] == '?' && data[at + 1] == '?' && data[at + 2] == '/')
        return 3;
    return 0;
}

/* The length of the line splice at data[at], or 0 when none starts there: a
 * backslash, optional blanks and a line end, as clang reads one. Its line end may
 * be CR LF, and for clang LF CR too. */
static unsigned SpliceAt(const Source* source, unsigned at, unsigned end) {
    const unsigned backslash = BackslashAt(source, at, end);
    if (!backslash)
        return 0;
    const char* data = source->data;
    unsigned i = at + backslash;
    while (i < end && IsBlank(data[i]))
        ++i;
    if (i >= end || !IsLineEnd(data[i]))
        return 0;
    if (i + 1 < end && IsLineEnd(data[i + 1]) && data[i + 1] != data[i])
        ++i;
    return i + 1 - at;
}

/* What data[from..to), the text between two raw tokens, puts between them: a line
 * end that no splice takes away, else anything that is no splice (blanks, and NULs,
 * which clang skips as blanks), else nothing. No raw token ends inside a splice, so
 * each splice starts in the text it belongs to. */
static enum Gap GapBetween(const Source* source, unsigned from, unsigned to) {
    enum Gap gap = kTouching;
    for (unsigned i = from; i < to;) {
        const unsigned splice = SpliceAt(source, i, source->size);
        if (splice) {
            i += splice;
            continue;
        }
        if (IsLineEnd(source->data[i]))
            return kLineEnd;
        gap = kApart;
        ++i;
    }
    return gap;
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
        unsigned splice = SpliceAt(source, i, end);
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

static int Emit(ClangTokens* tokens, enum Gap gap, const char* spelling, size_t length, int headerName) {
    if (Append(tokens, &kGapMarks[gap], 1) != 0 || (headerName && Append(tokens, "\\h", 2) != 0))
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
static long HeaderNameEnd(const Source* source, unsigned open) {
    const char* data = source->data;
    const unsigned size = source->size;
    for (unsigned i = open + 1; i < size;) {
        unsigned splice = SpliceAt(source, i, size);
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
        if (Is(spelling, "pragma"))
            return kPragmaLine;
        return Is(spelling, "if") || Is(spelling, "elif") ? kIfLine : kPlainLine;
    case kPragmaLine:
        return Is(spelling, "GCC") || Is(spelling, "clang") ? kPragmaNamespace : kPlainLine;
    case kPragmaNamespace:
        return Is(spelling, "dependency") ? kWantHeader : kPlainLine;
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
    /* What stands between the last token emitted and the raw token at i. */
    enum Gap gap;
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

/* Takes what stands before the raw token at i into the walker's gap, and moves the
 * walk's end past that token. */
static void Pass(Walker* walker, const RawToken* token) {
    enum Gap gap = GapBetween(walker->source, walker->previousEnd, token->begin);
    if (token->comment && gap < kApart)
        gap = kApart;
    if (gap > walker->gap)
        walker->gap = gap;
    walker->previousEnd = token->end;
}

static int EmitToken(Walker* walker, const char* spelling, size_t length, int headerName) {
    const enum Gap gap = walker->gap;
    walker->gap = kTouching;
    return Emit(walker->tokens, gap, spelling, length, headerName);
}

/* At a '<' where a header name may stand, read as clang's preprocessor reads it:
 * up to the first '>' before the line ends, whatever lies between. Failing that,
 * the '<' stands alone, and the tokens after it on the line up to a '>' token make
 * the name, with one blank wherever blanks or comments stood between them. Failing
 * that too, the '<' is an operator. The walker's gap is what stands before the '<'. */
static int HeaderName(Walker* walker, unsigned open) {
    Source* source = walker->source;
    size_t length = 0;
    const long close = HeaderNameEnd(source, open);
    if (close >= 0) {
        const unsigned after = (unsigned)close + 1;
        const char* name = Spell(source, open, after, &length);
        if (!name || EmitToken(walker, name, length, 1) != 0)
            return -1;
        walker->tokens->digraphDirective |= walker->digraph;
        walker->previousEnd = after;
        return SkipTo(source, &walker->i, after);
    }
    if (SkipTo(source, &walker->i, open + 1) != 0)
        return -1;
    const enum Gap beforeOpen = walker->gap;
    size_t nameLength = 0;
    if (AppendName(walker, &nameLength, "<", 1) != 0)
        return -1;
    walker->previousEnd = open + 1;
    walker->gap = kTouching;
    /* Counted only once the name is read: failing that, the walk meets them again. */
    size_t comments = 0;
    for (size_t j = walker->i; j < source->rawCount; ++j) {
        const RawToken* token = &source->raw[j];
        Pass(walker, token);
        if (walker->gap == kLineEnd)
            break;
        if (token->comment) {
            ++comments;
            continue;
        }
        const char* spelling = Spell(source, token->begin, token->end, &length);
        if (!spelling || (walker->gap != kTouching && AppendName(walker, &nameLength, " ", 1) != 0) ||
            AppendName(walker, &nameLength, spelling, length) != 0)
            return -1;
        walker->gap = kTouching;
        if (Is(spelling, ">")) {
            walker->gap = beforeOpen;
            if (EmitToken(walker, walker->name, nameLength, 1) != 0)
                return -1;
            walker->tokens->digraphDirective |= walker->digraph;
            walker->tokens->comments += comments;
            walker->i = j + 1;
            return 0;
        }
    }
    /* The '<' alone; the walk goes on with the tokens after it, what stands between
     * them measured afresh. */
    walker->previousEnd = open + 1;
    walker->gap = beforeOpen;
    return EmitToken(walker, "<", 1, 0);
}

/* clang_tokenize is a raw lexer: it knows no header names, and splits <a//b.h> into
 * '<', 'a' and a comment. The preprocessor reads one after #include, #include_next,
 * #import, #pragma GCC dependency and #pragma clang dependency, and after
 * __has_include( on #if and #elif lines; this walk does the same over the raw
 * tokens. The places are clang's: tests/corpus/judge_check.py asks clang where it
 * reads one, for every word its library holds, and fails where this walk does not. Comments between the
 * pieces are blanks there, so only the text between tokens can end a line. */
static int Walk(Walker* walker) {
    Source* source = walker->source;
    enum LineState state = kPlainLine;
    /* The text's first token starts a line, whatever stands before it. */
    walker->gap = kLineEnd;
    if (Lex(source, 0) != 0)
        return -1;
    while (walker->i < source->rawCount) {
        const RawToken token = source->raw[walker->i];
        Pass(walker, &token);
        if (token.comment) {
            ++walker->tokens->comments;
            ++walker->i;
            continue;
        }
        size_t length = 0;
        const char* spelling = Spell(source, token.begin, token.end, &length);
        if (!spelling)
            return -1;
        const enum LineState before = state;
        const int first = walker->gap == kLineEnd;
        if (first) {
            walker->digraph = Is(spelling, "%:");
            state = Is(spelling, "#") || walker->digraph ? kAfterHash : kPlainLine;
        } else {
            state = Advance(state, spelling);
        }
        const int headerPlace = !first && (before == kWantHeader || before == kWantHasIncludeHeader);
        if (headerPlace && spelling[0] == '<') {
            /* The token may start with splices before its '<'. */
            unsigned open = token.begin;
            for (unsigned splice; (splice = SpliceAt(source, open, source->size)) != 0;)
                open += splice;
            if (HeaderName(walker, open) != 0)
                return -1;
            continue;
        }
        if (EmitToken(walker, spelling, length, 0) != 0)
            return -1;
        ++walker->i;
    }
    return 0;
}

ClangJudge* ClangJudgeCreate(int trigraphs) {
    ClangJudge* judge = (ClangJudge*)calloc(1, sizeof *judge);
    if (!judge)
        return NULL;
    judge->index = clang_createIndex(0, 0);
    judge->trigraphs = trigraphs != 0;
    return judge;
}

void ClangJudgeDispose(ClangJudge* judge) {
    if (!judge)
        return;
    if (judge->tu)
        clang_disposeTranslationUnit(judge->tu);
    clang_disposeIndex(judge->index);
    free(judge->copy);
    free(judge);
}

static int IsTrigraphAt(const char* data, size_t at, size_t size) {
    return at + 2 < size && data[at] == '?' && data[at + 1] == '?' && data[at + 2] &&
           strchr("=/'()!<>-", data[at + 2]) != NULL;
}

/* What clang is handed of data. With trigraphs off, clang 14's lexer still decodes
 * one where it looks ahead past a character: a??/ and a line end make the
 * identifier a?, and /??/, a line end and / a comment. No compiler's default mode
 * reads them so (not gcc, nor the Windows compiler, nor later clang). Such a text
 * goes to clang with the first '?' of each trigraph turned into ',', which lexes
 * alone wherever '?' does and joins nothing; offsets stay, and the spellings come
 * from data itself. */
static const char* Unsaved(ClangJudge* judge, const char* data, size_t size) {
    if (judge->trigraphs)
        return data;
    const char* copy = data;
    for (size_t i = 0; i < size; ++i) {
        if (!IsTrigraphAt(data, i, size))
            continue;
        if (copy == data) {
            if (Reserve((void**)&judge->copy, &judge->copyCapacity, size, 1) != 0)
                return NULL;
            memcpy(judge->copy, data, size);
            copy = judge->copy;
        }
        judge->copy[i] = ',';
    }
    return copy;
}

/* Parses data as the unsaved contents of the judge's one file name. */
static int Parse(ClangJudge* judge, const char* data, size_t size) {
    data = Unsaved(judge, data, size);
    if (!data)
        return -1;
    struct CXUnsavedFile unsaved = {kFileName, data, (unsigned long)size};
    if (judge->tu) {
        if (clang_reparseTranslationUnit(judge->tu, 1, &unsaved, clang_defaultReparseOptions(judge->tu)) == 0)
            return 0;
        /* A unit whose reparse failed is good for nothing but disposal. */
        clang_disposeTranslationUnit(judge->tu);
        judge->tu = NULL;
    }
    /* C++17 has no trigraphs, as the Windows compiler has none by default; the
     * trigraph judge turns them on and reads the same language otherwise. */
    const char* args[] = {"-x",
                          "c++",
                          "-std=c++17",
                          "-nostdinc",
                          "-nostdinc++",
                          "-Wno-everything",
                          "-ferror-limit=1",
                          judge->trigraphs ? "-ftrigraphs" : "-fno-trigraphs"};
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
    tokens->comments = 0;
    if (size > 0xFFFFFFF0u || Parse(judge, data, size) != 0)
        return -1;
    Source source;
    memset(&source, 0, sizeof source);
    source.data = data;
    source.size = (unsigned)size;
    source.trigraphs = judge->trigraphs;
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
