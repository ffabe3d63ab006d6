#pragma once

#include <cstdint>
#include <string>

// What stands for a byte sequence that is no UTF-8 character.
constexpr uint32_t UTF8_REPLACEMENT = 0xFFFD;

// The character whose encoding starts at index (below text.size()); index moves behind it. A sequence
// that breaks off, is longer than needed or names a surrogate or a value beyond U+10FFFF gives
// UTF8_REPLACEMENT, and index moves past the bytes that still fitted it (at least one).
uint32_t DecodeUtf8(const std::string& text, size_t& index);

// text with every byte sequence that is no character replaced by U+FFFD. TinyXML reads a lead byte and
// the bytes its length claims as one character, so such a byte written beside an escaped character would
// not read back as it was written.
std::string ValidUtf8(const std::string& text);

// Drops the UTF-8 byte-order mark that editors on Windows write at the start of a text file: it is no part
// of the file's first line.
void DropByteOrderMark(std::string& text);
