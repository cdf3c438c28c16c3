#pragma once

// The pass: its parts, its loop and its dispatch, above every rule. Part of the
// transform's one translation unit: engine/core/strip_core.cpp includes the rule
// headers in the order they depend on each other.

#include "engine/core/comments.h"
#include "engine/core/cursor.h"
#include "engine/core/header_names.h"
#include "engine/core/keep_switch.h"
#include "engine/core/line_ends.h"
#include "engine/core/line_readings.h"
#include "engine/core/literals.h"
#include "engine/core/other_reading.h"
#include "engine/core/output_tail.h"

namespace {

// One forward pass, with the compiler's view of where comments, literals, header
// names, splices and line ends are. The looks behind the position are bounded: the
// prefix of a raw string, the number a single quote may belong to (back to the end
// of the last comment or literal), and the output's last characters, which the
// parts remember, so the pass stays linear. Between the units that matter in the
// current state the pass does not step: a search finds the next one, and the run
// before it is copied or skipped whole. Each part owns its state; the pass combines
// them and hands each rule the parts it reads.
template <class Units, class Mode> class Scanner {
public:
    Scanner(const unsigned char* in, int n, unsigned char* out, const CancelPoll& poll,
            const LeadByteTable* leadBytes)
        : m_cursor(in, n, out, poll, leadBytes), m_names(m_cursor) {}

    // The output's length, 0 when the text stays as it is, or -1 when the poll asked
    // to stop.
    int Run() {
        Cursor<Units>& c = m_cursor;
        while (c.InPos() < c.InLength()) {
            bool going = true;
            if (m_literal.IsOpen()) {
                going = m_literal.StepInside(c, m_lines, m_keep, m_names, m_tail);
            } else {
                // Code up to the next slash or quote is copied as it stands.
                if (!c.template CopyToNext<kCodeStops>())
                    return -1;
                if (c.InPos() == c.InLength())
                    break;
                going = StepInCode();
            }
            if (!going)
                return -1;
        }
        // A UTF-8 mark and nothing else where comments stood after it: nothing but
        // comments would remain, as in a text without a mark that slims to nothing.
        const int length = c.OutLength();
        if (length <= c.TextStart() && c.InLength() > c.TextStart())
            return 0;
        // Most texts end in a line feed, which the output then has too.
        if (!(length > 0 && m_lines.IsLineFeed(c.Out(length - 1))) &&
            m_readings.LoneCRsWouldEndLines(c, m_lines, m_tail))
            return 0;
        if (m_readings.LastLineWouldContinueASplice(c, m_lines))
            return 0;
        return length;
    }

private:
    bool StepInCode() {
        Cursor<Units>& c = m_cursor;
        const unsigned u = c.In(c.InPos());
        if (u == kDoubleQuote)
            return m_literal.OpenString(c, m_lines, m_keep, m_other, m_readings, m_names, m_tail);
        if (u == kSingleQuote) {
            m_literal.OpenCharOrSeparator(c, m_lines, m_keep, m_other);
            return true;
        }
        return Comments<Units, Mode>(c, m_lines, m_tail, m_keep, m_other, m_readings, m_names)
            .CommentOrSlash();
    }

    Cursor<Units> m_cursor;
    LineEnds<Units, Mode> m_lines;
    OutputTail<Units, Mode> m_tail;
    KeepSwitch m_keep;
    OtherReading<Units, Mode> m_other;
    LineReadings<Units, Mode> m_readings;
    NameLine<Units, Mode> m_names;
    Literal<Units, Mode> m_literal;
};

} // namespace
