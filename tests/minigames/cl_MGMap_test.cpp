#include "minigames/cl_MGMap.h"

#include "support/HeadlessOverlays.h"
#include "support/ScriptSystemFixture.h"

#include <OgreMaterialManager.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Parts 0 and 2 share an image; part 1 is left out while the key lies on the table.
const char* const WALL_MAP =
    R"(<minigame name='wallmap' type='map' mainpicture='map.png' SizeX='1' SizeY='0.5'
    U='1' V='1' ElseEvent='elsewhere'>
  <part ID='tower'><event>tower</event><condition>true</condition><image>glow.png</image></part>
  <part ID='well'><event>well</event><condition>_globals.key_taken</condition><image>well.png</image></part>
  <part ID='gate'><event>gate</event><condition>true</condition><image>glow.png</image></part>
  <picarea type='rect' ID='tower'><upperleft>0 0</upperleft><bottomright>0.5 1</bottomright></picarea>
  <picarea type='rect' ID='gate'><upperleft>0.5 0</upperleft><bottomright>1 1</bottomright></picarea>
</minigame>)";

class MapTest : public ScriptSystemFixture
{
protected:
    void SetUp() override
    {
        ScriptSystemFixture::SetUp();
        TiXmlDocument document;
        document.Parse(WALL_MAP);
        m_map.LoadFromXml(document.RootElement());
    }

    // Loads the wall map into map with each text of changes, where first found, replaced by its partner.
    static void LoadWallMap(cl_MGMap& map, const std::vector<std::pair<std::string, std::string>>& changes)
    {
        std::string xml = WALL_MAP;
        for (const auto& [from, to] : changes)
        {
            const size_t found = xml.find(from);
            ASSERT_NE(found, std::string::npos) << from;
            xml.replace(found, from.size(), to);
        }
        TiXmlDocument document;
        document.Parse(xml.c_str());
        map.LoadFromXml(document.RootElement());
    }

    static bool Shown(const char* element)
    {
        return Ogre::OverlayManager::getSingleton().getOverlayElement(element)->isVisible();
    }

    HeadlessOverlays m_ogre;
    cl_MGMap m_map;
};

TEST_F(MapTest, SharedImagesShareAMaterialAndPanelsCountActiveParts)
{
    Run("_globals = { key_taken = false }");
    m_map.Start("wallmap");
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    EXPECT_TRUE(materials.resourceExists("map_part_00", "MGMap"));
    EXPECT_TRUE(materials.resourceExists("map_part_01", "MGMap"));
    EXPECT_FALSE(materials.resourceExists("map_part_02", "MGMap"));
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    EXPECT_EQ(m_map.GetParts().Parts()[2]->panel, overlays.getOverlayElement("_map_part1"));
    EXPECT_FALSE(overlays.hasOverlayElement("_map_part2"));
    m_map.End();
    EXPECT_FALSE(overlays.hasOverlayElement("_map_part0"));
    EXPECT_EQ(overlays.getByName("wallmap"), nullptr);

    // Once the key is taken the next start shows the well too.
    Run("_globals.key_taken = true");
    m_map.Start("wallmap");
    EXPECT_EQ(m_map.GetParts().Parts()[1]->panel, overlays.getOverlayElement("_map_part1"));
    EXPECT_TRUE(overlays.hasOverlayElement("_map_part2"));
    m_map.End();
}

TEST_F(MapTest, TheHighlightFollowsTheMouseFromPartToPart)
{
    Run("_globals = { key_taken = false }");
    m_map.Start("wallmap");
    // The picture is 0.75 x 0.5 of the 4:3 screen, in its middle: the tower left of 0.5, the gate right.
    m_map.MouseMoved(0.3f, 0.5f);
    EXPECT_TRUE(Shown("_map_part0"));
    m_map.MouseMoved(0.7f, 0.5f);
    EXPECT_FALSE(Shown("_map_part0"));
    EXPECT_TRUE(Shown("_map_part1"));
    m_map.MouseMoved(0.7f, 0.9f);
    EXPECT_FALSE(Shown("_map_part1"));
    m_map.End();
}

TEST_F(MapTest, APartWithoutItsPanelPutsOutTheHighlightOfThePartBefore)
{
    // The gate's panel cannot be made: its name is taken.
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    Ogre::OverlayElement* taken = overlays.createOverlayElement("Panel", "_map_part1");
    Run("_globals = { key_taken = false }");
    m_map.Start("wallmap");
    ASSERT_EQ(m_map.GetParts().Parts()[2]->panel, nullptr);
    m_map.MouseMoved(0.3f, 0.5f);
    EXPECT_TRUE(Shown("_map_part0"));
    m_map.MouseMoved(0.7f, 0.5f);
    EXPECT_FALSE(Shown("_map_part0"));
    m_map.MouseMoved(0.3f, 0.5f);
    EXPECT_TRUE(Shown("_map_part0"));
    m_map.End();
    overlays.destroyOverlayElement(taken);
}

TEST_F(MapTest, AMissingPictureShowsNothingWhileTheMapStillPlays)
{
    struct Case
    {
        const char* what;
        const char* from;
        const char* to;
    } cases[] = {
        {"a part without its highlight", "<image>glow.png</image></part>\n  <picarea", "</part>\n  <picarea"},
        {"a map without its picture", "mainpicture='map.png'", ""},
    };
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cl_MGMap map;
        LoadWallMap(map, {{c.from, c.to}});
        Run("_globals = { key_taken = false }");
        ASSERT_NO_THROW(map.Start("wallmap"));
        ASSERT_NE(overlays.getByName("wallmap"), nullptr);
        // The gate is still found under the pointer and glows as far as it has a picture.
        EXPECT_EQ(map.GetParts().GetPartAt(0.7f, 0.5f), map.GetParts().Parts()[2].get());
        EXPECT_NE(map.GetParts().Parts()[2]->panel, nullptr);
        map.End();
        EXPECT_EQ(overlays.getByName("wallmap"), nullptr);
        EXPECT_FALSE(overlays.hasOverlayElement("_map_part1"));
    }
}

TEST_F(MapTest, AMapWithoutASizeIsLogged)
{
    // Such a map shows a dimmed, empty screen: no picture and no part to click.
    const struct
    {
        const char* what;
        const char* size;
        bool logged;
    } cases[] = {
        {"no SizeX", "SizeY='0.5'", true},
        {"no SizeY", "SizeX='1'", true},
        {"SizeX 0", "SizeX='0' SizeY='0.5'", true},
        {"a size", "SizeX='1' SizeY='0.5'", false},
    };
    Run("_globals = { key_taken = false }");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_capture.Clear();
        cl_MGMap map;
        LoadWallMap(map, {{"SizeX='1' SizeY='0.5'", c.size}});
        map.Start("wallmap");
        EXPECT_EQ(m_capture.Contains("wallmap", cl_Logger::LEVEL_ERROR), c.logged);
        map.End();
    }
}

// The picture's texture extents, and whether each must be logged: a U or V of 0 or near it draws one line of
// the picture's texels across the whole picture and gives its part highlights an endless size.
const struct
{
    const char* what;
    const char* extent;
    bool logged;
} EXTENT_CASES[] = {
    {"U 0", "U='0' V='1'", true},
    {"V 0", "U='1' V='0'", true},
    {"U below any float's reach", "U='1e-39' V='1'", true},
    {"a texture extent", "U='1' V='1'", false},
};

TEST_F(MapTest, AMapShowingNoStretchOfItsPictureIsLogged)
{
    Run("_globals = { key_taken = false }");
    for (const auto& c : EXTENT_CASES)
    {
        SCOPED_TRACE(c.what);
        m_capture.Clear();
        cl_MGMap map;
        // No part takes part, so none of their highlights is logged.
        LoadWallMap(map, {{"U='1' V='1'", c.extent},
                          {"<condition>true</condition>", "<condition>false</condition>"},
                          {"<condition>true</condition>", "<condition>false</condition>"}});
        map.Start("wallmap");
        EXPECT_EQ(m_capture.Contains("wallmap", cl_Logger::LEVEL_ERROR), c.logged);
        map.End();
    }
}

TEST_F(MapTest, APartWhoseHighlightHasNoFiniteSizeIsLoggedAndStillClicked)
{
    // A highlight is sized in texture units of the picture.
    Run("_globals = { key_taken = false }");
    for (const auto& c : EXTENT_CASES)
    {
        SCOPED_TRACE(c.what);
        m_capture.Clear();
        cl_MGMap map;
        LoadWallMap(map, {{"U='1' V='1'", c.extent},
                          {"<image>glow.png</image>", "<image Width='0.5' Height='1'>glow.png</image>"}});
        map.Start("wallmap");
        EXPECT_EQ(m_capture.Contains("wallmap", cl_Logger::LEVEL_ERROR), c.logged);
        const MapPart& part = *map.GetParts().Parts()[0];
        EXPECT_EQ(part.panel == nullptr, c.logged);
        if (part.panel)
            EXPECT_FLOAT_EQ(part.panel->getWidth(), 0.375f);
        map.MouseMoved(0.3f, 0.5f);
        EXPECT_EQ(map.GetParts().GetPartAt(0.3f, 0.5f), &part);
        map.End();
    }
}

TEST(MapWithoutOgre, StartsAndEndsWithoutDrawing)
{
    TiXmlDocument document;
    document.Parse(WALL_MAP);
    cl_MGMap map;
    map.LoadFromXml(document.RootElement());
    map.Start("wallmap");
    map.MouseMoved(0.3f, 0.5f);
    map.MouseReleased(0.3f, 0.5f, 0);
    EXPECT_EQ(map.GetParts().Parts()[0]->panel, nullptr);
    map.End();
}
} // namespace
