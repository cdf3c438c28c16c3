#pragma once

// The switch that keeps the comments from a point on. Part of the transform's one
// translation unit: engine/core/strip_core.cpp includes the rule headers in the order
// they depend on each other.

namespace {

// Comments that start before a point stay as they are. Rules move the point on where
// a comment's removal could change what follows it: to the end of a line, of a
// stretch read as a raw delimiter, or of the text, where compilers part on what is
// comment.
class KeepSwitch {
public:
    // Whether a comment that starts at pos stays.
    bool Keeps(int pos) const { return pos < m_keepBefore; }
    // The comments that start before end stay.
    void KeepBefore(int end) {
        if (end > m_keepBefore)
            m_keepBefore = end;
    }
    // From here on compilers part on what is comment: no comment after here goes, so
    // that the text after it reads for each of them as it did.
    void KeepTheRest(int textLength) { m_keepBefore = textLength; }

private:
    int m_keepBefore = 0;
};

} // namespace
