#pragma once

#include <string>

// The text as UTF-16 units after their byte-order mark, in either order, as Visual
// Studio saves sources. Header only: the transform's tests also build natively.
inline std::string Utf16Text(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}
