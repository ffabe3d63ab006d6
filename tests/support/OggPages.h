#pragma once

#include <ogg/ogg.h>

#include <string>
#include <vector>

// The pages of the Ogg bytes, in order, pointing into them: a test changes a field of a page in place and
// makes its checksum anew (ogg_page_checksum_set), so that a reader that checks pages takes it. Valid
// while the bytes are neither moved nor resized; a cut last page is left out.
std::vector<ogg_page> OggPages(std::string& ogg);
