/*
 * Loads whole locations into a real window and checks the rendered pixels, the walks over their
 * navigation meshes and the log. The usual path is to load a scene, activate its default shot,
 * render, and then compare pixels read at fixed places or at the projection of a world point. The
 * projection is written out by hand for that one shot and window size, so the three have to change
 * together. The log gathers over a whole test, which lets one check at the end cover several
 * loads.
 */
#include "graphics/scene/cl_SceneLoader.h"

#include "common/MeshHelpers.h"
#include "graphics/navigation/cl_Navmesh.h"
#include "graphics/scene/cl_Scene.h"
#include "support/SceneWindow.h"

#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSceneQuery.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using WindowColour = SceneWindow::Colour;

// Half the 800 by 600 backdrop units that EyePixel reckons with. Its halving and its centre rest
// on this size.
const int LOADER_WIDTH = 400;
const int LOADER_HEIGHT = 300;

// The pixel of a point of the hall or the yard, seen from the eye at (0, 190, 1000) looking along -z with a
// focal length of 988.97 backdrop units, shown at half a pixel per backdrop unit.
WindowColour EyePixel(const SceneWindow& window, const Ogre::Vector3& world)
{
    // Distance from the eye along the view. A point has to lie in front of it, at z below 1000, or
    // the division turns the picture over or fails.
    const float depth = 1000.0f - world.z;
    // The rug point (88.4, 0, 124.4) has a depth of 875.6. That puts it 99.8 units right of the
    // centre and 214.6 below it, so the pixel is (499.8 / 2, 514.6 / 2), cut to (249, 257). The
    // height is taken as 190 - y because rows count downwards while the world's y points up.
    return window.At(static_cast<int>((400.0f + 988.97f * world.x / depth) / 2.0f),
                     static_cast<int>((300.0f + 988.97f * (190.0f - world.y) / depth) / 2.0f));
}

int Brightness(const WindowColour& colour)
{
    // A plain sum is enough to compare two shades of the same surface. The hall's floor of 107, 68
    // and 35 comes to 210.
    return colour.r + colour.g + colour.b;
}

// Any error or warning of the log.
void ExpectNoComplaint(const LogCapture& log)
{
    // Adds one failure per complaint and does not stop at the first, so a broken location shows
    // all its messages at once.
    for (const LogCapture::Line& line : log.Lines())
    {
        // Levels are single bits, so one mask covers errors and warnings together.
        if (line.level & (cl_Logger::LEVEL_ERROR | cl_Logger::LEVEL_WARNING))
            ADD_FAILURE() << line.text;
    }
}

class DemoLocations : public testing::Test
{
protected:
    // The location in its first shot, rendered, and loaded without a complaint.
    void Show(const std::string& scene)
    {
        // At high quality, so that parts limited to that level are in the picture as well.
        ASSERT_TRUE(m_window.Load(scene, cl_SceneLoader::QUALITY_HIGH));
        // The shot puts the camera where EyePixel assumes it, so it has to come before the
        // rendering.
        m_window.camera.ActivateShot("default");
        m_window.Render();
        // Asked after the rendering, so that complaints raised only by drawing are caught as well
        // as those of the load.
        ExpectNoComplaint(m_window.log);
    }

    SceneWindow m_window{LOADER_WIDTH, LOADER_HEIGHT};
};
} // namespace

// Pixels of the painted picture have fixed places. The pillar and the rug are geometry lit by the
// scene's lights, so their points are projected.
TEST_F(DemoLocations, TheHallShowsItsPictureAndThePillarInTheLampsColour)
{
    Show("scenes_tower");
    EXPECT_TRUE(SceneWindow::Near(m_window.At(150, 50), {138, 122, 102})) << "wall";
    EXPECT_TRUE(SceneWindow::Near(m_window.At(300, 250), {107, 68, 35})) << "floor";
    EXPECT_TRUE(SceneWindow::Near(m_window.At(300, 80), {48, 96, 208})) << "window";
    // The pillar's face toward the orange lamp: nearly the lamp's full colour.
    const WindowColour pillar = EyePixel(m_window, Ogre::Vector3(502.0f, 152.0f, -503.2f));
    EXPECT_GT(pillar.r, 225) << pillar.g;
    // Orange here means green at half of red: with red at 255 green must lie between 115 and 139,
    // and blue stays almost dark. A white or unlit face fails at least one of the three lines.
    EXPECT_NEAR(pillar.g, pillar.r / 2, 12);
    EXPECT_LT(pillar.b, 12);
    // The rug under the spot, through the white cookie of a spot without one: its own red.
    const WindowColour rug = EyePixel(m_window, Ogre::Vector3(88.4f, 0.0f, 124.4f));
    EXPECT_GT(rug.r, 150);
    EXPECT_GT(rug.r, 2 * rug.g) << "not the white of a material that failed";
}

// Compares two points on the rug, one straight under the spot and one beside it. The cookie is
// changed and changed back, so the last row shows that a command can also restore a pattern.
TEST_F(DemoLocations, TheSpotThrowsItsCookieOntoTheRugUntilACommandChangesIt)
{
    // The scene manager hands each spot's cookie to what the spot lights.
    m_window.scenes.CreateCurtain(&m_window.SceneManager(), nullptr);
    // The curtain comes first so that it is in place when the spot's light is drawn.
    Show("scenes_tower");
    const char* const COMMAND = "sendcmd('scenemanager', 'SetCookieTexture', 'hall_spot', '%s')";
    const struct
    {
        const char* name;
        const char* cookie; // given by the command; "" for the one loaded
        // The window cookie's bars cross straight under the spot; a pane lies beside them.
        bool middleLit;
    } cases[] = {
        {"the window's cookie of the scene", "", false},
        {"no cookie", "no_cookie.png", true},
        {"the window's cookie again", "window_cookie.png", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first row sends nothing and so tests the cookie that came with the scene.
        if (*c.cookie)
        {
            // The longest command, with "window_cookie.png", has 77 characters and fits with its
            // closing zero. A much longer name would be cut off and fail as a script.
            char command[128];
            std::snprintf(command, sizeof command, COMMAND, c.cookie);
            ASSERT_TRUE(m_window.script.ExecuteString(command));
        }
        // The change shows only in a new frame, and the pixels are read from the last one.
        m_window.Render();
        const WindowColour middle = EyePixel(m_window, Ogre::Vector3(88.0f, 0.0f, 120.4f));
        const WindowColour pane = EyePixel(m_window, Ogre::Vector3(109.1f, 0.0f, 141.5f));
        // Bright in all three rows. That proves the spot is on, so a dark middle can come only
        // from the bar of the cookie.
        EXPECT_GT(pane.r, 150) << "the light comes through a pane";
        EXPECT_EQ(middle.r > 100, c.middleLit) << middle.r;
    }
}

// Start and target lie so that the straight line between them leaves the floor. A path of fewer
// than three points would have cut the corner.
TEST_F(DemoLocations, EachFloorLeadsRoundItsBend)
{
    const struct
    {
        const char* scene;
        const char* floor;
        // Pins the size of the navigation mesh, so a floor that was exchanged or only partly read
        // is noticed before its paths are judged.
        int triangles;
        Ogre::Vector3 from;
        Ogre::Vector3 to; // behind the bend
    } cases[] = {
        {"scenes_tower", "tower_walk.mesh", 8, Ogre::Vector3(-150, 50, 130), Ogre::Vector3(0, 50, -20)},
        {"scenes_yard", "yard_walk.mesh", 50, Ogre::Vector3(-146.2f, 50, 277.3f),
         Ogre::Vector3(554.2f, 50, -565.9f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scene);
        // No shot and no rendering here: the navigation mesh is complete once the location is
        // loaded.
        ASSERT_TRUE(m_window.Load(c.scene, cl_SceneLoader::QUALITY_HIGH));
        cl_Navmesh* floor = m_window.Scene().FindNavmesh(c.floor);
        ASSERT_NE(floor, nullptr);
        EXPECT_EQ(floor->GetTriangleCount(), c.triangles);
        std::vector<st_NavPathPoint> path;
        floor->FindPath(c.from, c.to, path);
        ASSERT_GE(path.size(), 3u) << "a turn at the bend";
        EXPECT_LT(path.back().position.distance(c.to), 1.0f) << "the target reached";
    }
    // One look at the log covers both locations loaded above.
    ExpectNoComplaint(m_window.log);
}

TEST_F(DemoLocations, TheWalksGoRoundTheYardsPondAndWellAndTheStudysCauldron)
{
    // Inside the pond's water, the well's wall and the cauldron's pot, as the pictures show them: x
    // from..to, z from..to.
    struct st_Box
    {
        // Top and bottom are z values as seen in the picture: top is the smaller z, farther from
        // the eye.
        float left, right, top, bottom;
    };
    const st_Box pond{-342, -172, -1056, -356};
    const st_Box well{32, 84, 125.7f, 177.7f};
    const st_Box cauldron{140, 210, 100, 170};
    const struct
    {
        const char* name;
        const char* scene;
        const char* floor;
        Ogre::Vector3 from;
        Ogre::Vector3 to;
        // Refers to one of the boxes declared above, which therefore have to outlive the table.
        const st_Box& obstacle;
    } cases[] = {
        {"straight across the pond", "scenes_yard", "yard_walk.mesh", Ogre::Vector3(-440.6f, 50, -361.6f),
         Ogre::Vector3(0, 50, -361.6f), pond},
        {"across the pond from corner to corner", "scenes_yard", "yard_walk.mesh",
         Ogre::Vector3(0, 50, 277.3f), Ogre::Vector3(-800, 50, -1472.4f), pond},
        {"across the pond from behind", "scenes_yard", "yard_walk.mesh", Ogre::Vector3(-471.8f, 50, -2131.7f),
         Ogre::Vector3(-108.9f, 50, 277.3f), pond},
        {"straight across the well", "scenes_yard", "yard_walk.mesh", Ogre::Vector3(-60, 50, 151.7f),
         Ogre::Vector3(160, 50, 151.7f), well},
        {"across the well from corner to corner", "scenes_yard", "yard_walk.mesh", Ogre::Vector3(0, 50, 60),
         Ogre::Vector3(140, 50, 190), well},
        {"straight across the cauldron", "scenes_study", "study_walk.mesh", Ogre::Vector3(60, 0, 135),
         Ogre::Vector3(290, 0, 135), cauldron},
        {"across the cauldron from behind", "scenes_study", "study_walk.mesh", Ogre::Vector3(175, 0, -100),
         Ogre::Vector3(175, 0, 300), cauldron},
    };
    // The rows are grouped by scene, so remembering the last one saves reloading it: seven rows
    // need two loads.
    std::string loaded;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (loaded != c.scene)
        {
            ASSERT_TRUE(m_window.Load(c.scene, cl_SceneLoader::QUALITY_HIGH));
            loaded = c.scene;
        }
        cl_Navmesh* floor = m_window.Scene().FindNavmesh(c.floor);
        ASSERT_NE(floor, nullptr);
        std::vector<st_NavPathPoint> path;
        floor->FindPath(c.from, c.to, path);
        // Has to stop the test before back() is called, which needs at least one point.
        ASSERT_FALSE(path.empty());
        EXPECT_LT(path.back().position.distance(c.to), 1.0f) << "the target reached";
        // The walk goes straight from each path point to the next.
        Ogre::Vector3 last = c.from;
        for (const st_NavPathPoint& point : path)
        {
            // Samples the leg in steps of a fiftieth of its length. Straight across the well the
            // walk would be 220 units long, so a step is at most 4.4 units against a well 52 wide
            // and cannot jump over it.
            for (float t = 0.0f; t <= 1.0f; t += 0.02f)
            {
                const Ogre::Vector3 step = last + (point.position - last) * t;
                const st_Box& o = c.obstacle;
                // Strictly inside counts, so a walk along the very edge of the box is allowed.
                ASSERT_FALSE(step.x > o.left && step.x < o.right && step.z > o.top && step.z < o.bottom)
                    << "a step onto it at " << step;
            }
            last = point.position;
        }
    }
    ExpectNoComplaint(m_window.log);
}

// Ties three things to one place: the click box's node, the boards painted in the picture, and the
// floor the hero can walk on.
TEST_F(DemoLocations, TheYardsDanceFloorLiesOnTheLawnTheHeroWalks)
{
    Show("scenes_yard");
    // Where its click box waits for the item.
    const auto place = m_window.Scene().GetNodes().find("positions_dancefloor");
    // Stops the test before the iterator is followed if the node was not filed.
    ASSERT_NE(place, m_window.Scene().GetNodes().end());
    // The derived position includes all parents, so it is in the world's space, as the projection
    // and the navigation mesh need it.
    const Ogre::Vector3 centre = place->second->_getDerivedPosition();
    EXPECT_TRUE(SceneWindow::Near(EyePixel(m_window, Ogre::Vector3(centre.x, 0, centre.z)), {200, 160, 105}))
        << "its click box lies on the painted boards";
    cl_Navmesh* floor = m_window.Scene().FindNavmesh("yard_walk.mesh");
    ASSERT_NE(floor, nullptr);
    // Raised by 50 so that the ray straight down starts above the floor.
    const Ogre::Vector3 middle(centre.x, 50, centre.z);
    Ogre::Vector3 ground;
    // RayHit gives the index of the triangle or -1 for a miss. 0 is a valid triangle, so the test
    // is for 0 or more.
    EXPECT_GE(floor->RayHit(middle, Ogre::Vector3::NEGATIVE_UNIT_Y, ground), 0) << "on the walkable lawn";
    // From where the hero steps out of the tower's doorway.
    std::vector<st_NavPathPoint> path;
    floor->FindPath(Ogre::Vector3(219.5f, 50, 11), middle, path);
    ASSERT_FALSE(path.empty());
    EXPECT_LT(path.back().position.distance(middle), 1.0f) << "the hero reaches its middle";
    ExpectNoComplaint(m_window.log);
}

// The click mesh reaches farther than the navigation mesh. A click in the niche therefore hits
// ground that has no triangle below it, and the walk has to end at the nearest place that has.
TEST_F(DemoLocations, AClickOnTheHallsNicheFindsFloorThatTheWalkEndsShortOf)
{
    Show("scenes_tower");
    // Left of the doorway's leg, at the back wall's foot.
    const Ogre::Vector3 niche(-142.7f, 0, -533);
    Ogre::SceneManager& ogre = m_window.SceneManager();
    // Starts 300 above the niche and looks straight down. The mask keeps everything but walkable
    // ground out of the result.
    Ogre::RaySceneQuery* query =
        ogre.createRayQuery(Ogre::Ray(niche + Ogre::Vector3(0, 300, 0), Ogre::Vector3::NEGATIVE_UNIT_Y),
                            cl_Scene::QUERY_WALKABLE);
    // Puts the nearest hit first, since the scene manager gives no order by itself.
    query->setSortByDistance(true);
    // OGRE's ray query tests bounding boxes only. The exact point on the floor needs this second
    // step down to the polygons.
    const RaycastResult click = RaycastToPolygon(query);
    // The scene manager made the query and has to destroy it. The result keeps its own point and
    // the entity, which belongs to the scene.
    ogre.destroyQuery(query);
    ASSERT_TRUE(click.hit);
    EXPECT_EQ(click.object->getName(), "cm_floor");
    EXPECT_LT(click.point.distance(niche), 0.01f);

    cl_Navmesh* floor = m_window.Scene().FindNavmesh("tower_walk.mesh");
    ASSERT_NE(floor, nullptr);
    const Ogre::Vector3 above(0, 50, 0);
    Ogre::Vector3 point;
    // The precondition of the whole test: straight below the click there is no triangle. If the
    // mesh ever grew into the niche, the rest would prove nothing.
    EXPECT_EQ(floor->RayHit(click.point + above, Ogre::Vector3::NEGATIVE_UNIT_Y, point), -1);
    // A walk there aims at what the navigation mesh makes of the click: its nearest triangle.
    const st_NavRayHit aim = floor->RayHitTriangle(click.point + above, Ogre::Vector3::NEGATIVE_UNIT_Y);
    // In contrast to RayHit this must come back with a triangle for the very same ray, and its
    // point is then used as the walk's target.
    ASSERT_GE(aim.triangle, 0);
    std::vector<st_NavPathPoint> path;
    floor->FindPath(Ogre::Vector3(-100, 0, 100), aim.point, path);
    ASSERT_FALSE(path.empty());
    const Ogre::Vector3 end = path.back().position;
    // At the back wall a picture pixel is 1.58 world units: 20 and 80 pixels.
    EXPECT_GT(end.distance(niche), 31.3f) << "short of the click";
    EXPECT_LT(end.distance(niche), 125.0f) << "next to it";
    // Measured from the same 50 units above as the click, but this time a triangle has to be
    // found.
    EXPECT_GE(floor->RayHit(end + above, Ogre::Vector3::NEGATIVE_UNIT_Y, point), 0)
        << "on the walkable floor";
    ExpectNoComplaint(m_window.log);
}

// One box, one light and two qualities: the same floor point is dark at high quality and like its
// surroundings at low.
TEST_F(DemoLocations, ABoxCastingAShadowDarkensTheShadowFloorAtHighQualityOnly)
{
    const struct
    {
        int level;
        bool darkened;
    } cases[] = {{cl_SceneLoader::QUALITY_HIGH, true}, {cl_SceneLoader::QUALITY_LOW, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        // The quality takes effect while loading, so the location is loaded anew for each level.
        ASSERT_TRUE(m_window.Load("scenes_tower", c.level));
        m_window.camera.ActivateShot("default");
        // Between the hall's shadow light and the middle of the shadow floor (-114.4, 0, 120.4), nearer the
        // floor, as large as the floor is there.
        Ogre::SceneManager& ogre = m_window.SceneManager();
        Ogre::Entity* box = ogre.createEntity("shadow_box", "click_box.mesh");
        // Replaces the material the click box mesh brings along, so the caster is an ordinary
        // visible object.
        box->setMaterialName("Demo/Props");
        box->setCastShadows(true);
        Ogre::SceneNode* node =
            ogre.getSceneNode("_game")->createChildSceneNode(Ogre::Vector3(-220, 132, 120.4f));
        node->setScale(Ogre::Vector3(1.76f));
        node->attachObject(box);
        m_window.Render();
        // The dark limit is six tenths of the open floor: at the floor's 210 the shadow has to
        // stay below 126. At low quality both points must look alike.
        const WindowColour shadowed = EyePixel(m_window, Ogre::Vector3(-114.4f, 0.0f, 120.4f));
        const WindowColour open = EyePixel(m_window, Ogre::Vector3(-47.5f, 0.0f, 321.4f));
        // Checked at both levels, so a picture that is dark as a whole cannot pass for a shadow.
        EXPECT_TRUE(SceneWindow::Near(open, {107, 68, 35})) << "beside the shadow the floor shows";
        if (c.darkened)
            EXPECT_LT(Brightness(shadowed), Brightness(open) * 6 / 10);
        else
            EXPECT_TRUE(SceneWindow::Near(shadowed, open));
        // The box was added by hand, so it is removed by hand, before the next load and before an
        // entity of the same name is created again. The node goes first and lets go of the box,
        // which is then destroyed on its own.
        ogre.destroySceneNode(node);
        ogre.destroyEntity(box);
    }
    ExpectNoComplaint(m_window.log);
}

// The patch's green is brighter than the green painted in the backdrop, so its colour tells that
// the patch itself is drawn there and not merely the picture behind it.
TEST_F(DemoLocations, TheYardShowsItsPictureAndItsGrass)
{
    Show("scenes_yard");
    EXPECT_TRUE(SceneWindow::Near(m_window.At(150, 60), {120, 180, 235})) << "sky";
    EXPECT_TRUE(SceneWindow::Near(m_window.At(250, 180), {60, 150, 50})) << "grass";
    // The depth is 791.7, which leads to pixel (106, 268), near the lower edge of the window.
    const WindowColour lawn = EyePixel(m_window, Ogre::Vector3(-150.4f, 0.0f, 208.3f));
    EXPECT_TRUE(SceneWindow::Near(lawn, {90, 190, 70}))
        << "the grass patch under the sun shows its own grass";
}

// A window of its own, because the location comes from a test file that is meant to complain,
// which the other tests do not allow.
TEST(SceneLoaderSlips, APatchWhosePictureNoFolderHoldsIsNamedOnceWithItsSceneAndFile)
{
    SceneWindow window(LOADER_WIDTH, LOADER_HEIGHT);
    // The folder is a string literal put in by a macro and joins the file name at compile time.
    // The expected message below builds the same path in the same way.
    ASSERT_TRUE(window.LoadFromFile("scenes_slip", cl_SceneLoader::QUALITY_HIGH,
                                    QUILLMERE_TEST_DATA "graphics/scene/missing_picture.tdf"));
    // Nothing has been rendered yet, so the warning comes from the load alone.
    EXPECT_EQ(window.log.Count(cl_Logger::LEVEL_WARNING), 1u) << "the pillar only, once";
    EXPECT_TRUE(
        window.log.Contains("Scene 'scenes_slip', element 'scenepatch' in '" QUILLMERE_TEST_DATA
                            "graphics/scene/missing_picture.tdf' (row 7): the picture 'hal_pillar.png' "
                            "cannot be loaded",
                            cl_Logger::LEVEL_WARNING));
}
