#pragma once

// Comments: their openers, bodies and ends, and where one stays as it stands.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers of engine/core/ in the order they depend on each other, and
// nothing else includes them.

#include "engine/core/scanner.h"

namespace {

template <class Units> inline int Scanner<Units>::NextInLineComment(int from, bool greaterSeen) {
    if (greaterSeen)
        return m_lead ? Next<kLineCommentLeadStops>(from) : Next<kLineCommentStops>(from);
    return m_lead ? Next<kLineCommentGreaterLeadStops>(from) : Next<kLineCommentGreaterStops>(from);
}

// A comment that stays as it stands up to end: for the compiler a blank, which
// neither starts nor ends a directive's line, so the line's state passes it by.
template <class Units> void Scanner<Units>::CopyComment(int end) {
    FollowOutputLine();
    // The line ends inside the comment end no line: the line goes on after it.
    const bool readOtherwise = m_len > 0 && OutputLineReadOtherwise();
    // Kept over lines inside a '<', the comment leaves the name no '>' on the line
    // it opened on: the compiler reads what follows as pieces, comments as blanks.
    // The comments after it on its line stay too, so that the '>' that kept it
    // stays, and the file slims to itself again.
    if (m_lineState == kLineHeaderName)
        for (int k = m_pos; k < end; ++k)
            if (EndsLine(k)) {
                m_lineState = kLineNamePieces;
                int lineEnd = end;
                while (lineEnd < m_n && !EndsLine(lineEnd))
                    ++lineEnd;
                if (lineEnd > m_keepCommentsBefore)
                    m_keepCommentsBefore = lineEnd;
                break;
            }
    Copy(end - m_pos);
    m_lineScanned = m_len;
    m_inertLineEndsBefore = m_len;
    RememberLineReadOtherwise(readOtherwise);
    EndOfSpecial(m_pos);
}

// A slash in code: a comment opens when an asterisk or a slash follows it, also
// across line splices, which then go with the comment.
template <class Units> inline bool Scanner<Units>::AtSlash() {
    bool blanks = false;
    int next = m_pos + 1;
    if (next < m_n && U(next) == kBackslash)
        next = SkipSplices(next, &blanks);
    const unsigned c = At(next);
    if (c == kBackslash || c == '?')
        KeepCommentsAfterSplitOpener(next);
    if (c != kStar && c != kSlash) {
        Copy(1);
        return true;
    }
    // A slash after ?? ends a ??/, a backslash where trigraphs are read: there no
    // comment opens for them, and from there on they and the others part on what is
    // comment, so no comment after it goes.
    if (m_pos >= 2 && U(m_pos - 1) == '?' && U(m_pos - 2) == '?')
        ReadingsPart();
    // Right after a line feed that ends no splice the line is read alike.
    blanks = blanks || m_pos < m_keepCommentsBefore ||
             (m_len > 0 && (Out(m_len - 1) != kLF || MayEndSplice(m_len - 1)) && OutputLineReadOtherwise());
    return c == kStar ? SkipBlockComment(next + 1, blanks) : SkipLineComment(next + 1, blanks);
}

// A slash, then at i a splice that ends in a lone CR or starts with a ??/: split so,
// the opener opens a comment only for the compilers that end a line at that CR or
// read trigraphs. From there on they and the others part on what is comment and
// what is code, so no comment after it goes.
// Kept on purpose; docs/architecture.md#kept-on-purpose says why.
template <class Units> void Scanner<Units>::KeepCommentsAfterSplitOpener(int i) {
    const unsigned d = At(SkipSplices<true>(i, nullptr));
    if (d == kStar || d == kSlash)
        ReadingsPart();
}

// The slash at j, after a line end, closes the comment only for the compilers that
// end a line at a lone CR or read trigraphs: the comment stays, and from there on
// they and the others part on what is comment, so no comment after it goes.
// Kept on purpose; docs/architecture.md#kept-on-purpose says why.
template <class Units> bool Scanner<Units>::IsSplitCloser(int j, int bodyStart) {
    int k = j - 1;
    for (int before;
         k >= bodyStart && (before = SpliceStartBefore<kInput, true>(k, bodyStart, nullptr)) != k;)
        k = before;
    if (k < bodyStart || U(k) != kStar)
        return false;
    ReadingsPart();
    return true;
}

// The comment's body starts at bodyStart, after an opener that may be split.
// One whose opener or closer the compilers read differently stays as it is.
// Kept on purpose; docs/architecture.md#kept-on-purpose says why.
template <class Units> inline bool Scanner<Units>::SkipBlockComment(int bodyStart, bool unclear) {
    // A comment that starts its line, after blanks at most, stands where no header
    // name can be and after no token it could join: only its end is looked for.
    const bool lineStart = OutputLineIsBlankAtOpener();
    bool firstLine = !lineStart;
    bool headerNameSeen = false;
    int end = m_n;
    bool closed = false;
    for (int j = bodyStart; j < m_n; ++j) {
        j = firstLine ? Next<kCommentFirstLineStops>(j) : NextCommentEnd(j);
        if (j == kCanceled)
            return false;
        if (j == m_n)
            break;
        const unsigned c = U(j);
        if (c == '>') {
            firstLine = false;
            headerNameSeen = true;
            if (OutputEndsInHeaderName()) {
                CopyHeaderNameTo(j);
                return true;
            }
            continue;
        }
        if (c != kSlash) {
            firstLine = !EndsLine(j);
            continue;
        }
        // Most comments close with the asterisk right before the slash.
        if (j - 1 >= bodyStart && U(j - 1) == kStar) {
            end = j + 1;
            closed = true;
            break;
        }
        bool blanks = false;
        int k = j - 1;
        for (int before; k >= bodyStart && (before = SpliceStartBefore(k, bodyStart, &blanks)) != k;)
            k = before;
        // The search starts after the opener, so its asterisk never closes the comment.
        if (k >= bodyStart && U(k) == kStar) {
            end = j + 1;
            closed = true;
            unclear = unclear || blanks;
            break;
        }
        unclear = IsSplitCloser(j, bodyStart) || unclear;
    }
    // Gone, the comment would bring the lone CR after it next to what came before
    // it: a line feed there would make it a CR LF, or a backslash a splice.
    if (closed && IsLoneCR(end))
        unclear = true;
    if (lineStart) {
        if (unclear) {
            CopyComment(end);
            return true;
        }
        m_pos = end;
        if (closed)
            EndOfSpecial(m_pos);
        return true;
    }
    const bool lineEndsAfter = closed && (At(end) == kLF || OnlyBlanksToLineEnd(end));
    if (closed && firstLine && !lineEndsAfter) {
        const int greater = GreaterOnLine(end);
        if (greater == kCanceled)
            return false;
        if (greater < m_n && OutputEndsInHeaderName()) {
            CopyHeaderNameTo(greater);
            return true;
        }
    }
    // A comment over lines inside a '<' that found no '>' on its line: gone, it
    // would bring the '<' and a '>' on its last line onto one line, one name.
    bool joinsHeaderName = false;
    if (closed && !firstLine && !headerNameSeen && OutputEndsInHeaderName()) {
        const int greater = GreaterOnLine(end);
        if (greater == kCanceled)
            return false;
        joinsHeaderName = greater < m_n;
    }
    // A backslash before the comment would splice the line end after it, also a lone
    // CR for the compilers that take it for one.
    const bool anyLineEndAfter = lineEndsAfter || (closed && OnlyBlanksToLineEnd<true>(end));
    if (unclear || joinsHeaderName || (anyLineEndAfter && OutputEndsInBackslash())) {
        CopyComment(end);
        return true;
    }
    m_pos = end;
    if (closed) {
        EndOfSpecial(m_pos);
        // A line end after the comment keeps the tokens apart already.
        if (!lineEndsAfter && KeepsTokensApart())
            PutBlank();
    }
    return true;
}

// The line end stays: the pass copies it next. A backslash before a line end
// splices the next line into the comment, as the compiler's first phase does.
// The comment stays as it stands where the compilers would read it differently,
// and where its removal would leave a backslash to splice its line end.
// Kept on purpose; docs/architecture.md#kept-on-purpose says why.
template <class Units> inline bool Scanner<Units>::SkipLineComment(int bodyStart, bool unclear) {
    // Right after a line feed no header name is open.
    const bool afterLF = m_len > 0 && Out(m_len - 1) == kLF;
    bool keep = unclear || (!afterLF && OutputEndsInBackslash());
    bool greaterSeen = afterLF && OutputLineIsBlankAtOpener();
    int lastTrail = -1;
    int j = bodyStart;
    int end = m_n;
    while (j < m_n) {
        const int at = NextInLineComment(j, greaterSeen);
        if (at == kCanceled)
            return false;
        if (at == m_n)
            break;
        if (U(at) == '>') {
            greaterSeen = true;
            if (OutputEndsInHeaderName()) {
                CopyHeaderNameTo(at);
                return true;
            }
            j = at + 1;
            continue;
        }
        if (IsLineEnd(at)) {
            // Most comments end in a character that splices nothing; before an
            // empty body stands the opener's slash.
            const unsigned last = U(at - 1);
            if (last != kBackslash && last != kSlash && !IsBlank(last)) {
                end = at;
                break;
            }
            int k = at - 1;
            while (k >= bodyStart && IsBlank(U(k)))
                --k;
            // Where trigraphs are read, a ??/ there splices the next line into the
            // comment, elsewhere not: the comment and that line stay, and from there
            // on the readings part on what is comment, so no comment after it goes.
            if (k - 2 >= bodyStart && U(k) == kSlash && IsBackslash<kInput, true>(k)) {
                keep = true;
                ReadingsPart();
                j = at + LineEndLength(at);
                continue;
            }
            if (k < bodyStart || U(k) != kBackslash || k == lastTrail) {
                end = at;
                break;
            }
            keep = keep || k < at - 1;
            j = at + LineEndLength(at);
            continue;
        }
        if (U(at) == kCR) {
            keep = CodeAfterLoneCR(at) || keep;
            j = at + 1;
            continue;
        }
        const int length = CharLength(at);
        if (length == 2)
            lastTrail = at + 1;
        j = at + length;
    }
    if (keep) {
        CopyComment(end);
        return true;
    }
    m_pos = end;
    if (end < m_n)
        EndOfSpecial(m_pos);
    return true;
}

} // namespace
