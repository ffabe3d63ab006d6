/*
 * Drives the light shaft effect in a real render window, from its XML element to the pixels it
 * leaves. The fixture hangs a "lamp" node in the scene, a test loads effect markup through the
 * effect world, and the checks then read back the camera, depth texture, billboard slices and
 * material constants that OGRE holds under fixed names. Those objects exist between Load and
 * Unload, so anything needed after unloading, such as the render target's name, is copied first.
 * The brightness test goes furthest: it renders, projects world points into the window and
 * compares the pixels on both sides of a box.
 */
#include "graphics/effects/cl_LightShaft.h"

#include "support/EffectWindow.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreGpuProgramParams.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderSystem.h>
#include <OgreRenderTexture.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
// Brightness() maps projected points to pixels with these two sizes, so the window in m_world has
// to be created with the same ones.
const int SHAFT_WIDTH = 160;
const int SHAFT_HEIGHT = 120;

// A light shaft "shaft" hanging on the node "lamp" at (0, 150, 0), shining down.
std::string Shaft(const std::string& attributes = "", const std::string& id = "shaft")
{
    return "<effect id=\"" + id + "\" type=\"lightshaft\" " + attributes + "><parent>lamp</parent></effect>";
}

// The wrapper is separate from Shaft() so that one document can hold several shafts, as the test
// with "first" and "second" needs.
std::string Effects(const std::string& effects)
{
    return "<effects>" + effects + "</effects>";
}

class LightShaft : public testing::Test
{
protected:
    LightShaft()
    {
        // The lamp is created in the constructor body, when m_world and its scene already exist.
        // The scene manager owns the node; m_lamp merely points to it.
        m_lamp = Scene().getSceneNode("_game")->createChildSceneNode("lamp", Ogre::Vector3(0, 150, 0));
    }
    Ogre::SceneManager& Scene() const { return m_world.window.SceneManager(); }
    static Ogre::RenderTarget* DepthMap() { return EffectWindow::Target("LightDepthMap"); }
    Ogre::BillboardSet* Slices() const
    {
        // OGRE throws when asked for a billboard set it does not have, so the name is checked
        // first and a missing set becomes a null pointer that the tests can compare.
        return Scene().hasBillboardSet("LightBillboardSet") ? Scene().getBillboardSet("LightBillboardSet")
                                                            : nullptr;
    }
    // A fragment constant of the material's first technique of the scheme "LSD", first pass.
    static const float* DepthConstant(const std::string& material, const std::string& name)
    {
        // Techniques of other schemes are skipped, so the position of the "LSD" technique in the
        // material does not matter. A material without one yields null, and the callers
        // dereference the result at once: they must name a material that has such a technique.
        for (Ogre::Technique* technique :
             Ogre::MaterialManager::getSingleton().getByName(material)->getTechniques())
        {
            if (technique->getSchemeName() != "LSD")
                continue;
            const Ogre::GpuProgramParametersSharedPtr& parameters =
                technique->getPass(0)->getFragmentProgramParameters();
            // The named definition gives the place of the constant in the parameters' float
            // buffer. The returned pointer looks straight into that buffer, so a vector is read as
            // consecutive floats from it.
            return parameters->getFloatPointer(parameters->getConstantDefinition(name).physicalIndex);
        }
        return nullptr;
    }
    // The mean brightness (0..765) of the 5 x 5 pixels round where the world point shows.
    int Brightness(const Ogre::Vector3& point) const
    {
        const Ogre::Camera& camera = m_world.window.Camera();
        // Multiplying a Vector3 by the projection matrix also divides by w, so x and y come out
        // between -1 and 1 for a point in view.
        const Ogre::Vector3 screen = camera.getProjectionMatrix() * (camera.getViewMatrix() * point);
        // The range -1..1 becomes 0..160 across and, with y turned over because pixel rows count
        // downwards, 0..120 down: a point at (0, 0) lands on pixel (80, 60).
        const int x = static_cast<int>((screen.x * 0.5f + 0.5f) * SHAFT_WIDTH);
        const int y = static_cast<int>((0.5f - screen.y * 0.5f) * SHAFT_HEIGHT);
        int sum = 0;
        // The square reaches two pixels to each side and nothing is clamped here, so the point
        // must show at least that far inside the window's edge. Averaging 25 pixels keeps one odd
        // pixel from deciding a test.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const TestWindow::Colour colour = m_world.window.At(x + dx, y + dy);
                sum += colour.r + colour.g + colour.b;
            }
        return sum / 25;
    }

    EffectWindow m_world{SHAFT_WIDTH, SHAFT_HEIGHT};
    Ogre::SceneNode* m_lamp;
};

// Checks the defaults of a shaft without attributes and then that unloading takes back what
// loading made, in the scene, in the texture manager and in the render system.
TEST_F(LightShaft, MakesItsObjectsUnderItsParentAndLeavesNoneOnceUnloaded)
{
    // The window's scene may hold cameras of its own, so the count after unloading is compared
    // with this one and not with zero.
    const size_t cameras = Scene().getCameras().size();
    m_world.Load(Effects(Shaft()));
    ASSERT_TRUE(Scene().hasCamera("LightCamera"));
    // This reference ends with the effect: Unload destroys the camera, so its checks all stand
    // before that call.
    const Ogre::Camera& camera = *Scene().getCamera("LightCamera");
    EXPECT_FLOAT_EQ(camera.getNearClipDistance(), 1.0f);
    EXPECT_FLOAT_EQ(camera.getFarClipDistance(), 400.0f);
    EXPECT_FLOAT_EQ(camera.getAspectRatio(), 1.0f);
    EXPECT_FLOAT_EQ(camera.getFOVy().valueDegrees(), 17.5f);
    EXPECT_TRUE(camera.getDerivedDirection().positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Y))
        << "shining down";
    // Between the lamp and the camera lies a node of the effect's own. It can be turned to shine
    // down without turning the lamp, and it must be gone after unloading, when the lamp has no
    // children left.
    EXPECT_EQ(camera.getParentSceneNode()->getParentSceneNode(), m_lamp);
    ASSERT_NE(Slices(), nullptr);
    EXPECT_EQ(Slices()->getNumBillboards(), 60);
    EXPECT_EQ(Slices()->getMaterialName(), "LightShafts");
    EXPECT_EQ(Slices()->getRenderQueueGroup(), 99);
    // Slices and camera share one node, so the slices' positions are in the light's own space,
    // where the view runs along negative z.
    EXPECT_EQ(Slices()->getParentSceneNode(), camera.getParentSceneNode());
    ASSERT_NE(DepthMap(), nullptr);
    EXPECT_EQ(DepthMap()->getWidth(), 256u);
    EXPECT_EQ(DepthMap()->getViewport(0)->getMaterialScheme(), "LSD");
    // A white background is what the depth map shows wherever no object draws into it.
    EXPECT_EQ(DepthMap()->getViewport(0)->getBackgroundColour(), Ogre::ColourValue::White);
    const Ogre::Pass& pass =
        *Ogre::MaterialManager::getSingleton().getByName("LightShafts")->getTechnique(0)->getPass(0);
    EXPECT_EQ(pass.getTextureUnitState(0)->getTextureName(), "LightDepthMap");
    EXPECT_EQ(pass.getTextureUnitState(1)->getTextureName(), "lightshaft.png");
    // DepthMap() is null after unloading, so the target's name is copied now to ask the render
    // system for it later.
    const std::string target = DepthMap()->getName();
    m_world.window.Render();

    m_world.Unload();
    EXPECT_FALSE(Scene().hasCamera("LightCamera"));
    EXPECT_EQ(Scene().getCameras().size(), cameras);
    EXPECT_EQ(Slices(), nullptr);
    EXPECT_EQ(DepthMap(), nullptr);
    EXPECT_EQ(Ogre::Root::getSingleton().getRenderSystem()->getRenderTarget(target), nullptr);
    EXPECT_EQ(m_lamp->numChildren(), 0u);
    EXPECT_TRUE(m_world.log.Lines().empty());
}

TEST_F(LightShaft, SlicesRunFromNearToFarWideningWithTheLightsView)
{
    // A firstSize of 0 means that sizes and the last slice are not compared; with no slices at
    // all, the distances are ignored too.
    const struct
    {
        const char* attributes;
        int slices;
        float firstDistance; // from the light
        float firstSize;
        float lastDistance;
        float lastSize;
    } cases[] = {
        // At 90 degrees the light's view is twice as wide as it is far.
        {R"(angle="90" near="100" far="400" billboardcount="3")", 3, 100.0f, 200.0f, 300.0f, 600.0f},
        {R"(billboardcount="abc")", 60, 10.0f, 0.0f, 0.0f, 0.0f},
        {R"(billboardcount="0")", 0, 0.0f, 0.0f, 0.0f, 0.0f},
        {R"(billboardcount="-3")", 0, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        m_world.Load(Effects(Shaft(c.attributes)));
        ASSERT_NE(Slices(), nullptr) << c.attributes;
        ASSERT_EQ(Slices()->getNumBillboards(), c.slices) << c.attributes;
        if (c.slices > 0)
        {
            const Ogre::Billboard& first = *Slices()->getBillboard(0);
            // The light looks along negative z in its node's space, so a slice 100 away has z =
            // -100. A count that is no number still gives the default 60 slices, the first 10 from
            // the light although the camera's near plane defaults to 1.
            EXPECT_FLOAT_EQ(first.getPosition().z, -c.firstDistance) << c.attributes;
            if (c.firstSize > 0.0f)
            {
                const Ogre::Billboard& last = *Slices()->getBillboard(c.slices - 1);
                EXPECT_NEAR(first.getOwnWidth(), c.firstSize, 0.01f);
                EXPECT_NEAR(first.getOwnHeight(), c.firstSize, 0.01f);
                EXPECT_FLOAT_EQ(last.getPosition().z, -c.lastDistance);
                EXPECT_NEAR(last.getOwnWidth(), c.lastSize, 0.01f);
            }
        }
        m_world.Unload();
    }
}

TEST_F(LightShaft, ValuesTheEngineCannotTakeKeepTheirDefaultsWithAWarning)
{
    // The clip distances are judged as a pair: near 0 with far 1 puts far back to 400, although 1
    // alone would be a usable far distance. The huge slice count is cut to 1000 instead of falling
    // back to 60.
    const struct
    {
        const char* attributes;
        float angle;
        float farClip;
        int slices;
    } cases[] = {
        {R"(angle="180")", 17.5f, 400.0f, 60},
        {R"(angle="-30")", 17.5f, 400.0f, 60},
        {R"(near="500" far="10")", 17.5f, 400.0f, 60},
        {R"(near="0" far="1")", 17.5f, 400.0f, 60},
        {R"(billboardcount="2000000000")", 17.5f, 400.0f, 1000},
    };
    for (const auto& c : cases)
    {
        // Clearing the log per case lets the count below demand exactly one warning from this case
        // alone, even where both near and far are given.
        m_world.log.Clear();
        m_world.Load(Effects(Shaft(c.attributes)));
        const Ogre::Camera& camera = *Scene().getCamera("LightCamera");
        EXPECT_FLOAT_EQ(camera.getFOVy().valueDegrees(), c.angle) << c.attributes;
        EXPECT_FLOAT_EQ(camera.getFarClipDistance(), c.farClip) << c.attributes;
        EXPECT_EQ(Slices()->getNumBillboards(), c.slices) << c.attributes;
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 1u) << c.attributes;
        // Rendering a frame shows that OGRE can work with the values finally taken, not just store
        // them.
        m_world.window.Render();
        m_world.Unload();
    }
}

// Three materials cover the cases: one without an "LSD" technique, one with a single depth pass,
// and one whose depth technique has two passes and therefore gets no parameters.
TEST_F(LightShaft, EntitiesMaterialsGetTheLightsParametersOrAnEmptyDepthTechniqueOnce)
{
    Ogre::MaterialPtr twoPasses = Ogre::MaterialManager::getSingleton().create("Test/TwoPasses", "General");
    Ogre::Technique* depth = twoPasses->createTechnique();
    depth->setSchemeName("LSD");
    // Both passes use depth programs that have the light's constants, so the zero position found
    // later comes from the number of passes and not from a missing constant.
    for (int i = 0; i < 2; ++i)
    {
        Ogre::Pass* pass = depth->createPass();
        pass->setVertexProgram("Demo/LightDepthVP");
        pass->setFragmentProgram("Demo/LightDepthFP");
    }
    const std::string plain = EffectWindow::ColourMaterial("Test/Plain", Ogre::ColourValue::Red);
    m_world.AddBox("plain", Ogre::Vector3(-30, 100, 0), 10, plain);
    m_world.AddBox("blocker", Ogre::Vector3(0, 100, 0), 10, "Demo/LightBlocker");
    m_world.AddBox("two passes", Ogre::Vector3(30, 100, 0), 10, "Test/TwoPasses");
    // Neither 20 nor 300 is a default (those are 1 and 400), so finding them in the material
    // proves that they came from this effect.
    m_world.Load(Effects(Shaft(R"(near="20" far="300")")));
    m_world.window.Render();
    // The second frame would add another technique to the plain material if the first one's
    // addition were not recognised.
    m_world.window.Render();

    const Ogre::MaterialPtr plainMaterial = Ogre::MaterialManager::getSingleton().getByName(plain);
    ASSERT_EQ(plainMaterial->getNumTechniques(), 2u) << "one added, once";
    EXPECT_EQ(plainMaterial->getTechnique(1)->getSchemeName(), "LSD");
    // A technique without passes draws nothing, which keeps an object with a plain material out of
    // the depth map instead of letting its colours be read as depth.
    EXPECT_EQ(plainMaterial->getTechnique(1)->getNumPasses(), 0u);
    EXPECT_EQ(Ogre::MaterialManager::getSingleton().getByName("Demo/LightBlocker")->getNumTechniques(), 2u);

    const float* light = DepthConstant("Demo/LightBlocker", "uLightPosition");
    // The position is the lamp's in the world, not the camera's place under its parent, which
    // would be zero here.
    EXPECT_EQ(Ogre::Vector3(light[0], light[1], light[2]), Ogre::Vector3(0, 150, 0));
    EXPECT_FLOAT_EQ(*DepthConstant("Demo/LightBlocker", "uLightNearClipDistance"), 20.0f);
    EXPECT_FLOAT_EQ(*DepthConstant("Demo/LightBlocker", "uLightFarClipDistance"), 300.0f);
    const float* untouched = DepthConstant("Test/TwoPasses", "uLightPosition");
    EXPECT_EQ(Ogre::Vector3(untouched[0], untouched[1], untouched[2]), Ogre::Vector3::ZERO)
        << "two passes: nothing";
    EXPECT_TRUE(m_world.log.Lines().empty());
}

TEST_F(LightShaft, WhatBlocksTheLightDarkensTheSlicesBehindItAndNothingElseDoes)
{

    // Turned about the light's axis, the light's picture is read along its other axis too.
    for (const float yaw : {0.0f, 90.0f, 180.0f})
    {
        // The lamp turns about the vertical axis that the light shines along, so the lit area
        // stays put while the depth picture turns. The same two points must therefore give the
        // same result for each yaw.
        m_lamp->setOrientation(Ogre::Quaternion(Ogre::Degree(yaw), Ogre::Vector3::UNIT_Y));
        for (const bool blocks : {true, false})
        {
            Ogre::Entity* box =
                m_world.AddBox("box", Ogre::Vector3(15, 100, 0), 20,
                               blocks ? "Demo/LightBlocker"
                                      : EffectWindow::ColourMaterial("Test/Plain", Ogre::ColourValue::Black));
            // With 60 degrees the light reaches 150 x tan 30, about 87 units, to each side at the
            // height of the sampled points, so 40 lies well inside. The default 17.5 degrees would
            // reach about 23 and leave both points dark.
            m_world.Load(Effects(Shaft(R"(angle="60")")));
            m_world.window.Render();
            m_world.window.Render();
            // The ray from the lamp at height 150 to (40, 0, 0) passes height 100 at x = 40 / 3,
            // about 13, close to the box's centre at 15. The ray to the left point passes at -13,
            // clear of the box, and serves as the measure for the right one.
            const int left = Brightness(Ogre::Vector3(-40, 0, 0));
            const int right = Brightness(Ogre::Vector3(40, 0, 0));
            SCOPED_TRACE(std::to_string(yaw) + (blocks ? " blocking" : " plain"));
            EXPECT_GT(left, 60) << "lit beside the box";
            if (blocks)
                EXPECT_LT(right, left / 2) << "in the box's shadow";
            else
                EXPECT_NEAR(right, left, left / 10);

            // The dark reading after switching off shows that the brightness measured before came
            // from the shaft and not from the background.
            m_world.Effect("shaft").SetActive(false);
            m_world.window.Render();
            EXPECT_LT(Brightness(Ogre::Vector3(-40, 0, 0)), 10) << "no shaft, no light";
            m_world.Unload();
            // The node is fetched through the box, so this must come before the box is destroyed.
            // Both go at the end of the pass because the next one adds an entity named "box"
            // again, and entity names are unique in a scene.
            Ogre::SceneNode* node = box->getParentSceneNode();
            Scene().destroyEntity(box);
            Scene().destroySceneNode(node);
        }
    }
    EXPECT_TRUE(m_world.log.Lines().empty());
}

// The effect's objects have fixed names, so a second shaft cannot have its own set. The one loaded
// first wins, and the loser must not touch the winner's objects.
TEST_F(LightShaft, OnlyOneLightShaftExistsAtATime)
{
    m_world.Load(Effects(Shaft("", "first") + Shaft("", "second")));
    EXPECT_TRUE(m_world.log.Contains(
        "Only one light shaft can exist at a time: the light shaft 'second' shows nothing.",
        cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(m_world.log.Lines().size(), 1u);
    // Switching off and unloading the second shaft must act on nothing: if it looked the objects
    // up by name, it would hide or destroy those of the first.
    m_world.Effect("second").SetActive(false);
    m_world.Effect("second").Unload();
    EXPECT_TRUE(Scene().hasCamera("LightCamera")) << "the first keeps its objects";
    EXPECT_TRUE(Slices()->isVisible());
    m_world.window.Render();
}

TEST_F(LightShaft, WithoutItsMaterialItShowsNothing)
{
    // The material has to go before the effect loads, since loading is when the effect looks for
    // it and reports the error.
    Ogre::MaterialManager::getSingleton().remove("LightShafts", "GAMEDATA");
    m_world.Load(Effects(Shaft()));
    EXPECT_TRUE(
        m_world.log.Contains("The light shaft 'shaft' needs the material 'LightShafts'; it shows nothing.",
                             cl_Logger::LEVEL_ERROR));
    EXPECT_FALSE(Scene().hasCamera("LightCamera"));
    // An effect that failed to load stays in the manager and can still be switched, so this call
    // has to cope with absent objects.
    m_world.Effect("shaft").SetActive(false);
    m_world.window.Render();
}
} // namespace
