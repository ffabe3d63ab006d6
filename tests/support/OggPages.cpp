/*
 * Walks Ogg bytes page by page and yields libogg page views that point into the string instead of
 * copying it.
 */
#include "support/OggPages.h"

namespace
{
const size_t HEADER_BYTES = 27;
} // namespace

std::vector<ogg_page> OggPages(std::string& ogg)
{
    std::vector<ogg_page> pages;
    for (size_t page = 0; page + HEADER_BYTES <= ogg.size() && ogg.compare(page, 4, "OggS") == 0;)
    {
        unsigned char* header = reinterpret_cast<unsigned char*>(&ogg[page]);
        const size_t segments = header[26];
        // The segment table must lie wholly inside the bytes before its entries are summed.
        if (page + HEADER_BYTES + segments > ogg.size())
            break;
        size_t body = 0;
        for (size_t segment = 0; segment < segments; ++segment)
            body += header[HEADER_BYTES + segment];
        const size_t headerBytes = HEADER_BYTES + segments;
        if (page + headerBytes + body > ogg.size())
            break;
        pages.push_back(
            ogg_page{header, static_cast<long>(headerBytes), header + headerBytes, static_cast<long>(body)});
        // With two segments of 255 and 10 bytes, the next page starts 29 + 265 = 294 bytes on.
        page += headerBytes + body;
    }
    return pages;
}
