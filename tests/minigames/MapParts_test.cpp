/*
 * Tests how a click on a map picture finds its part. Parts and their areas are loaded from XML,
 * the areas are placed on the picture's rectangle, and the conditions, run as Lua, decide which
 * parts are active. Only then does a lookup by point give the expected event; placing and
 * evaluating may come in either order. Conditions are also evaluated alone, without any part
 * loaded.
 */
#include "minigames/MapParts.h"

#include "support/ScriptSystemFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
// Part "a b" is stored as "a"; "b" and "c" overlap in the middle; "off" never takes part.
const char* const MAP = R"(<minigame name='map' type='map'>
  <part ID='a b'><event>first</event><condition>true</condition></part>
  <part ID='b'><event>second</event><condition>true</condition></part>
  <part ID='c'><event>third</event><condition>true</condition></part>
  <part ID='off'><event>never</event><condition>false</condition></part>
  <picarea type='rect' ID='a b'><upperleft>0 0</upperleft><bottomright>0.1 0.1</bottomright></picarea>
  <picarea type='rect' ID='a'><upperleft>0.9 0.9</upperleft><bottomright>1 1</bottomright></picarea>
  <picarea type='rect' ID='b'><upperleft>0.4 0.4</upperleft><bottomright>0.6 0.6</bottomright></picarea>
  <picarea type='circle' ID='c'><center>0.5 0.5</center><radius>0.2</radius></picarea>
  <picarea type='rect' ID='off'><upperleft>0 0.9</upperleft><bottomright>0.1 1</bottomright></picarea>
  <picarea type='rect' ID='nobody'><upperleft>0 0</upperleft><bottomright>1 1</bottomright></picarea>
  <picarea ID='c'><center>0.5 0.5</center><radius>1</radius></picarea>
</minigame>)";

// Builds on the script fixture because evaluating a condition needs a running Lua state.
class MapPartsTest : public ScriptSystemFixture
{
protected:
    void Load(const char* xml)
    {
        TiXmlDocument document;
        document.Parse(xml);
        m_parts.LoadFromXml(*document.RootElement());
    }
    // The event of the part under the point, "(else)" for none.
    std::string EventAt(float x, float y) const
    {
        const MapPart* part = m_parts.GetPartAt(x, y);
        // No part in MAP has "(else)" as its event, so a miss can't be mistaken for a hit.
        return part ? part->event : "(else)";
    }

    MapParts m_parts;
};

TEST_F(MapPartsTest, AClickFindsTheFirstActivePartAroundIt)
{
    Load(MAP);
    // With the picture at the origin and of size 1 x 1, the areas keep the values they were read
    // with.
    m_parts.PlaceAreas(0.0f, 0.0f, 1.0f, 1.0f);
    m_parts.EvaluateConditions();
    // The part "off" is counted too: a false condition keeps a part from being found but doesn't
    // remove it.
    ASSERT_EQ(m_parts.Parts().size(), 4u);
    EXPECT_EQ(m_parts.Parts()[0]->ID, "a");
    struct Case
    {
        const char* what;
        float x, y;
        const char* event;
    } cases[] = {
        {"an area named with the blank finds no part", 0.05f, 0.05f, "(else)"},
        {"an area named by the first word finds it", 0.95f, 0.95f, "first"},
        {"overlap: the earlier part wins", 0.5f, 0.5f, "second"},
        {"the later part outside the overlap", 0.5f, 0.65f, "third"},
        {"an inactive part counts as empty picture", 0.05f, 0.95f, "(else)"},
        {"an area without type is dropped", 0.5f, 0.8f, "(else)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EventAt(c.x, c.y), c.event) << c.what;
}

TEST_F(MapPartsTest, AreasArePlacedFromTheirReadValuesAtEveryStart)
{
    Load(MAP);
    m_parts.EvaluateConditions();
    // A start on a picture at (0.25, 0.1) of 0.5 x 0.8, and a second start on the same picture: the second
    // does not move the areas again.
    for (int start = 0; start < 2; ++start)
    {
        // The area from 0.9 to 1 lands at x 0.7..0.75 and y 0.82..0.9. Scaling the placed values a
        // second time would shift it to x 0.6..0.625, and the click at 0.7 would miss.
        m_parts.PlaceAreas(0.25f, 0.1f, 0.5f, 0.8f);
        EXPECT_EQ(EventAt(0.7f, 0.85f), "first") << start;
        EXPECT_EQ(EventAt(0.2f, 0.85f), "(else)") << start;
    }
    // The window changed between starts: the picture is elsewhere, and so are the areas.
    m_parts.PlaceAreas(0.0f, 0.0f, 0.5f, 0.5f);
    EXPECT_EQ(EventAt(0.49f, 0.49f), "first");
    EXPECT_EQ(EventAt(0.7f, 0.85f), "(else)");
}

TEST_F(MapPartsTest, TheFirstBooleanTheConditionReturnsDecides)
{
    // Conditions read this table, so it has to exist before the cases run.
    Run("_globals = { key_taken = false }");
    struct Case
    {
        const char* condition;
        bool active;
    } cases[] = {
        {"true", true},
        {"false", false},
        {"", false},
        {"1, false", false},
        {"1, true", true},
        {"true, false", true},
        {"'yes'", false},
        {"_globals.key_taken", false},
        {"not _globals.key_taken", true},
        {"this is no Lua", false},
    };
    // Values that aren't booleans are skipped: "1, true" gives true, while 'yes', though true in
    // Lua's own tests, leaves no boolean and counts as false. So do an empty text and one that
    // doesn't compile.
    for (const Case& c : cases)
        EXPECT_EQ(MapParts::EvaluateCondition(c.condition), c.active) << c.condition;
    Run("_globals.key_taken = true");
    // The same text gave false above, so a condition must be run anew at each call, not
    // remembered.
    EXPECT_TRUE(MapParts::EvaluateCondition("_globals.key_taken"));
}
} // namespace
