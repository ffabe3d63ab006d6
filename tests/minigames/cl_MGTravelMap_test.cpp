/*
 * Checks the trail that the travel map lays on a backdrop while an icon moves. Two subclasses
 * stand in for the icon: one gives its backdrop point directly, the other gives a point in the
 * scene and leaves the projection to the map. A backdrop is added, the scene started and the patch
 * loaded before Start; Start lays the first patch if the icon is on the map, and Update lays more
 * as it moves. The last tests take the map or the icon away during a run.
 */
#include "minigames/cl_MGTravelMap.h"

#include "common/cl_Logger.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_Patch.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/scene/cl_Scene.h"
#include "support/BackdropWorld.h"
#include "support/RecycledBackdrop.h"
#include "support/SceneDefinition.h"
#include "support/TestBody.h"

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
    // Replaces the whole way from the scene to the backdrop, so these tests depend on neither
    // camera nor item.
    bool IconPosition(Ogre::Vector2& position) const override
    {
        position = icon;
        return true;
    }
};

// The icon's bone stands where the test puts it in the scene, and the map projects it.
class TravelMapWithIconInScene : public cl_MGTravelMap
{
public:
    Ogre::Vector3 bone = Ogre::Vector3::ZERO;

protected:
    bool FindIcon(const std::string& /*name*/) override { return true; }
    // Overrides only the scene position, one stage earlier than the class above, so the map's own
    // projection is what gets tested.
    bool IconWorldPosition(Ogre::Vector3& position) const override
    {
        position = bone;
        return true;
    }
};

// The patch is 8 by 4, so its corner lies 4 left of and 2 above the icon's point. The distance is
// passed as text, just as it stands in the XML.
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

    // The qualified name is needed: inside the class, Load would find this member and not the free
    // function.
    void Load(const std::string& distance) { ::Load(m_map, distance); }
    size_t Patches() const { return m_backdrop.GetPatches().size(); }

    // Declared before m_backdrop, whose initialiser calls it. The constructor's body starts the
    // scene after that, when the backdrop is already there.
    BackdropWorld m_world;
    cl_Backdrop& m_backdrop = m_world.AddBackdrop("map");
    TravelMapWithIcon m_map;
};

TEST_F(MGTravelMapTest, APatchComesEachTimeTheIconHasMovedTheDistance)
{
    // With distance 10, a step of (6, 8) is 10 long and brings a patch each time, 1 + 3 = 4. A
    // step of (3, 4) is 5 long, so only the second update brings one. Steps of 9 reach 18 at the
    // second update; the 8 left over is not carried, so the third, at 9, brings none. Distance 0
    // lays one even for an icon at rest.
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
    // One map for all the runs: each run's route stays on it, and the next adds its own.
    for (const auto& c : cases)
    {
        const size_t earlier = Patches();
        Load(c.distance);
        m_map.Start("mg");
        EXPECT_EQ(Patches(), earlier + 1u) << "the first at the icon at once";
        for (int update = 0; update < 3; ++update)
        {
            m_map.icon += c.step;
            EXPECT_TRUE(m_map.Update(0.1f));
        }
        EXPECT_EQ(Patches(), earlier + c.patchesAfterThreeUpdates) << c.distance << " step " << c.step;
        m_map.End();
        EXPECT_EQ(Patches(), earlier + c.patchesAfterThreeUpdates) << "the route stays on the map";
    }
}

TEST_F(MGTravelMapTest, APatchIsCentredOnTheIcon)
{
    Load("10");
    m_map.Start("mg");
    ASSERT_EQ(Patches(), 1u);
    const cl_Patch& patch = *m_backdrop.GetPatches()[0];
    // Half the patch's size off the icon: 100 - 4 and 200 - 2.
    EXPECT_EQ(patch.GetPosition(), Ogre::Vector2(96.0f, 198.0f));
    m_map.End();
}

TEST_F(MGTravelMapTest, APatchWithoutAWidthOrHeightIsLogged)
{
    // Its trail would be patches of no size: the route would not show, and nothing said why.
    const struct
    {
        const char* what;
        const char* patch;
        bool logged;
    } cases[] = {
        {"no patch element", "", true},
        {"no width", "<patch name='trail.png' height='4' distance='10'/>", true},
        {"height 0", "<patch name='trail.png' width='8' height='0' distance='10'/>", true},
        {"a size", "<patch name='trail.png' width='8' height='4' distance='10'/>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_world.log.Clear();
        TravelMapWithIcon map;
        TiXmlDocument document;
        document.Parse(
            (std::string("<minigame name='mg' type='travelmap'>") + c.patch + "</minigame>").c_str());
        map.LoadFromXml(document.RootElement());
        map.Start("mg");
        // Exactly one error, and it must name the minigame, so that the faulty element can be
        // found in the data.
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), c.logged ? 1u : 0u);
        EXPECT_EQ(m_world.log.Contains("'mg'", cl_Logger::LEVEL_ERROR), c.logged);
        map.End();
    }
}

TEST(MGTravelMap, AnIconOffTheMapLeavesNoPatchAndIsLoggedOnceARun)
{
    // Points of the backdrop's plane, which the camera looks straight down on.
    const Ogre::Vector3 onMap(-300.0f, -500.0f, -100.0f);     // backdrop point (100, 200)
    // For points in this plane the backdrop's x is the scene's x plus 400 and its y the scene's z
    // plus 300: -100 gives 300 and -100 gives 200.
    const Ogre::Vector3 furtherOn(-100.0f, -500.0f, -100.0f); // backdrop point (300, 200)
    const struct
    {
        const char* what;
        // The camera stands at height 500. At 600 the icon is behind it, at 500 its depth is zero
        // and cannot be divided by, and at 499.9 the tiny depth throws a huge x far out of any
        // backdrop.
        Ogre::Vector3 offMap;
    } cases[] = {
        {"behind the camera", Ogre::Vector3(-300.0f, 600.0f, -100.0f)},
        {"in the camera's plane", Ogre::Vector3(-300.0f, 500.0f, -100.0f)},
        {"beside the camera, all but in its plane", Ogre::Vector3(-3e37f, 499.9f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BackdropWorld world;
        cl_Backdrop& backdrop = world.AddBackdrop("map");
        world.StartScene("map");
        TravelMapWithIconInScene map;
        Load(map, "10");
        // Counts only warnings that name the icon's item, so other messages do not disturb the
        // totals.
        const auto warnings = [&world]
        {
            size_t count = 0;
            for (const LogCapture::Line& line : world.log.Lines())
                count += line.level == cl_Logger::LEVEL_WARNING &&
                         line.text.find(cl_MGTravelMap::ICON_ITEM) != std::string::npos;
            return count;
        };
        // Goes back from the patch's corner to its centre. The comparison is loose because the
        // projection rounds.
        const auto lastPatchAt = [&backdrop](const Ogre::Vector2& centre)
        {
            const Ogre::Vector2 corner = backdrop.GetPatches().back()->GetPosition();
            EXPECT_NEAR(corner.x, centre.x - 4.0f, 0.01f);
            EXPECT_NEAR(corner.y, centre.y - 2.0f, 0.01f);
        };

        map.bone = onMap;
        map.Start("mg");
        ASSERT_EQ(map.GetTrailLength(), 1u);
        // Two updates off the map but one warning: the message comes once a run and not at every
        // frame.
        for (int update = 0; update < 2; ++update)
        {
            map.bone = c.offMap;
            EXPECT_TRUE(map.Update(0.1f));
        }
        EXPECT_EQ(map.GetTrailLength(), 1u) << "none off the map";
        EXPECT_EQ(warnings(), 1u);
        map.bone = furtherOn;
        map.Update(0.1f);
        ASSERT_EQ(map.GetTrailLength(), 2u) << "the trail goes on where the icon comes back";
        lastPatchAt(Ogre::Vector2(300.0f, 200.0f));
        map.End();

        // The same map starts a second time. Its trail length begins at 0 again, and so does the
        // right to warn, which brings the total to 2.
        map.bone = c.offMap;
        map.Start("mg");
        EXPECT_EQ(map.GetTrailLength(), 0u) << "no first patch off the map";
        EXPECT_EQ(warnings(), 2u) << "once again in a new run";
        map.bone = onMap;
        map.Update(0.1f);
        ASSERT_EQ(map.GetTrailLength(), 1u) << "the first where the icon comes onto the map";
        lastPatchAt(Ogre::Vector2(100.0f, 200.0f));
        map.End();
    }
}

TEST(MGTravelMap, AMapThatWentWithItsSceneDrawsNoMore)
{
    const struct
    {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing and get the
        // world as an argument.
        void (*goes)(BackdropWorld&);
    } cases[] = {
        {"another scene",
         [](BackdropWorld& world) { world.scenes.SetLoadedScene(MakeScene("scenes_other")); }},
        {"the scene rebuilt", [](BackdropWorld& world)
         { world.scene->AddBackdrop(std::make_unique<cl_Backdrop>(800.0f, 600.0f, "map")); }},
        {"the scene rebuilt, its new backdrop where the old one lay",
         [](BackdropWorld& world)
         {
             // The old backdrop is destroyed first, so that the new one can take its place in
             // memory. Comparing addresses would then call it the same map, so the run has to tell
             // them apart by other means.
             world.scene->DestroyBackdrops();
             world.AddBackdrop(std::make_unique<RecycledBackdrop>(800.0f, 600.0f, "map"));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BackdropWorld world;
        world.AddBackdrop(std::make_unique<RecycledBackdrop>(800.0f, 600.0f, "map"));
        world.StartScene("map");
        TravelMapWithIcon map;
        Load(map, "10");
        map.Start("mg");
        c.goes(world);
        // 20 is beyond the distance of 10, so a patch is due and its absence comes from the lost
        // map and not from a short step.
        map.icon += Ogre::Vector2(20.0f, 0.0f);
        EXPECT_TRUE(map.Update(0.1f));
        EXPECT_EQ(map.GetTrailLength(), 1u) << "only the first, on the map that went";
        EXPECT_TRUE(world.log.Contains("map", cl_Logger::LEVEL_WARNING));
        map.End();
    }
}

TEST(MGTravelMap, AnIconItemRemovedUnderTheRunLeavesTheTrailWaitingUntilItIsBuiltAgain)
{
    BackdropWorld world;
    world.AddBackdrop("map");
    world.StartScene("map");
    cl_ItemManager items{world.script};
    items.Init(&world.ogre.SceneManager());
    // Called twice, to put an item of the same name back after its removal.
    const auto buildIcon = [&]
    { items.AddSceneItem(MakeTestBody(world.ogre.SceneManager(), cl_MGTravelMap::ICON_ITEM)); };
    buildIcon();
    cl_MGTravelMap map;
    // A patch at every update that finds the icon.
    Load(map, "0");
    map.Start("mg");
    ASSERT_EQ(map.GetTrailLength(), 1u);

    // The item goes while the run is under way. The update must look for it afresh and go on
    // without it, returning true, instead of using the one it found at the start.
    items.RemoveItem(cl_MGTravelMap::ICON_ITEM);
    EXPECT_TRUE(map.Update(0.1f));
    EXPECT_EQ(map.GetTrailLength(), 1u) << "no patch without the icon";
    EXPECT_TRUE(world.log.Contains(cl_MGTravelMap::ICON_ITEM, cl_Logger::LEVEL_WARNING));

    buildIcon();
    map.Update(0.1f);
    EXPECT_EQ(map.GetTrailLength(), 2u) << "the trail goes on from the icon built anew";
    map.End();
}
} // namespace
