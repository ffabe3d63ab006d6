#include "minigames/cl_MGTravelMap.h"

#include "common/cl_Logger.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_Patch.h"
#include "graphics/scene/cl_Scene.h"
#include "support/BackdropWorld.h"
#include "support/SceneDefinition.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace
{
// The icon stands where the test puts it, in backdrop coordinates.
class TravelMapWithIcon : public cl_MGTravelMap
{
public:
    Ogre::Vector2 icon = Ogre::Vector2(100.0f, 200.0f);

protected:
    bool FindIcon(const std::string& /*name*/) override { return true; }
    Ogre::Vector2 IconPosition() const override { return icon; }
};

void Load(cl_MGTravelMap& map, const std::string& distance)
{
    TiXmlDocument document;
    document.Parse(("<minigame name='mg' type='travelmap'><patch name='trail.png' width='8' height='4' "
                    "distance='" +
                    distance + "'/></minigame>")
                       .c_str());
    map.LoadFromXml(document.RootElement());
}

class MGTravelMapTest : public testing::Test
{
protected:
    MGTravelMapTest() { m_world.StartScene("map"); }

    void Load(const std::string& distance) { ::Load(m_map, distance); }
    size_t Patches() const { return m_backdrop.GetPatches().size(); }

    BackdropWorld m_world;
    cl_Backdrop& m_backdrop = m_world.AddBackdrop("map");
    TravelMapWithIcon m_map;
};

TEST_F(MGTravelMapTest, APatchComesEachTimeTheIconHasMovedTheDistance)
{
    const struct
    {
        const char* distance;
        Ogre::Vector2 step;
        size_t patchesAfterThreeUpdates;
    } cases[] = {
        {"0", Ogre::Vector2::ZERO, 4},
        {"10", Ogre::Vector2(6.0f, 8.0f), 4},
        {"10", Ogre::Vector2(3.0f, 4.0f), 2},
        {"10", Ogre::Vector2(0.0f, 9.0f), 2},
    };
    for (const auto& c : cases)
    {
        Load(c.distance);
        m_map.Start("mg");
        EXPECT_EQ(Patches(), 1u) << "the first at the icon at once";
        for (int update = 0; update < 3; ++update)
        {
            m_map.icon += c.step;
            EXPECT_TRUE(m_map.Update(0.1f));
        }
        EXPECT_EQ(Patches(), c.patchesAfterThreeUpdates) << c.distance << " step " << c.step;
        m_map.End();
        EXPECT_EQ(Patches(), 0u) << "a second run starts a fresh trail";
    }
}

TEST_F(MGTravelMapTest, APatchIsCentredOnTheIcon)
{
    Load("10");
    m_map.Start("mg");
    ASSERT_EQ(Patches(), 1u);
    const cl_Patch& patch = *m_backdrop.GetPatches()[0];
    EXPECT_EQ(patch.GetPosition(), Ogre::Vector2(96.0f, 198.0f));
    m_map.End();
}
TEST(MGTravelMap, AMapThatWentWithItsSceneDrawsNoMore)
{
    const struct
    {
        const char* what;
        bool sameScene; // loaded again in place: its backdrop is a new one
    } cases[] = {
        {"another scene", false},
        {"the scene rebuilt", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BackdropWorld world;
        world.AddBackdrop("map");
        world.StartScene("map");
        TravelMapWithIcon map;
        Load(map, "10");
        map.Start("mg");
        if (c.sameScene)
            world.scene->AddBackdrop(std::make_unique<cl_Backdrop>(800.0f, 600.0f, "map"));
        else
            world.scenes.SetLoadedScene(MakeScene("scenes_other"));
        map.icon += Ogre::Vector2(20.0f, 0.0f);
        EXPECT_TRUE(map.Update(0.1f));
        EXPECT_EQ(map.GetTrailLength(), 0u);
        EXPECT_TRUE(world.log.Contains("map", cl_Logger::LEVEL_WARNING));
        map.End();
    }
}
} // namespace
