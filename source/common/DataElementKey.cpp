/*
 * Fetches an element's defining attribute and warns if it is empty; the caller must still test the
 * returned key and skip the element.
 */
#include "common/DataElementKey.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"

#include <tinyxml.h>

std::string DataElementKey(const TiXmlElement& element, const char* attribute)
{
    std::string key = AttributeOrEmpty(element, attribute);
    if (key.empty())
        LOG_WARNING("The %s has no %s; it defines nothing and is passed over.", ElementPlace(element).c_str(),
                    attribute);
    return key;
}
