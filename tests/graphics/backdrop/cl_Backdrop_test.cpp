/*
 * Takes a backdrop through its life: hanging its nodes in the scene graph, fitting its plane to
 * the view, steering the camera and placing its patches. The fixture's hall is 800 x 600 units,
 * seen from an eye at (0, 500, 0) with the plane 1000 below it; this gives a plane scale of 1, so
 * one backdrop unit is one world unit. Init provides the nodes, SetCamera the eye and the plane,
 * and Activate hands the camera over; some tests leave a step out to see what later calls then do.
 * Results are read back from the OGRE nodes and camera, script globals and the captured log.
 */
#include "graphics/backdrop/cl_Backdrop.h"

#include "common/XmlParse.h"
#include "common/cl_Argument.h"
#include "common/cl_Logger.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/backdrop/cl_LightPatch.h"
#include "graphics/backdrop/cl_TexturePane.h"
#include "graphics/camera/cl_ShotGenerator.h"
#include "graphics/camera/cl_ShotGeneratorFactory.h"
#include "support/BackdropWorld.h"

#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreMath.h>
#include <OgreRay.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <tinyxml.h>

#include <cmath>
#include <string>

namespace
{
class Backdrop : public testing::Test
{
protected:
    // Where the world point lands in the camera's view, from (-1, -1) bottom left to (1, 1) top right.
    Ogre::Vector2 OnScreen(const Ogre::Vector3& point) const
    {
        // Multiplying an OGRE matrix by a three-part vector also divides by w, so x and y come out
        // as view coordinates without a further step. The matrices are the camera's own, so they
        // include whatever projection the backdrop has given it.
        const Ogre::Camera& camera = *m_world.ogreCamera;
        const Ogre::Vector3 projected = camera.getProjectionMatrix() * (camera.getViewMatrix() * point);
        return Ogre::Vector2(projected.x, projected.y);
    }

    std::string Hooks()
    {
        // The hooks under test append letters to this global; it reads as empty as long as none
        // has run.
        cl_Argument value;
        return m_world.script.GetGlobal("hooks", value) ? value.GetString() : std::string();
    }

    BackdropWorld m_world;
    // Must stay below m_world, which has to exist before the backdrop can be added to it.
    cl_Backdrop& m_backdrop = m_world.AddBackdrop("hall");
};
} // namespace

TEST_F(Backdrop, ShowsItsPatchesOnlyWhileActive)
{
    // Two nodes with different lives: the plane's node hangs in the scene from the start, while
    // the root node is attached and detached by activation.
    EXPECT_EQ(m_backdrop.GetPlaneNode()->getParent(), m_world.root);
    EXPECT_EQ(m_backdrop.GetRootNode()->getParent(), nullptr);
    m_backdrop.Activate();
    EXPECT_EQ(m_backdrop.GetRootNode()->getParent(), m_world.root);
    m_backdrop.Deactivate();
    EXPECT_EQ(m_backdrop.GetRootNode()->getParent(), nullptr);
}

TEST_F(Backdrop, AdvancesItsPatchesEveryFrameActiveOrNot)
{
    TiXmlDocument document;
    ParseXml(document, R"(<animatedpatch width="8" height="8" src="torch.png" duration="4">
        <framelayout count="4"/></animatedpatch>)",
             "torch");
    // The cast is unchecked and relies on the element's name, animatedpatch, to decide the type
    // that is made.
    auto* torch = static_cast<cl_AnimatedPatch*>(m_backdrop.LoadPatch(*document.RootElement()));
    // The clock alone drives the patch; the test never calls its Update. Half seconds are exact in
    // a float and the pass lasts 4 seconds, so the times can be compared exactly and no end is
    // reached.
    m_world.gameTime.Update(0.5f);
    EXPECT_EQ(torch->GetTimePosition(), 0.5f);
    m_backdrop.Activate();
    m_world.gameTime.Update(0.5f);
    EXPECT_EQ(torch->GetTimePosition(), 1.0f);
}

TEST_F(Backdrop, RunsItsHooks)
{
    // The global starts out as nil, which Lua cannot concatenate, hence the fallback to an empty
    // string.
    m_backdrop.SetHook("OnActivate", "hooks = (hooks or '') .. 'A'");
    m_backdrop.SetHook("OnUpdate", "hooks = (hooks or '') .. 'U'");
    m_backdrop.SetHook("OnDeactivate", "hooks = (hooks or '') .. 'D'");
    m_backdrop.Activate();
    m_backdrop.Activate();
    m_backdrop.SetZoom(2.0f);
    m_backdrop.Deactivate();
    m_backdrop.Deactivate();
    m_backdrop.SetZoom(1.0f);
    // The repeated Activate adds no second A and the repeated Deactivate no second D. Nothing
    // follows the D, so a zoom set while inactive runs no update hook.
    EXPECT_EQ(Hooks(), "AUUD");
}

// A shot updates the camera twice, so a hook that activates one ran itself twice over at every level: the
// game froze in the first update.
TEST_F(Backdrop, CutsAnUpdateHookThatKeepsMovingTheCamera)
{
    m_world.scene->ActivateBackdrop("hall");
    m_world.camera.AddShot("close", Ogre::Vector3(0, -500, 0), 2.0f, 0.0f, "hall");
    m_backdrop.SetHook("OnUpdate",
                       "updates = (updates or 0) + 1; sendcmd('camera', 'ActivateShot', 'close')");
    // The second round shows that the count of nested runs starts anew once a chain has ended. The
    // errors are not cleared between the rounds, so their number must equal the round.
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        m_world.script.ExecuteString("updates = 0");
        m_backdrop.SetZoom(1.5f);
        cl_Argument updates;
        ASSERT_TRUE(m_world.script.GetGlobal("updates", updates));
        // A limit on depth alone would not do: with two updates at each of 16 levels, the hook
        // could run some 65,000 times. A total of 16 means that the updates left over on the way
        // back out run no hook either.
        EXPECT_EQ(updates.GetDouble(), 16.0) << "each chain runs as deep as the cap, not shallower";
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), static_cast<size_t>(round)) << "once a chain";
    }
    EXPECT_TRUE(m_world.log.Contains("The \"OnUpdate\" hook of backdrop 'hall' keeps moving the camera"));
    // The zoom is the shot's 2, not the 1.5 that began the chain: cutting the hook does not undo
    // what its shots have set.
    EXPECT_EQ(m_backdrop.GetZoom(), 2.0f);
}

TEST_F(Backdrop, WithoutASceneManagerBuildsNothing)
{
    cl_Backdrop backdrop(100.0f, 100.0f, "cellar");
    EXPECT_FALSE(backdrop.Init(m_world.root, nullptr, "camera", false));
    EXPECT_FALSE(backdrop.IsInitialised());
    // Activating a backdrop whose Init has failed is allowed and changes nothing.
    backdrop.Activate();
    EXPECT_FALSE(backdrop.IsActive());
    EXPECT_TRUE(m_world.log.Contains("Backdrop 'cellar' has no scene manager or node to hang under."));
}

TEST_F(Backdrop, LeavesNoNodeBehind)
{
    const unsigned short children = m_world.root->numChildren();
    {
        cl_Backdrop backdrop(100.0f, 100.0f, "cellar");
        ASSERT_TRUE(backdrop.Init(m_world.root, &m_world.ogre.SceneManager(), "camera", false));
        backdrop.CreatePatch("wall.png", -1.0f, 0, 0, 0, 0, 0, 0, 8, 8);
        backdrop.Activate();
        // Init again on an active backdrop that has a patch: the patch and the old nodes go, and
        // the backdrop starts out inactive. Only the new plane node is left under the root, hence
        // one child more than before and not two.
        ASSERT_TRUE(backdrop.Init(m_world.root, &m_world.ogre.SceneManager(), "camera", false));
        EXPECT_TRUE(backdrop.GetPatches().empty());
        EXPECT_EQ(m_world.root->numChildren(), children + 1);
    }
    // Leaving the block destroys the backdrop, which has to take its last node along, since the
    // world's root lives on.
    EXPECT_EQ(m_world.root->numChildren(), children);
}

TEST_F(Backdrop, ScalesItsPlaneToFillTheView)
{
    // Horizontal: the plane's width fills the field of view 1000 from the eye.
    EXPECT_NEAR(m_backdrop.GetPlaneScale(), 1.0f, 1e-6f);
    EXPECT_TRUE(m_backdrop.GetPlaneNode()->getPosition().positionEquals(Ogre::Vector3(0, -500, 0)));
    // The backdrop's origin is the top left corner: x runs along the world's x and y along its z.
    // From the centre at (0, -500, 0) the corner is 400 to the left and 300 back.
    EXPECT_TRUE(
        m_backdrop.BackdropToWorld(0.0f, 0.0f).positionEquals(Ogre::Vector3(-400, -500, -300), 1e-3f));

    // Vertical: the field of view is widened to 4:3, and the plane a little more against the lens.
    cl_Backdrop vertical(800.0f, 600.0f, "vertical");
    // The false passed here picks the vertical fit.
    vertical.Init(m_world.root, &m_world.ogre.SceneManager(), "camera", false);
    m_world.SetUpBackdrop(vertical);
    // 0.4 is the tangent of half the horizontal field of view, as 400 units lie to each side at a
    // distance of 1000. Divided by 3/4 it is 0.5333, a half angle of about 0.49.
    const float half = std::atan(0.4f / 0.75f);
    EXPECT_NEAR(vertical.GetFieldOfView(), 2.0f * half, 1e-6f);
    // With the numbers put in, the fill is 2 * 0.5333 * 1000 / 800 = 1.3333. The cosine of the
    // half angle is 0.88235, so the lens factor is 0.13333 * 0.6 + 1 = 1.08 and the scale 1.44.
    const float fill = 2.0f * std::tan(half) * 1000.0f / 800.0f;
    EXPECT_NEAR(vertical.GetPlaneScale(), fill * ((1.0f / std::cos(half) - 1.0f) * 0.6f + 1.0f), 1e-5f);
}

TEST_F(Backdrop, KeepsItsPlaneScaleForAViewItCannotFill)
{
    struct Case
    {
        const char* name;
        float width;
        Ogre::Vector3 target;
        float fieldOfView;
    };
    // Each case breaks the scale formula in its own way: a width of 0 is a divisor of 0, a target
    // on the eye makes the distance and so the scale 0, and half of 4 radians has a negative
    // tangent, which would mirror the plane.
    const Case cases[] = {
        {"no width", 0.0f, BackdropWorld::TARGET, BackdropWorld::FIELD_OF_VIEW},
        {"target on the eye", 800.0f, BackdropWorld::EYE, BackdropWorld::FIELD_OF_VIEW},
        {"field of view past half a turn", 800.0f, BackdropWorld::TARGET, 4.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        m_world.log.Clear();
        cl_Backdrop backdrop(test.width, 600.0f, "cellar");
        ASSERT_TRUE(backdrop.Init(m_world.root, &m_world.ogre.SceneManager(), "camera", true));
        backdrop.SetCamera(m_world.ogreCamera, BackdropWorld::EYE, test.target, test.fieldOfView,
                           Ogre::Quaternion::IDENTITY, BackdropWorld::PLANE_ORIENTATION);
        // The stored scale and the node's own scale are checked apart, since patches and
        // conversions would go wrong if the two disagreed.
        EXPECT_EQ(backdrop.GetPlaneScale(), 1.0f);
        EXPECT_EQ(backdrop.GetPlaneNode()->getScale(), Ogre::Vector3::UNIT_SCALE);
        EXPECT_TRUE(m_world.log.Contains("Backdrop 'cellar' cannot fill the view", cl_Logger::LEVEL_WARNING));
    }
}

TEST_F(Backdrop, TouchesNoCameraBeforeItHasOne)
{
    cl_Backdrop backdrop(100.0f, 100.0f, "cellar");
    // Init gives the backdrop its nodes but no camera, as SetCamera is never called on it.
    ASSERT_TRUE(backdrop.Init(m_world.root, &m_world.ogre.SceneManager(), "camera", false));
    backdrop.Activate();
    backdrop.SetZoom(2.0f);
    backdrop.RotateCamera(0.1f, 0.2f);
    // The zoom acts through a projection matrix set on the camera, so this flag would show that
    // the camera had been touched. The zoom itself is still remembered.
    EXPECT_FALSE(m_world.ogreCamera->isCustomProjectionMatrixEnabled());
    EXPECT_EQ(backdrop.GetZoom(), 2.0f);
}

TEST_F(Backdrop, PutsTheCameraAtTheEyeLookingAtThePlane)
{
    // The camera hangs on a node of its own: the backdrop places it in the world all the same.
    m_world.ogre.SceneManager()
        .getRootSceneNode()
        ->createChildSceneNode(Ogre::Vector3(0, 0, 1))
        ->attachObject(m_world.ogreCamera);
    m_backdrop.Activate();
    const Ogre::Camera& camera = *m_world.ogreCamera;
    // The derived values are the ones in the world. Had the eye been set as the local position,
    // the parent node would have pushed the camera off by 1 along z.
    EXPECT_TRUE(camera.getDerivedPosition().positionEquals(BackdropWorld::EYE, 1e-3f));
    EXPECT_TRUE(camera.getDerivedDirection().positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Y, 1e-5f));
    // Up in the picture is the world's negative z, because the backdrop's y grows downwards along
    // z.
    EXPECT_TRUE(camera.getDerivedUp().positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Z, 1e-5f));
    EXPECT_TRUE(OnScreen(m_backdrop.BackdropToWorld(400, 300)).positionEquals(Ogre::Vector2::ZERO, 1e-5f));

    // A roll is only stored until the next UpdateCamera, unlike a zoom, which shows at once. A
    // quarter turn then takes the up axis from negative z to negative x.
    m_backdrop.SetRoll(Ogre::Math::HALF_PI);
    EXPECT_TRUE(camera.getDerivedUp().positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Z, 1e-5f));
    m_backdrop.UpdateCamera();
    EXPECT_TRUE(camera.getDerivedUp().positionEquals(Ogre::Vector3::NEGATIVE_UNIT_X, 1e-5f));
}

TEST_F(Backdrop, ShiftsTheLookAtPointToTheMiddle)
{
    m_backdrop.Activate();
    const Ogre::Vector3 corner = m_backdrop.BackdropToWorld(0, 0);
    const Ogre::Vector2 cornerAtZoom1 = OnScreen(corner);
    // At zoom 1 the plane fills the view exactly, so its top left corner lands on the view's.
    EXPECT_TRUE(cornerAtZoom1.positionEquals(Ogre::Vector2(-1, 1), 1e-4f));

    // The window lies 200 to the right of the plane's centre and 100 up; the shift divides by the slant
    // distance to it, which puts it near the middle.
    const Ogre::Vector3 window = m_backdrop.BackdropToWorld(600, 200);
    m_backdrop.SetLookAtPoint(window);
    m_backdrop.UpdateCamera();
    // The slant is the root of 200² + 100² + 1000², about 1024.7, which makes the shift 0.1952 by
    // 0.0976. The straight distance of 1000 would give 0.2 by 0.1 and the exact middle, so the
    // check of the window's place below allows 0.02.
    const float slant = (window - BackdropWorld::EYE).length();
    EXPECT_NEAR(m_backdrop.GetShiftX(), 200.0f / slant, 1e-6f);
    EXPECT_NEAR(m_backdrop.GetShiftY(), 100.0f / slant, 1e-6f);
    EXPECT_TRUE(OnScreen(window).positionEquals(Ogre::Vector2::ZERO, 0.02f));

    // Zoom 2 halves the picture around the place of the plane's centre, where the shift put it.
    const Ogre::Vector2 centre = OnScreen(m_backdrop.BackdropToWorld(400, 300));
    // Taken after the shift, because the zoom is to be compared with the shifted picture and not
    // with the first one.
    const Ogre::Vector2 cornerAtShift = OnScreen(corner);
    m_backdrop.SetZoom(2.0f);
    EXPECT_TRUE(OnScreen(m_backdrop.BackdropToWorld(400, 300)).positionEquals(centre, 1e-5f));
    EXPECT_TRUE(OnScreen(corner).positionEquals(centre + (cornerAtShift - centre) / 2.0f, 1e-5f));
}

TEST_F(Backdrop, TurnsTheLookAtPointAroundTheEye)
{
    m_backdrop.Activate();
    // Measured from the eye, so that the angle and the length show a pure turn: the point moves by
    // 0.1 radians and keeps its distance of 1000.
    const Ogre::Vector3 before = m_backdrop.GetLookAtPoint() - BackdropWorld::EYE;
    m_backdrop.RotateCamera(0.1f, 0.0f);
    const Ogre::Vector3 after = m_backdrop.GetLookAtPoint() - BackdropWorld::EYE;
    EXPECT_NEAR(before.angleBetween(after).valueRadians(), 0.1f, 1e-5f);
    EXPECT_NEAR(after.length(), before.length(), 1e-2f);
    // Turned around the picture's up axis, the look-at point moves along the picture's x.
    EXPECT_NEAR(after.z, 0.0f, 1e-3f);
}

TEST_F(Backdrop, ConvertsBetweenWorldAndBackdropOnAnyPlane)
{
    cl_Backdrop tilted(640.0f, 480.0f, "tilted");
    tilted.Init(m_world.root, &m_world.ogre.SceneManager(), "camera", false);
    // A turn around a skewed axis mixes all three coordinates, so a conversion that only suits a
    // level plane would fail here.
    const Ogre::Quaternion turn(Ogre::Degree(37.0f), Ogre::Vector3(1.0f, 2.0f, 3.0f).normalisedCopy());
    tilted.SetCamera(m_world.ogreCamera, Ogre::Vector3(10, 20, 30), Ogre::Vector3(15, 10, 40), 0.9f,
                     Ogre::Quaternion::IDENTITY, turn);
    // The last point lies outside the 640 x 480 plane: the conversions run on past its edges
    // instead of clamping to them.
    const Ogre::Vector2 points[] = {{0, 0}, {640, 480}, {123.5f, 17.25f}, {-50, 900}};
    for (const Ogre::Vector2& point : points)
    {
        const Ogre::Vector2 back = tilted.WorldToBackdrop(tilted.BackdropToWorld(point.x, point.y));
        EXPECT_TRUE(back.positionEquals(point, 1e-2f)) << point;
    }
}

TEST_F(Backdrop, MeetsItsPlaneAlongARay)
{
    const Ogre::Vector3 eye = BackdropWorld::EYE;
    // The direction need not be of unit length. The plane is 1000 below the eye and each unit of
    // the ray goes down by 1, so it meets the plane at 1000 times (0.2, -1, 0.1) from the eye.
    EXPECT_TRUE(m_backdrop.RayToBackdropPlane(Ogre::Ray(eye, Ogre::Vector3(0.2f, -1.0f, 0.1f)))
                    .positionEquals(Ogre::Vector3(200, -500, 100), 1e-2f));
    // A ray that leads away from the plane never meets it and gives back its own origin, unchanged
    // and so exactly equal.
    EXPECT_EQ(m_backdrop.RayToBackdropPlane(Ogre::Ray(eye, Ogre::Vector3::UNIT_Y)), eye);
}

TEST_F(Backdrop, MakesPatchesForMenusAndMinigames)
{
    // A negative distance makes an overlay: it is drawn without a depth check, in the group and at
    // the priority asked for.
    cl_Patch* overlay = m_backdrop.CreatePatch("menu.png", -1.0f, 95, 7, 10, 20, 0, 0, 64, 32);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetPane().getRenderQueueGroup(), 95);
    EXPECT_EQ(overlay->GetPane().GetPriority(), 7);
    EXPECT_FALSE(overlay->GetDepthCheck());
    EXPECT_TRUE(overlay->GetManualAlpha());
    EXPECT_EQ(overlay->GetPosition(), Ogre::Vector2(10, 20));

    // Group 0 is not taken literally but becomes 70. The patch is at the plane's centre and 250
    // from the eye, so it hangs on the line straight down, at a height of 500 - 250 = 250.
    cl_Patch* inScene = m_backdrop.CreatePatch("menu.png", 250.0f, 0, 2, 400, 300, 0, 0, 64, 32);
    EXPECT_EQ(inScene->GetPane().getRenderQueueGroup(), 70);
    EXPECT_TRUE(inScene->GetDepthCheck());
    EXPECT_TRUE(inScene->GetSceneNode()->getPosition().positionEquals(Ogre::Vector3(0, 250, 0), 1e-3f));

    cl_LightPatch* light = m_backdrop.CreateLightPatch("glow.png", 5, 6, 0, 0, 16, 16);
    // OGRE draws its queue groups in ascending order, so a light in 75 comes after the patches in
    // 70 and has their picture to add to.
    EXPECT_EQ(light->GetPane().getRenderQueueGroup(), 75);
    EXPECT_EQ(light->GetPane().GetPriority(), 0);
    EXPECT_TRUE(light->GetDepthCheck());
    EXPECT_EQ(light->GetLightMode(), cl_LightPatch::LIGHT_ADD);
    EXPECT_EQ(m_backdrop.GetPatches().size(), 3u);
}

TEST_F(Backdrop, PlacesItsPatchesAnewWhenTheEyeOrThePlaneMoves)
{
    m_backdrop.Activate();
    // The reference outlives the making of further patches, since the backdrop holds each patch by
    // pointer and a growing list does not move it.
    const cl_Patch& patch = *m_backdrop.CreatePatch("wall.png", 250.0f, 0, 0, 120, 80, 0, 0, 8, 8);
    struct Case
    {
        const char* name;
        void (*move)(BackdropWorld& world, cl_Backdrop& backdrop);
    };
    const Case cases[] = {
        {"the camera set up again elsewhere",
         [](BackdropWorld& world, cl_Backdrop& backdrop)
         {
             // The plane is now only 150 from the eye, so its scale drops to 2 * 0.4 * 150 / 800 =
             // 0.15, and the patch needs a new scale as well as a new place.
             backdrop.SetCamera(world.ogreCamera, Ogre::Vector3(50, 600, 0), Ogre::Vector3(50, 450, 0),
                                BackdropWorld::FIELD_OF_VIEW, Ogre::Quaternion::IDENTITY,
                                BackdropWorld::PLANE_ORIENTATION);
         }},
        {"the scene's root moved and a frame drawn, then the camera updated",
         [](BackdropWorld& world, cl_Backdrop& backdrop)
         {
             world.root->translate(Ogre::Vector3(0, 0, 30));
             // Works out the world transforms as drawing a frame would. The backdrop must
             // therefore notice the move by itself in UpdateCamera, even though OGRE no longer
             // counts the nodes as changed.
             world.root->_update(true, false);
             backdrop.UpdateCamera();
         }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const Ogre::Vector3 before = patch.GetSceneNode()->getPosition();
        test.move(m_world, m_backdrop);
        // Where a patch made now at the same point lies.
        cl_Patch* fresh = m_backdrop.CreatePatch("wall.png", 250.0f, 0, 0, 120, 80, 0, 0, 8, 8);
        // Guards the comparison below: if the move had shifted nothing, a patch that was never
        // placed anew would match the fresh one too.
        EXPECT_FALSE(patch.GetSceneNode()->getPosition().positionEquals(before, 1e-3f));
        // Compared exactly, because both patches must go through the same calculation with the
        // same input.
        EXPECT_EQ(patch.GetSceneNode()->getPosition(), fresh->GetSceneNode()->getPosition());
        EXPECT_EQ(patch.GetSceneNode()->getScale(), fresh->GetSceneNode()->getScale());
        m_backdrop.DestroyPatch(fresh);
    }
}

TEST_F(Backdrop, LeavesAPatchWhoseNumbersOverflowWhereItIs)
{
    // So tall that a patch's way from the eye overflows to infinity, its position and scale to NaN, which
    // OGRE refuses with an assertion.
    cl_Backdrop& tall = m_world.AddBackdrop("tall", 640.0f, 4.8e37f);
    const cl_Patch* patch = tall.CreatePatch("wall.png", 250.0f, 0, 0, 0, 0, 0, 0, 8, 8);
    ASSERT_NE(patch, nullptr);
    tall.UpdateCamera();
    EXPECT_FALSE(patch->GetSceneNode()->getPosition().isNaN());
    EXPECT_FALSE(patch->GetSceneNode()->getScale().isNaN());
    // The camera update after the patch is made must not repeat the warning, or it could fill the
    // log frame after frame.
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 1u) << "once for the patch";
    EXPECT_TRUE(m_world.log.Contains("Backdrop 'tall': the patch at 0.000000, 0.000000 cannot be placed, its "
                                     "numbers overflow.",
                                     cl_Logger::LEVEL_WARNING));
}

TEST_F(Backdrop, GivesTheCameraItsClipDistances)
{
    m_backdrop.SetNearClipDistance(2.0f);
    m_backdrop.SetFarClipDistance(5000.0f);
    // A near distance of 0 would leave a perspective projection without usable depth, so the value
    // is refused and the 2 set before stays.
    m_backdrop.SetNearClipDistance(0.0f);
    EXPECT_EQ(m_world.ogreCamera->getNearClipDistance(), 2.0f);
    EXPECT_EQ(m_world.ogreCamera->getFarClipDistance(), 5000.0f);
    EXPECT_TRUE(m_world.log.Contains("Backdrop 'hall': a near clip distance of 0.000000 is not above 0"));
}

TEST_F(Backdrop, KeepsAFarClipDistanceThatWouldSpoilTheView)
{
    struct Case
    {
        const char* name;
        float nearDistance;
        float farDistance;
        float nearKept;
        float farKept;
        const char* log;
    };
    // The 100000 is the far distance the camera has before the test sets one. In the third case
    // the near distance of 150000 passes it for a moment and is still taken without a warning;
    // only the far setter compares the two, which is why the near one is set first. A far distance
    // of 0 means endless and is exempt from the comparison.
    const Case cases[] = {
        {"far at the near", 5.0f, 5.0f, 5.0f, 100000.0f,
         "Backdrop 'cellar': a far clip distance of 5.000000 is neither 0 (endless) nor beyond the near one"},
        {"far before the near", 50.0f, 10.0f, 50.0f, 100000.0f,
         "Backdrop 'cellar': a far clip distance of 10.000000 is neither 0 (endless) nor beyond the near "
         "one"},
        {"both beyond the far before", 150000.0f, 500000.0f, 150000.0f, 500000.0f, ""},
        {"endless far", 50.0f, 0.0f, 50.0f, 0.0f, ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        m_world.log.Clear();
        cl_Backdrop backdrop(800.0f, 600.0f, "cellar");
        ASSERT_TRUE(backdrop.Init(m_world.root, &m_world.ogre.SceneManager(), "camera", true));
        m_world.SetUpBackdrop(backdrop);
        backdrop.SetNearClipDistance(test.nearDistance);
        backdrop.SetFarClipDistance(test.farDistance);
        EXPECT_EQ(m_world.ogreCamera->getNearClipDistance(), test.nearKept);
        EXPECT_EQ(m_world.ogreCamera->getFarClipDistance(), test.farKept);
        // An empty text in the table stands for no warning at all; otherwise exactly one is
        // expected, which shows that the near distance drew none.
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), *test.log ? 1u : 0u);
        if (*test.log)
            EXPECT_TRUE(m_world.log.Contains(test.log, cl_Logger::LEVEL_WARNING));
    }
}

TEST(DemoBackdrops, LoadWithoutAComplaint)
{
    BackdropWorld world;
    world.AddNode("sp_default", Ogre::Vector3::ZERO);
    world.AddNode("sp_scenes_yard", Ogre::Vector3(100, 0, 0));
    TiXmlDocument document;
    // The directory and the path are joined as adjacent string literals, so the macro has to be a
    // literal that ends in a separator.
    ASSERT_TRUE(LoadXmlFile(document, QUILLMERE_DEMO_DIR "data/chapter1/scenes.tdf"));
    int backdrops = 0;
    for (const TiXmlElement* scene = document.RootElement()->FirstChildElement("scene"); scene;
         scene = scene->NextSiblingElement("scene"))
    {
        for (const TiXmlElement* element = scene->FirstChildElement("backdrop"); element;
             element = element->NextSiblingElement("backdrop"), ++backdrops)
        {
            cl_Backdrop& backdrop = world.AddBackdrop("default");
            // Each child element is taken for a patch, whatever its name, so an element that
            // LoadPatch does not know fails the test.
            for (const TiXmlElement* patch = element->FirstChildElement(); patch;
                 patch = patch->NextSiblingElement())
                EXPECT_NE(backdrop.LoadPatch(*patch), nullptr) << patch->ValueStr();
        }
        for (const TiXmlElement* activator =
                 scene->FirstChildElement("shots")->FirstChildElement("shotactivator");
             activator; activator = activator->NextSiblingElement("shotactivator"))
            EXPECT_NE(cl_ShotGeneratorFactory::Create(*activator), nullptr);
    }
    // Without this count the test would pass on a file in which the loops found nothing.
    EXPECT_EQ(backdrops, 4) << "the hall, the study, the yard and the workshop";
    // A line of any level fails the test, and its text becomes the failure message.
    for (const LogCapture::Line& line : world.log.Lines())
        ADD_FAILURE() << line.text;
}
