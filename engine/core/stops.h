#pragma once

// What each state of the pass stops at: its state table.
// Part of the transform's one translation unit: engine/core/strip_core.cpp includes
// the rule headers of engine/core/ in the order they depend on each other, and
// nothing else includes them.

#include "engine/core/strip_scan.h"

namespace {

// What each state of the pass stops at; every other unit is copied or skipped in bulk.
// Each set is a constant the searches are made for, so that none of them works out
// its vectors or its shape at run time: the pass stops often, and briefly.
constexpr ScanSet kCodeStops = {'/', '"', '\'', '\'', false};
constexpr ScanSet kRawStringStops = {')', ')', ')', ')', false};
// On its first line a '>' may end a header name the opener stands in.
constexpr ScanSet kCommentFirstLineStops = {'/', '>', '\n', '\r', false};
constexpr ScanSet kGreaterStops = {'>', '\n', '\r', '\r', false};
constexpr ScanSet kGreaterOnlyStops = {'>', '>', '>', '>', false};
constexpr ScanSet kLFStops = {'\n', '\n', '\n', '\n', false};
constexpr ScanSet kCRStops = {'\r', '\r', '\r', '\r', false};
constexpr ScanSet kQuoteStops = {'"', '"', '"', '"', false};
// Inside a literal: its quote, an escape, a line end, and, in a double-byte code
// page, any byte that may open a double-byte character.
constexpr ScanSet kStringStops = {'"', '\\', '\r', '\n', false};
constexpr ScanSet kStringLeadStops = {'"', '\\', '\r', '\n', true};
constexpr ScanSet kCharStops = {'\'', '\\', '\r', '\n', false};
constexpr ScanSet kCharLeadStops = {'\'', '\\', '\r', '\n', true};
// Inside a line comment: a line end, and any byte that may open a double-byte
// character, since that decides whether a backslash before the line end is one.
// Until it is known, also a '>', which may end a header name the comment's opener
// stands in.
constexpr ScanSet kLineCommentGreaterStops = {'\r', '>', '\n', '\n', false};
constexpr ScanSet kLineCommentGreaterLeadStops = {'\r', '>', '\n', '\n', true};
constexpr ScanSet kLineCommentStops = {'\n', '\r', '\r', '\r', false};
constexpr ScanSet kLineCommentLeadStops = {'\n', '\r', '\r', '\r', true};

} // namespace
