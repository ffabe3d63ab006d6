#pragma once

#include <string>

class TiXmlElement;

// The value of the attribute by which a data-file element defines something (a character's `assetref`, a
// minigame's `name`). Empty, after a warning that says where the element stands, when the attribute is
// absent or empty: the element then defines nothing, and an author who misspelt the attribute would look
// for the missing thing in vain.
std::string DataElementKey(const TiXmlElement& element, const char* attribute);
