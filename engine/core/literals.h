#pragma once

// String and character literals, and the quotes of digit separators, which open
// none. Part of the transform's one translation unit: engine/core/strip_core.cpp
// includes the rule headers in the order they depend on each other.

#include "engine/core/header_names.h"
#include "engine/core/keep_switch.h"
#include "engine/core/line_readings.h"
#include "engine/core/numbers.h"
#include "engine/core/other_reading.h"
#include "engine/core/raw_strings.h"

namespace {

// The open literal: its quote, and where that quote stands in the input and in the
// output.
template <class Units, class Mode> class Literal {
public:
    typedef Cursor<Units> Text;
    typedef LineEnds<Units, Mode> Lines;
    typedef OutputTail<Units, Mode> Tail;

    bool IsOpen() const { return m_quote != 0; }

    // Inside a string or character literal: a backslash takes the character after it
    // (a line splice first), and an unspliced line end closes the literal, so a stray
    // quote never spreads past its line. False when the poll asked to stop.
    bool StepInside(Text& c, Lines& lines, KeepSwitch& keep, NameLine<Units, Mode>& names, Tail& tail);
    // A single quote in code: a character literal opens, unless the quote is inside a
    // number such as 1'000 or 0x7FFF'FFFF, where it separates digits.
    void OpenCharOrSeparator(Text& c, Lines& lines, KeepSwitch& keep, OtherReading<Units, Mode>& other);
    // A double quote in code: a string literal opens, or a raw string, or what a raw
    // prefix without a valid delimiter makes. False when the poll asked to stop.
    bool OpenString(Text& c, Lines& lines, KeepSwitch& keep, OtherReading<Units, Mode>& other,
                    LineReadings<Units, Mode>& readings, NameLine<Units, Mode>& names, Tail& tail);

private:
    bool CopyInside(Text& c);
    // The single quote at i ends a ??', which is ^ where trigraphs are read: for them
    // no literal opens or closes there, and from there on they and the others part on
    // what is literal, code and comment, so no comment goes.
    // Kept on purpose; docs/lexing.md#why-a-comment-stays says why.
    static bool IsTrigraphQuote(const Text& c, int i) {
        return Mode::kTrigraphs && i >= 2 && c.In(i) == kSingleQuote && c.In(i - 1) == '?' &&
               c.In(i - 2) == '?';
    }
    void Open(const Text& c, unsigned quote) {
        m_quote = quote;
        m_open = c.InPos();
        m_openOut = c.OutLength();
    }

    unsigned m_quote = 0;
    int m_open = 0;
    int m_openOut = 0;
};

template <class Units, class Mode> inline bool Literal<Units, Mode>::CopyInside(Text& c) {
    const bool lead = c.LeadBytes() != nullptr;
    if (m_quote == kDoubleQuote)
        return lead ? c.template CopyToNext<kStringLeadStops>() : c.template CopyToNext<kStringStops>();
    return lead ? c.template CopyToNext<kCharLeadStops>() : c.template CopyToNext<kCharStops>();
}

template <class Units, class Mode>
inline bool Literal<Units, Mode>::StepInside(Text& c, Lines& lines, KeepSwitch& keep,
                                             NameLine<Units, Mode>& names, Tail& tail) {
    if (!CopyInside(c))
        return false;
    if (c.InPos() == c.InLength()) {
        m_quote = 0;
        names.EndNameBefore(c, lines, tail, keep, m_open, m_openOut, c.InLength());
        return true;
    }
    const int pos = c.InPos();
    const unsigned u = c.In(pos);
    // Where trigraphs are read, a ??/ before the quote, the escape or the line end
    // the literal stops at here is a backslash, and the literal ends elsewhere: from
    // there on the readings part on what is literal, code and comment, so no comment
    // goes.
    if (Mode::kTrigraphs && pos >= 3 && c.In(pos - 1) == kSlash &&
        lines.template IsBackslash<kInput, Reading::kAnyCompiler>(c, pos - 1))
        keep.KeepTheRest(c.InLength());
    if (u == m_quote) {
        if (IsTrigraphQuote(c, pos))
            keep.KeepTheRest(c.InLength());
        c.Copy(1);
        m_quote = 0;
        c.CodeFromHere();
        // Inside a header name a quote opens no literal: <">"// is a name and a string.
        names.EndNameBefore(c, lines, tail, keep, m_open, m_openOut, c.InPos() - 1);
    } else if (lines.IsLineEnd(c, pos)) {
        // The same where a ??/ and blanks before the line end splice for them.
        const int last = pos + lines.LineEndLength(c, pos) - 1;
        if ((Mode::kTrigraphs || Mode::kBlankSplices) && IsBlank(c.In(pos - 1)) &&
            lines.template SpliceStartBefore<kInput, Reading::kAnyCompiler>(c, last, 0, nullptr) != last)
            keep.KeepTheRest(c.InLength());
        m_quote = 0;
        c.CodeFromHere();
        names.EndNameBefore(c, lines, tail, keep, m_open, m_openOut, c.InPos());
    } else if (u == kBackslash) {
        int end = lines.SpliceEnd(c, pos);
        if (end > pos) {
            c.Copy(end - pos);
            return true;
        }
        c.Copy(1);
        while (c.InPos() < c.InLength() && (end = lines.SpliceEnd(c, c.InPos())) > c.InPos())
            c.Copy(end - c.InPos());
        // A line end reached through splices is no escaped character: it ends the
        // literal, as the compiler's later phases see it.
        if (c.InPos() < c.InLength() && !lines.IsLineEnd(c, c.InPos()))
            c.Copy(lines.CharLength(c, c.InPos()));
    } else {
        // A lone CR ends the literal for gcc and clang, not here: from there on the
        // readings part on what is literal, code and comment, so no comment goes.
        if (lines.MayBeLoneCR(u))
            keep.KeepTheRest(c.InLength());
        c.Copy(lines.CharLength(c, pos));
    }
    return true;
}

template <class Units, class Mode>
inline void Literal<Units, Mode>::OpenCharOrSeparator(Text& c, Lines& lines, KeepSwitch& keep,
                                                      OtherReading<Units, Mode>& other) {
    if (IsTrigraphQuote(c, c.InPos()))
        keep.KeepTheRest(c.InLength());
    // Before C23 and C++14 the separator's quote opens a character literal.
    if (IsDigitSeparator(c, lines, c.InPos()))
        other.PartAt(c, lines, keep, c.InPos(), OtherReading<Units, Mode>::kSeparator);
    else
        Open(c, kSingleQuote);
    c.Copy(1);
}

template <class Units, class Mode>
inline bool Literal<Units, Mode>::OpenString(Text& c, Lines& lines, KeepSwitch& keep,
                                             OtherReading<Units, Mode>& other,
                                             LineReadings<Units, Mode>& readings,
                                             NameLine<Units, Mode>& names, Tail& tail) {
    if (!StartsRawString(c, lines, c.InPos())) {
        Open(c, kDoubleQuote);
        c.Copy(1);
        return true;
    }
    // C and C++98 read no raw strings, nor gcc one right after a literal, whose
    // suffix it takes the prefix for: there the quote opens an ordinary string.
    other.PartAt(c, lines, keep, c.InPos(), OtherReading<Units, Mode>::kRawString);
    const int end = RawDelimiterEnd(c, c.InPos());
    if (end < c.InLength() && c.In(end) == '(')
        return CopyRawString(c, lines, keep, readings, names, tail, end - c.InPos() - 1);
    // A comment gone from the stretch the compiler read as a delimiter could make
    // it a valid one: the comments that start there stay.
    keep.KeepBefore(end + 1);
    return CopyToNextQuote(c, lines, keep, names, tail);
}

} // namespace
