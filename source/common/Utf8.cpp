/*
 * Decodes UTF-8 one character at a time and builds the cleaning of whole strings on that.
 * ValidUtf8 lets DecodeUtf8 move the index, then copies the bytes it passed or writes a
 * replacement for them.
 */
#include "common/Utf8.h"

namespace
{
bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}
} // namespace

uint32_t DecodeUtf8(const std::string& text, size_t& index)
{
    const auto lead = static_cast<unsigned char>(text[index++]);
    if (lead < 0x80)
        return lead;
    int length = 0;
    uint32_t codePoint = 0;
    uint32_t lowest = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        codePoint = lead & 0x1F;
        lowest = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        codePoint = lead & 0x0F;
        lowest = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        codePoint = lead & 0x07;
        lowest = 0x10000;
    }
    else
        return UTF8_REPLACEMENT;
    for (int part = 1; part < length; ++part)
    {
        // The byte that does not fit stays unread and starts the next character: C3 41 gives a
        // replacement, then 'A'.
        if (index >= text.size() || !IsContinuation(static_cast<unsigned char>(text[index])))
            return UTF8_REPLACEMENT;
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[index++]) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // C0 80 decodes to 0, below 0x80, so it is refused as overlong.
    return codePoint < lowest || surrogate || codePoint > 0x10FFFF ? UTF8_REPLACEMENT : codePoint;
}

std::string ValidUtf8(const std::string& text)
{
    std::string valid;
    valid.reserve(text.size());
    for (size_t index = 0; index < text.size();)
    {
        const size_t start = index;
        // A genuine U+FFFD in the text also lands here and is rewritten as its own three bytes.
        if (DecodeUtf8(text, index) == UTF8_REPLACEMENT)
            valid += "\xEF\xBF\xBD";
        else
            valid.append(text, start, index - start);
    }
    return valid;
}

void DropByteOrderMark(std::string& text)
{
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
}
