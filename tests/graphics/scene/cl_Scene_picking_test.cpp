/*
 * Checks what a click on the demo's hall hits: the exit border, items and characters, the walkable
 * floor, and the lists of hot spots and object locations. The tests project known world points to
 * screen points with their own arithmetic, hand these to the loaded scene, and compare the ids or
 * points it returns. Ray queries read the bounds of the scene nodes, so these have to be updated
 * after a scene is loaded or a character is moved, before the next pick.
 */
#include "graphics/scene/cl_Scene.h"

#include "assets/cl_ItemAsset.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/scene/cl_SceneManager.h"
#include "graphics/scene/cl_SceneObject.h"
#include "support/SceneWorld.h"

#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
// The demo's hall seen from its camera in the shot "default": the eye at (0, 190, 1000) looks along -z,
// its focal length 988.97 pixels of the 800 x 600 picture, which fills the screen, the horizon its middle
// row.
const Ogre::Vector3 EYE(0.0f, 190.0f, 1000.0f);
const float FOCAL_LENGTH = 988.97f;

Ogre::Vector2 ScreenOf(const Ogre::Vector3& world)
{
    const float depth = EYE.z - world.z;
    return {(400.0f + FOCAL_LENGTH * (world.x - EYE.x) / depth) / 800.0f,
            (300.0f + FOCAL_LENGTH * (EYE.y - world.y) / depth) / 600.0f};
}

// Where the hall's click objects and the keeper's body are.
const Ogre::Vector3 KEY(237.5f, 5.0f, 208.3f);
const Ogre::Vector3 DOOR(0.0f, 133.7f, -535.0f);
const Ogre::Vector3 KEEPER_AT_START(-207.3f, 100.0f, 136.4f);

class HallPicking : public testing::Test
{
protected:
    HallPicking()
    {
        world.scenes.SwitchScene("scenes_tower", "default", false, false);
        world.camera.ActivateShot("default");
        UpdateBounds();
    }

    // The world bounds the ray queries test, as a rendered frame brings them up to date.
    void UpdateBounds() const { world.SceneManager().getRootSceneNode()->_update(true, false); }

    // Asks the manager anew on every call instead of keeping a reference, because a test may
    // switch scenes and the loaded scene is then another one.
    cl_Scene& Hall() const { return *world.scenes.GetLoadedScene(); }
    // The id of the pick at the screen point of a world point; empty for none.
    std::string PickAt(const Ogre::Vector3& point) const
    {
        const Ogre::Vector2 screen = ScreenOf(point);
        const cl_ItemAsset* asset = Hall().PickItem(screen.x, screen.y);
        return asset ? asset->GetId() : std::string();
    }
    // Moves a character and refreshes the bounds, without which a ray would still meet him at his
    // old place. A failed ASSERT_TRUE leaves only this function, not the calling test.
    void Stand(const std::string& character, const std::string& location) const
    {
        cl_Character* figure = world.characters.GetCharacter(character);
        ASSERT_TRUE(figure);
        figure->SetLocation(location);
        UpdateBounds();
    }

    // GoogleTest builds a fresh fixture for each test, so modes and locations set in one test do
    // not reach the next. Within one test they last from case to case.
    SceneWorld world{SceneWorld::DEMO_CHAPTER};
};
} // namespace

TEST(ExitBorder, TheBorderIsTheLeftRightAndTopMarginButNeverTheBottomBand)
{
    // The values bracket the limits: 0.05 and 0.95 themselves are already outside the side and top
    // margins, while 0.02 and 0.98 are within. At the right edge y = 0.94 still counts and 0.95
    // belongs to the bottom band.
    const struct
    {
        float x, y;
        bool inBorder;
    } cases[] = {
        {0.02f, 0.5f, true},   {0.98f, 0.5f, true},   {0.5f, 0.02f, true},  {0.5f, 0.5f, false},
        {0.02f, 0.97f, false}, {0.5f, 0.97f, false},  {0.05f, 0.5f, false}, {0.95f, 0.5f, false},
        {0.5f, 0.05f, false},  {0.98f, 0.95f, false}, {0.98f, 0.94f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cl_Scene::IsInViewportMargin(c.x, c.y), c.inBorder) << c.x << ", " << c.y;
}

TEST_F(HallPicking, AClickInTheBorderOfTheArmedExitGoesToTheYard)
{
    const struct
    {
        const char* name;
        bool armed;
        float x, y;
        bool taken;
    } cases[] = {
        {"right border", true, 0.98f, 0.5f, true},     {"top border", true, 0.5f, 0.02f, true},
        {"middle", true, 0.5f, 0.5f, false},           {"bottom band", true, 0.02f, 0.97f, false},
        {"exit not armed", false, 0.98f, 0.5f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A case whose click was taken ends in the yard, so every case starts by going back to the
        // tower.
        world.scenes.SwitchScene("scenes_tower", "default", false, false);
        // 90 frames of 1/30 second run three seconds of game time, after which the exit has to be
        // armed.
        world.assets.Frames(90, 1.0f / 30.0f);
        UpdateBounds();
        ASSERT_TRUE(Hall().IsExitArmed());
        // Set after the check above, so the unarmed case differs from "right border" in this flag
        // alone.
        Hall().SetExitArmed(c.armed);
        EXPECT_EQ(Hall().HandleExitClick(c.x, c.y), c.taken);
        // The click only starts the change of scene; three more seconds let it finish before the
        // name is read.
        world.assets.Frames(90, 1.0f / 30.0f);
        EXPECT_EQ(world.scenes.GetCurrentSceneName(), c.taken ? "scenes_yard" : "scenes_tower");
        EXPECT_FALSE(world.scenes.IsChangePending());
    }
}

TEST_F(HallPicking, APickFindsTheNearestInteractiveObjectUnderThePoint)
{
    // The keeper is tall: standing before the door, his body covers it.
    const struct
    {
        const char* name;
        Ogre::Vector3 point;
        const char* keeperAt;
        const char* keeperMode;
        // An empty id means that nothing is picked. A keeper of mode none does not block the ray:
        // the pick goes on to the door behind him, or finds nothing where no interactive object
        // follows.
        const char* picked;
    } cases[] = {
        {"the key's click object", KEY, "positions_start", "talk", "items_key"},
        {"the door's click object", DOOR, "positions_start", "talk", "items_door"},
        {"the keeper, a character", KEEPER_AT_START, "positions_start", "talk", "characters_keeper"},
        {"bare floor: no hit", Ogre::Vector3(150.0f, 0.0f, -20.0f), "positions_start", "talk", ""},
        {"the keeper of mode none", KEEPER_AT_START, "positions_start", "none", ""},
        {"the keeper of mode none before the door is passed over", DOOR, "op_door", "none", "items_door"},
        {"the keeper before the door is picked", DOOR, "op_door", "talk", "characters_keeper"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Mode and place are set anew in every case, because the world is shared by the whole loop
        // and the keeper would otherwise keep those of the case before.
        world.assets.script.ExecuteString(
            std::string("sendcmd('poolmanager', 'SetInteractionMode', 'characters_keeper', '") +
            c.keeperMode + "')");
        Stand("characters_keeper", c.keeperAt);
        EXPECT_EQ(PickAt(c.point), c.picked);
    }
}

TEST_F(HallPicking, TheKeeperBeforeTheDoorIsHitFirst)
{
    // What makes the cases before the door worth having: the ray meets the keeper, then the door.
    Stand("characters_keeper", "op_door");
    const Ogre::Vector2 screen = ScreenOf(DOOR);
    EntityHits hits;
    ASSERT_GE(Hall().RayQueryEntities(screen.x, screen.y, hits), 2u);
    // A hit carries an entity, and the character is found through the entity's owner. Only the
    // first and last hits are named, so the keeper may add more than one hit.
    EXPECT_EQ(cl_SceneObject::FindOwnerOfEntity(hits.front().entity->getName()), "characters_keeper");
    EXPECT_EQ(hits.back().entity->getName(), "co_door");
    // Hits must come sorted by distance, nearest first; equal distances are allowed.
    for (size_t i = 1; i < hits.size(); ++i)
        EXPECT_LE(hits[i - 1].distance, hits[i].distance);
}

TEST_F(HallPicking, AnItemWhoseModeIsNoneIsNotPicked)
{
    // At his start the keeper appears near x = 0.2 and the key near 0.87, so he cannot cover it,
    // and an empty pick comes from the key's mode.
    Stand("characters_keeper", "positions_start");
    world.assets.script.ExecuteString("sendcmd('poolmanager', 'SetInteractionMode', 'items_key', 'none')");
    EXPECT_EQ(PickAt(KEY), "");
}

TEST_F(HallPicking, AWalkClickFindsTheFloorPoint)
{
    // The depth is 890, which puts this floor point at about (0.333, 0.852) on the screen. The
    // query has to lead back from there to the world point within one unit.
    const Ogre::Vector2 screen = ScreenOf(Ogre::Vector3(-120.0f, 0.0f, 110.0f));
    // Start values far from the expected point, so a query that returned true without writing its
    // result would fail below.
    Ogre::Vector3 point(1, 2, 3);
    ASSERT_TRUE(Hall().RayQuery(screen.x, screen.y, cl_Scene::QUERY_WALKABLE, point));
    EXPECT_NEAR(point.x, -120.0f, 1.0f);
    EXPECT_NEAR(point.y, 0.0f, 1.0f);
    EXPECT_NEAR(point.z, 110.0f, 1.0f);
    // Nothing walkable outside the picture's floor.
    point = Ogre::Vector3(1, 2, 3);
    // y = 0.01 is row 6, far above the horizon at row 300, so the ray climbs and cannot meet the
    // floor. A miss must leave the caller's point as it was.
    EXPECT_FALSE(Hall().RayQuery(0.5f, 0.01f, cl_Scene::QUERY_WALKABLE, point));
    EXPECT_EQ(point, Ogre::Vector3(1, 2, 3));
}

TEST_F(HallPicking, HotSpotsShowTheKeyAndTheDoorThenTheKeeper)
{
    HotSpots spots;
    Hall().GetHotSpots(spots);
    // The hall's other objects (the minigames' boards and maps on its walls) follow them.
    ASSERT_GE(spots.size(), 3u);
    const struct
    {
        const char* id;
        const char* mode;
        Ogre::Vector3 point;
        bool atFocusTarget;
    } expected[] = {
        {"items_key", "take", KEY, false},
        {"items_door", "use", DOOR, false},
        // The keeper's data makes his head his focus target: his spot is there, not at his feet.
        {"characters_keeper", "talk", Ogre::Vector3(180.4f, 0.0f, -503.2f), true},
    };
    size_t previous = 0;
    for (size_t e = 0; e < std::size(expected); ++e)
    {
        SCOPED_TRACE(expected[e].id);
        const auto found = std::find_if(spots.begin(), spots.end(),
                                        [&](const HotSpot& spot) { return spot.id == expected[e].id; });
        // Must stop the test here: an end iterator would give an index past the list, which is
        // read below.
        ASSERT_NE(found, spots.end());
        const size_t i = static_cast<size_t>(found - spots.begin());
        // Asks only that the three come in this order, not that they are neighbours.
        EXPECT_TRUE(e == 0 || i > previous) << "in this order";
        previous = i;
        EXPECT_EQ(spots[i].interactionMode, expected[e].mode);
        // Holds for the key and the door; for the keeper it is overwritten with the position of
        // his head.
        Ogre::Vector2 screen = ScreenOf(expected[e].point);
        if (expected[e].atFocusTarget)
        {
            const Ogre::SceneNode* head = cl_SceneObject::ResolveByName(expected[e].id)->GetFocusNode();
            ASSERT_TRUE(head);
            // The head must be well above the floor, or a focus node at his feet would pass
            // unnoticed.
            EXPECT_GT(head->_getDerivedPosition().y, 50.0f);
            ASSERT_TRUE(Hall().WorldToScreen(head->_getDerivedPosition(), true, screen));
        }
        // Focus points and click objects lie a little off the points named.
        EXPECT_NEAR(spots[i].x, screen.x, 0.05f);
        EXPECT_NEAR(spots[i].y, screen.y, 0.05f);
    }
}

TEST_F(HallPicking, ObjectLocationsListTheKeeperThenTheItems)
{
    ObjectLocations locations;
    Hall().GetObjectLocations(locations);
    // The three entries are read by index, so a shorter list has to end the test. The character
    // comes first here, whereas among the hot spots he follows the key and the door.
    ASSERT_GE(locations.size(), 3u);
    EXPECT_EQ(locations[0].id, "characters_keeper");
    EXPECT_EQ(locations[0].kind, ObjectLocation::KIND_CHARACTER);
    EXPECT_TRUE(locations[0].object);
    EXPECT_EQ(locations[1].id, "items_key");
    EXPECT_EQ(locations[2].id, "items_door");
}

TEST_F(HallPicking, ThePointAheadOfTheCameraIsTheScreenCentre)
{
    const Ogre::Camera& camera = *world.ogreCamera;
    Ogre::Vector2 screen;
    // Built from the camera's own position and direction rather than EYE, so the result does not
    // depend on the shot; any distance along this line would land on the centre.
    const Ogre::Vector3 ahead = camera.getDerivedPosition() + camera.getDerivedDirection() * 300.0f;
    EXPECT_TRUE(Hall().WorldToScreen(ahead, true, screen));
    EXPECT_NEAR(screen.x, 0.5f, 1e-4f);
    EXPECT_NEAR(screen.y, 0.5f, 1e-4f);
    // The flag chooses the coordinates: with true the centre is (0.5, 0.5), with false it is the
    // origin.
    EXPECT_TRUE(Hall().WorldToScreen(ahead, false, screen));
    EXPECT_NEAR(screen.x, 0.0f, 1e-4f);
    EXPECT_NEAR(screen.y, 0.0f, 1e-4f);
    // The back wall's foot meets the picture's left edge at row 420, 1566 before the eye.
    Hall().WorldToScreen(Ogre::Vector3(-633.4f, 0.0f, -566.0f), true, screen);
    // 988.97 * 633.4 / 1566 is 400 pixels, the whole way from the middle to the left edge, and
    // 988.97 * 190 / 1566 is 120 rows below the horizon: (300 + 120) / 600 = 0.7.
    EXPECT_NEAR(screen.x, 0.0f, 0.01f);
    EXPECT_NEAR(screen.y, 0.7f, 0.01f);
}
