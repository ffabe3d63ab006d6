#include "common/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
TEST(FindAttribute, FindsTheAttributeOfExactlyThatName)
{
    TiXmlElement element("position");
    element.SetAttribute("x", "1");
    element.SetAttribute("xx", "2");
    element.SetAttribute("name", "");
    element.SetAttribute("Y", "3");
    const struct
    {
        const char* name;
        const char* value; // null: none found
    } cases[] = {
        {"x", "1"},
        {"xx", "2"},
        // Present but empty is found: only its reader decides what an empty value means.
        {"name", ""},
        {"y", nullptr},
        {"xxx", nullptr},
        {"", nullptr},
        {"nam", nullptr},
    };
    for (const auto& c : cases)
    {
        const std::string* found = FindAttribute(element, c.name);
        EXPECT_EQ(found != nullptr, c.value != nullptr) << c.name;
        if (found && c.value)
        {
            EXPECT_EQ(*found, c.value) << c.name;
        }
    }
}
} // namespace
