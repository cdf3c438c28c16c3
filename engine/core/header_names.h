#pragma once

// Header names: the output line's state on the way to one, and comment openers inside
// one. Part of the transform's one translation unit: engine/core/strip_core.cpp
// includes the rule headers in the order they depend on each other.

#include "engine/core/keep_switch.h"
#include "engine/core/line_ends.h"
#include "engine/core/output_tail.h"

namespace {

// The follower of the output's last line: whether it is on its way to a header name
// (#include, #include_next or #import, or #if or #elif inside __has_include(...)),
// and inside one, after its '<' and before a '>'. It follows the line as the output
// grows, so that no stretch of it is looked at more than twice.
template <class Units, class Mode> class NameLine {
public:
    typedef Cursor<Units> Text;
    typedef LineEnds<Units, Mode> Lines;
    typedef OutputTail<Units, Mode> Tail;

    explicit NameLine(const Text& c) : m_scanned(c.TextStart()) {}

    // Whether the output ends inside a header name.
    bool EndsInName(const Text& c, Lines& lines, Tail& tail) {
        return LineState(c, lines, tail) == kHeaderName;
    }
    // Follows the output's last line up to the output's end.
    VELLISK_OUT_OF_LINE void Follow(const Text& c, Lines& lines);

    // The first '>' from i on on the same line, the input's length when there is
    // none, or kCanceled. In any compiler's reading the line goes on past a splice
    // that only some read (a ??/).
    template <Reading kReading = Reading::kPass>
    VELLISK_OUT_OF_LINE int GreaterOnLine(Text& c, Lines& lines, int i);
    // A comment opener inside a header name is part of the name, which runs on to
    // the '>' at gt.
    VELLISK_OUT_OF_LINE void CopyNameTo(Text& c, Lines& lines, KeepSwitch& keep, int gt);
    // What looked like a literal, from its quote at open (its output at openOut) up
    // to `to`, was none where that quote stood in a header name, however it ended
    // (its quote, its line end, the end of the text): the name ran to the stretch's
    // first '>' on the quote's line, and the pass goes on after it.
    VELLISK_INLINE_ALWAYS void EndNameBefore(Text& c, Lines& lines, Tail& tail, KeepSwitch& keep, int open,
                                             int openOut, int to);

    // A comment that stays as it stands up to end, in the input from the cursor: for
    // the compiler a blank, which neither starts nor ends a directive's line. Kept
    // over lines inside a '<', it leaves the name no '>' on the line it opened on:
    // the compiler reads what follows as pieces, comments as blanks. The comments
    // after it on its line stay too, so that the '>' that kept it stays, and the file
    // slims to itself again.
    void KeepComment(const Text& c, Lines& lines, KeepSwitch& keep, int end);
    // The kept comment is copied: the line's state passes it by.
    void PassKeptComment(const Text& c) { m_scanned = c.OutLength(); }

private:
    // Where the output's last line stands on the way to a header name: at its start, after
    // its # (or %:), after a directive that takes a header name, inside an #if or #elif,
    // after __has_include there, after its parenthesis, after #pragma, after #pragma GCC
    // or #pragma clang, after #pragma include_alias (which takes two names, a comma
    // between them), inside the name's <...>, inside a <...> that a comment kept over
    // lines has made the compiler read as pieces, or on a line where none can come.
    enum State {
        kStart,
        kName,
        kInclude,
        kCondition,
        kHasInclude,
        kHasIncludeParen,
        kPragma,
        kPragmaSpace,
        kAliasParen,
        kAliasComma,
        kHeaderName,
        kNamePieces,
        kOther
    };

    // The line's state, followed up to the output's end; a line blank so far is one
    // where no name can be yet.
    State LineState(const Text& c, Lines& lines, Tail& tail);
    int Step(const Text& c, Lines& lines, int i);
    int WordEnd(const Text& c, Lines& lines, int i);
    bool WordIs(const Text& c, Lines& lines, int i, int end, const char* keyword);
    template <Reading kReading> int GreaterOrLineEnd(Text& c, Lines& lines, int i);
    VELLISK_OUT_OF_LINE void EndNameOnLine(Text& c, Lines& lines, Tail& tail, KeepSwitch& keep, int open,
                                           int openOut, int greater);
    VELLISK_OUT_OF_LINE void EndNameInLiteral(Text& c, Lines& lines, Tail& tail, KeepSwitch& keep, int open,
                                              int openOut, int greater);
    void KeepWhereReadAsCode(const Text& c, Lines& lines, KeepSwitch& keep, int from, int gt);
    bool ClosesName(const Text& c, int i) const;
    int FirstGreater(const Text& c, int from, int to) const;

    State m_state = kStart;
    // Where the line goes on after the name's '>': in an #if's or #elif's condition, to
    // the comma or the parenthesis of an alias, or nowhere a name can come.
    State m_afterName = kOther;
    // The output is followed up to here.
    int m_scanned;
};

template <class Units, class Mode>
inline typename NameLine<Units, Mode>::State NameLine<Units, Mode>::LineState(const Text& c, Lines& lines,
                                                                              Tail& tail) {
    if (tail.LineIsBlank(c, lines))
        return kOther;
    Follow(c, lines);
    return m_state;
}

template <class Units, class Mode> void NameLine<Units, Mode>::Follow(const Text& c, Lines& lines) {
    int k = c.OutLength() - 1;
    for (; k >= m_scanned; --k) {
        k = lines.LastLineEndUnit(c, m_scanned, k);
        if (k < m_scanned || (lines.template IsLineEnd<kOutput>(c, k) &&
                              lines.template SpliceStartBefore<kOutput>(c, k, 0, nullptr) == k))
            break;
    }
    if (k >= m_scanned) {
        m_state = kStart;
        m_scanned = k + 1;
    }
    // On a line where no name can come only a line end changes the state, and the
    // output holds no other after the one found above.
    for (int i = m_scanned; i < c.OutLength() && m_state != kOther;)
        i = Step(c, lines, i);
    if (c.OutLength() > m_scanned)
        m_scanned = c.OutLength();
}

// One step of the line's state at i; the index after it.
template <class Units, class Mode>
inline int NameLine<Units, Mode>::Step(const Text& c, Lines& lines, int i) {
    const unsigned u = c.Out(i);
    if (lines.template IsLineEnd<kOutput>(c, i)) {
        if (lines.template SpliceStartBefore<kOutput>(c, i, 0, nullptr) == i)
            m_state = kStart;
        return i + 1;
    }
    // A NUL is a blank to the compilers, which drop it. A lone CR ends no line here;
    // after it on its line every comment stays.
    if (IsBlank(u) || u == 0 || lines.IsReturn(u))
        return i + 1;
    // A splice joins the line; a backslash of no splice is a token of its own.
    if (u == kBackslash && lines.template SpliceEnd<kOutput>(c, i) > i)
        return lines.template SpliceEnd<kOutput>(c, i);
    switch (m_state) {
    case kStart:
        if (u == '#') {
            m_state = kName;
            return i + 1;
        }
        // The digraph %: is a #, also split by splices.
        if (u == '%') {
            const int colon = i + 1 < c.OutLength() ? lines.template SpliceEnd<kOutput>(c, i + 1) : i + 1;
            const int after = colon > i + 1 ? colon : i + 1;
            if (after < c.OutLength() && c.Out(after) == ':') {
                m_state = kName;
                return after + 1;
            }
        }
        // ??= is a # where trigraphs are read: a name after it is kept as one, which
        // the others read as they did.
        if (Mode::kTrigraphs && u == '?' && i + 2 < c.OutLength() && c.Out(i + 1) == '?' &&
            c.Out(i + 2) == '=') {
            m_state = kName;
            return i + 3;
        }
        m_state = kOther;
        return i + 1;
    case kName: {
        const int end = WordEnd(c, lines, i);
        if (WordIs(c, lines, i, end, "include") || WordIs(c, lines, i, end, "include_next") ||
            WordIs(c, lines, i, end, "import")) {
            m_state = kInclude;
            m_afterName = kOther;
        } else if (WordIs(c, lines, i, end, "if") || WordIs(c, lines, i, end, "elif"))
            m_state = kCondition;
        else if (WordIs(c, lines, i, end, "pragma"))
            m_state = kPragma;
        else
            m_state = kOther;
        return end > i ? end : i + 1;
    }
    case kInclude:
        m_state = u == '<' ? kHeaderName : kOther;
        return i + 1;
    // clang reads header names after #pragma GCC dependency, #pragma clang dependency
    // and in #pragma include_alias; gcc reads tokens there, which the name's keeping
    // serves too.
    case kPragma:
    case kPragmaSpace: {
        const int end = WordEnd(c, lines, i);
        if (m_state == kPragma && (WordIs(c, lines, i, end, "GCC") || WordIs(c, lines, i, end, "clang")))
            m_state = kPragmaSpace;
        else if (m_state == kPragmaSpace && WordIs(c, lines, i, end, "dependency")) {
            m_state = kInclude;
            m_afterName = kOther;
        } else if (m_state == kPragma && WordIs(c, lines, i, end, "include_alias"))
            m_state = kAliasParen;
        else
            m_state = kOther;
        return end > i ? end : i + 1;
    }
    case kAliasParen:
    case kAliasComma: {
        const unsigned expected = m_state == kAliasParen ? '(' : ',';
        if (u == expected) {
            m_afterName = m_state == kAliasParen ? kAliasComma : kOther;
            m_state = kInclude;
            return i + 1;
        }
        m_state = kOther;
        return i + 1;
    }
    case kCondition: {
        if (!IsWordChar(u))
            return i + 1;
        const int end = WordEnd(c, lines, i);
        if (WordIs(c, lines, i, end, "__has_include") || WordIs(c, lines, i, end, "__has_include_next"))
            m_state = kHasInclude;
        return end;
    }
    case kHasInclude:
        m_state = u == '(' ? kHasIncludeParen : kCondition;
        return u == '(' ? i + 1 : i;
    case kHasIncludeParen:
        m_state = u == '<' ? kHeaderName : kCondition;
        m_afterName = kCondition;
        return u == '<' ? i + 1 : i;
    case kHeaderName:
    case kNamePieces:
        if (u == '>' && ClosesName(c, i))
            m_state = m_afterName;
        return i + 1;
    default:
        return i + 1;
    }
}

// Words of the output, also split by line splices.
template <class Units, class Mode>
inline int NameLine<Units, Mode>::WordEnd(const Text& c, Lines& lines, int i) {
    while (i < c.OutLength()) {
        if (IsWordChar(c.Out(i))) {
            ++i;
            continue;
        }
        const int end = lines.template SpliceEnd<kOutput>(c, i);
        if (end == i || end == c.OutLength() || !IsWordChar(c.Out(end)))
            break;
        i = end;
    }
    return i;
}

template <class Units, class Mode>
inline bool NameLine<Units, Mode>::WordIs(const Text& c, Lines& lines, int i, int end, const char* keyword) {
    while (i < end) {
        const int after = lines.template SpliceEnd<kOutput>(c, i);
        if (after > i) {
            i = after;
            continue;
        }
        if (*keyword == 0 || c.Out(i) != static_cast<unsigned char>(*keyword))
            return false;
        ++i;
        ++keyword;
    }
    return *keyword == 0;
}

template <class Units, class Mode>
template <Reading kReading>
int NameLine<Units, Mode>::GreaterOnLine(Text& c, Lines& lines, int i) {
    const int at = GreaterOrLineEnd<kReading>(c, lines, i);
    return at == kCanceled || at == c.InLength() || c.In(at) == '>' ? at : c.InLength();
}

// The first '>' or line end (no splice's) from i on, the input's length when there
// is neither, or kCanceled.
template <class Units, class Mode>
template <Reading kReading>
inline int NameLine<Units, Mode>::GreaterOrLineEnd(Text& c, Lines& lines, int i) {
    for (; i < c.InLength(); ++i) {
        i = c.template Next<kGreaterStops>(i);
        if (i == kCanceled || i == c.InLength() || c.In(i) == '>')
            return i;
        if (lines.template EndsLine<kReading>(c, i))
            return i;
    }
    return c.InLength();
}

template <class Units, class Mode>
void NameLine<Units, Mode>::CopyNameTo(Text& c, Lines& lines, KeepSwitch& keep, int gt) {
    KeepWhereReadAsCode(c, lines, keep, c.InPos(), gt);
    c.Copy(gt + 1 - c.InPos());
    c.CodeFromHere();
}

template <class Units, class Mode>
inline void NameLine<Units, Mode>::EndNameBefore(Text& c, Lines& lines, Tail& tail, KeepSwitch& keep,
                                                 int open, int openOut, int to) {
    const int greater = FirstGreater(c, open + 1, to);
    if (greater >= 0)
        EndNameOnLine(c, lines, tail, keep, open, openOut, greater);
}

template <class Units, class Mode>
void NameLine<Units, Mode>::EndNameOnLine(Text& c, Lines& lines, Tail& tail, KeepSwitch& keep, int open,
                                          int openOut, int greater) {
    for (int k = open + 1; k < greater; ++k)
        if (lines.EndsLine(c, k))
            return;
    EndNameInLiteral(c, lines, tail, keep, open, openOut, greater);
}

template <class Units, class Mode>
void NameLine<Units, Mode>::EndNameInLiteral(Text& c, Lines& lines, Tail& tail, KeepSwitch& keep, int open,
                                             int openOut, int greater) {
    // Asked of the output as it was before the quote.
    const int length = c.OutLength();
    c.SetOutLength(openOut);
    const bool inName = EndsInName(c, lines, tail);
    c.SetOutLength(length);
    if (!inName)
        return;
    KeepWhereReadAsCode(c, lines, keep, open, greater);
    c.BackTo(greater + 1, openOut + (greater + 1 - open));
    c.CodeFromHere();
}

// The first '>' in [from, to), or -1.
template <class Units, class Mode>
inline int NameLine<Units, Mode>::FirstGreater(const Text& c, int from, int to) const {
    // Every literal's body is looked at, and most are short: no library call.
    if (Units::kSize == 1) {
        // Most are shorter than a vector: one look at each 16 bytes, where the text has
        // them, and none byte by byte.
        for (; from < to && c.InLength() - from >= 16; from += 16) {
            const int at = FindByteInShort(c.InBytes(), from, to - from < 16 ? to : from + 16, '>');
            if (at >= 0)
                return at;
        }
        const int at = FindInSet<kGreaterOnlyStops>(c.InBytes(), from, to);
        return at < to ? at : -1;
    }
    for (; from < to; ++from)
        if (c.In(from) == '>')
            return from;
    return -1;
}

// Whether the '>' at i of the output ends the name for every compiler. clang takes
// a \> into the name when a '>' follows on the line, gcc ends the name there; where
// trigraphs are read, the > of a ??> is a } inside the name. The name runs on to the
// next '>', and the comments on the way stay, for the readings that take them for
// code (KeepWhereReadAsCode).
template <class Units, class Mode> inline bool NameLine<Units, Mode>::ClosesName(const Text& c, int i) const {
    if (i >= 1 && c.Out(i - 1) == kBackslash)
        return false;
    return !(Mode::kTrigraphs && i >= 2 && c.Out(i - 1) == '?' && c.Out(i - 2) == '?');
}

// Where the compilers read no name (in a group an #if skips, on an #elif never
// weighed, and for gcc after a \> or a ??>), the stretch from `from` to the name's
// '>' at gt is code, whose comments and literals may run on past the '>'. One that
// ends inside the stretch changes nothing. A block comment that runs on takes in
// what follows up to its */, which removing a comment would move: no comment after
// it goes. A line comment or a literal that runs on ends with its line, so only a
// comment that would take the line end with it, a block comment opened on that
// line, makes the readings part on what follows: then no comment after it goes.
// Kept on purpose; docs/lexing.md#why-a-comment-stays says why.
template <class Units, class Mode>
void NameLine<Units, Mode>::KeepWhereReadAsCode(const Text& c, Lines& lines, KeepSwitch& keep, int from,
                                                int gt) {
    enum { kCode, kBlock, kRunsToLineEnd } state = kCode;
    unsigned quote = 0;
    for (int i = lines.SkipSplices(c, from, nullptr); i <= gt && state != kRunsToLineEnd;) {
        const unsigned u = c.In(i);
        const int next = lines.SkipSplices(c, i + 1, nullptr);
        const unsigned v = c.InOrZero(next);
        if (state == kBlock) {
            if (u == kStar && v == kSlash) {
                state = kCode;
                i = lines.SkipSplices(c, next + 1, nullptr);
                continue;
            }
        } else if (quote != 0) {
            if (u == kBackslash && next <= gt) {
                i = lines.SkipSplices(c, next + 1, nullptr);
                continue;
            }
            if (u == quote)
                quote = 0;
        } else if (u == kSlash && v == kStar) {
            state = kBlock;
            i = lines.SkipSplices(c, next + 1, nullptr);
            continue;
        } else if (u == kSlash && v == kSlash) {
            state = kRunsToLineEnd;
        } else if (u == kDoubleQuote || u == kSingleQuote) {
            quote = u;
        }
        i = next;
    }
    if (state == kCode && quote == 0)
        return;
    if (state == kBlock) {
        keep.KeepTheRest(c.InLength());
        return;
    }
    // Comments that close on the line keep it a line.
    bool inBlock = false;
    for (int i = gt + 1; i < c.InLength() && !lines.template EndsLine<Reading::kAnyCompiler>(c, i); ++i) {
        const int next = lines.template SkipSplices<Reading::kAnyCompiler>(c, i + 1, nullptr);
        const unsigned v = c.InOrZero(next);
        if (!inBlock && c.In(i) == kSlash && v == kStar) {
            inBlock = true;
            i = next;
        } else if (inBlock && c.In(i) == kStar && v == kSlash) {
            inBlock = false;
            i = next;
        }
    }
    if (inBlock)
        keep.KeepTheRest(c.InLength());
}

template <class Units, class Mode>
inline void NameLine<Units, Mode>::KeepComment(const Text& c, Lines& lines, KeepSwitch& keep, int end) {
    Follow(c, lines);
    if (m_state != kHeaderName)
        return;
    for (int k = c.InPos(); k < end; ++k)
        if (lines.EndsLine(c, k)) {
            m_state = kNamePieces;
            // To where the line ends for every compiler: a ??/ may carry it on for some.
            int lineEnd = end;
            while (lineEnd < c.InLength() && !lines.template EndsLine<Reading::kAnyCompiler>(c, lineEnd))
                ++lineEnd;
            keep.KeepBefore(lineEnd);
            return;
        }
}

} // namespace
