/*
 * Loads the demo's scenes in a real window and checks their effects by counting or comparing
 * pixels in fixed rectangles. The fixture joins the scene window, the particle library, the effect
 * manager and the character manager; a test shows a scene, measures it, switches one effect
 * directly or by script command, renders again and measures the same place. The difference between
 * the two frames is therefore the effect's own work. Most tests also require that nothing was
 * logged as an error or warning on the way.
 */
#include "graphics/effects/cl_EffectManager.h"

#include "common/FileHelpers.h"
#include "common/cl_Command.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/effects/cl_EntityEmitterFactory.h"
#include "graphics/effects/cl_ParticleEffect.h"
#include "graphics/scene/cl_SceneLoader.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemManager.h"
#include "support/SceneWindow.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using WindowColour = SceneWindow::Colour;

const int EFFECT_WIDTH = 400;
const int EFFECT_HEIGHT = 300;

// The demo's locations with their effects (the demo's particle templates read), seen in their shot
// "default": at height 0, backdrop point (x, y) shows at pixel (x / 2, y / 2).
class DemoEffects : public testing::Test
{
protected:
    DemoEffects()
    {
        std::string templates;
        ReadFileText(QUILLMERE_BUILT_DEMO_DIR "data/common/effects.psys", templates);
        // The factory is registered before the templates are parsed, so that a template naming its
        // emitter type can find it.
        m_particles->addEmitterFactory(std::make_unique<cl_EntityEmitterFactory>());
        m_particles->parseScript(templates, "effects.psys");
        m_characters.Init(&m_window.SceneManager());
    }
    ~DemoEffects() override
    {
        // The scene's effects go before the particle library.
        if (m_window.scenes.GetLoadedScene())
            m_window.loader.UnloadScene(m_window.Scene(), false);
    }
    void Show(const std::string& scene)
    {
        // A failed ASSERT leaves only this function; the test that called it carries on.
        ASSERT_TRUE(m_window.Load(scene, cl_SceneLoader::QUALITY_HIGH));
        m_window.camera.ActivateShot("default");
        Render();
    }
    void Render()
    {
        // The render textures and the fire need a frame or two.
        m_window.Render();
        m_window.Render();
    }
    void Switch(const std::string& effect, bool on) { m_effects.FindEffect(effect)->SetActive(on); }
    // How many pixels of the rectangle (inclusive) pass the test.
    int Count(int left, int top, int right, int bottom,
              const std::function<bool(const WindowColour&)>& test) const
    {
        int count = 0;
        // The test's result is added as 0 or 1, and both edges belong to the rectangle.
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                count += test(m_window.At(x, y));
        return count;
    }
    int Brightness(int left, int top, int right, int bottom) const
    {
        int sum = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
            {
                const WindowColour colour = m_window.At(x, y);
                sum += colour.r + colour.g + colour.b;
            }
        // The mean of r + g + b per pixel, from 0 to 765, rounded down. Both edges count, hence
        // the + 1: columns 310 to 350 and rows 140 to 160 make 41 * 21 = 861 pixels.
        return sum / ((right - left + 1) * (bottom - top + 1));
    }
    int ErrorsAndWarnings() const
    {
        // Counts everything the window's log has caught so far, the loading of the scene included,
        // not just the last step.
        return static_cast<int>(m_window.log.Count(cl_Logger::LEVEL_ERROR) +
                                m_window.log.Count(cl_Logger::LEVEL_WARNING));
    }

    // Members are destroyed from the last to the first, so the two managers below go before the
    // particle library and the window goes last.
    SceneWindow m_window{EFFECT_WIDTH, EFFECT_HEIGHT};
    std::unique_ptr<particles::ParticleSystemManager> m_particles =
        std::make_unique<particles::ParticleSystemManager>();
    cl_EffectManager m_effects{m_window.script};
    cl_CharacterManager m_characters{m_window.script};
};

// Teal as the polished floor mirrors it, dimmed: still greener and bluer than red, unlike the brown boards.
bool IsMirroredTeal(const WindowColour& colour)
{
    // For example (40, 70, 60) passes, as 70 > 60 and 60 > 50, while a brown (90, 60, 30) fails at
    // once.
    return colour.g > colour.r + 20 && colour.b > colour.r + 10;
}

bool IsBlue(const WindowColour& colour)
{
    return colour.b > 230 && colour.r < 25 && colour.g < 25;
}

TEST_F(DemoEffects, TheHallsPolishedFloorMirrorsTheFootOfATealDoorBehindItUntilItIsSwitchedOff)
{
    // Loaded without Show, because the door has to be put into the scene before the first frame is
    // drawn.
    ASSERT_TRUE(m_window.Load("scenes_tower", cl_SceneLoader::QUALITY_HIGH));
    // Seen from eye height, the polished floor (z -502..-182) mirrors only the lowest fifty units of what
    // stands just behind it: a teal door 100 wide there, its foot on the floor at pixel row 212.
    Ogre::SceneManager& scene = m_window.SceneManager();
    Ogre::SceneNode* door = scene.getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, -520));
    door->setScale(2, 1, 1);
    door->attachObject(scene.createEntity("door.mesh"));
    m_window.camera.ActivateShot("default");
    Render();
    // The strip of polished floor before the door's foot, down to its front edge at row 228.
    const auto mirror = [this] { return Count(180, 214, 220, 228, IsMirroredTeal); };
    EXPECT_GT(mirror(), 200);
    Switch("hall_floor_mirror", false);
    Render();
    EXPECT_EQ(mirror(), 0);
    EXPECT_EQ(ErrorsAndWarnings(), 0);
}

TEST_F(DemoEffects, TheWindowsLightBrightensTheHallWhileItShines)
{
    Show("scenes_tower");
    // On its way from the window (backdrop 540..659, 100..219) down to the floor before the pillar.
    const int lit = Brightness(310, 140, 350, 160);
    Switch("hall_window_light", false);
    Render();
    // The same rectangle is measured without the light. A gain of 60 in the sum of three channels
    // is 20 per channel on average.
    EXPECT_GT(lit, Brightness(310, 140, 350, 160) + 60);
}

TEST_F(DemoEffects, ToggleNavMeshDrawsTheFloorInBlueLinesAndTakesThemAwayAgain)
{
    Show("scenes_tower");
    const auto lines = [this] { return Count(0, 0, EFFECT_WIDTH - 1, EFFECT_HEIGHT - 1, IsBlue); };
    const auto toggle = [this]
    {
        // The command goes through the script system to the character manager by name, as a script
        // would send it. The same command switches the lines on and off, and the new state shows
        // only after rendering.
        cl_Command cmd("ToggleNavMesh");
        m_window.script.SendCmd("charactermanager", cmd);
        Render();
    };
    // The scene must hold no pure blue of its own, or the counts below would not measure the
    // lines.
    ASSERT_EQ(lines(), 0);
    toggle();
    EXPECT_GT(lines(), 100);
    // The floor fills the lower part of the view, so more than half of the blue pixels should lie
    // in rows 150 to 299.
    EXPECT_GT(Count(0, EFFECT_HEIGHT / 2, EFFECT_WIDTH - 1, EFFECT_HEIGHT - 1, IsBlue), lines() / 2)
        << "mostly on the floor";
    toggle();
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(ErrorsAndWarnings(), 0);
}

TEST_F(DemoEffects, TheYardsPondShowsTheLawnBeneathItTintedAndRippled)
{
    Show("scenes_yard");
    // The pond: backdrop 153..350, 379..498.
    std::vector<WindowColour> water;
    // Samples every fifth pixel well inside the pond: 11 rows of 19 make 209 colours, kept row by
    // row.
    for (int y = 195; y <= 245; y += 5)
        for (int x = 80; x <= 170; x += 5)
            water.push_back(m_window.At(x, y));
    Switch("yard_pond", false);
    Render();
    size_t changed = 0;
    size_t i = 0;
    // Walks the points in the order they were stored, so that i pairs each pixel with its earlier
    // colour.
    for (int y = 195; y <= 245; y += 5)
        for (int x = 80; x <= 170; x += 5)
        {
            const WindowColour lawn = m_window.At(x, y);
            // The sums are taken before the comparison, so each point adds 0 or 1: it counts when
            // its three channels differ by more than 30 together. More than 209 * 3 / 4 = 156
            // points must do so.
            changed += std::abs(lawn.r - water[i].r) + std::abs(lawn.g - water[i].g) +
                           std::abs(lawn.b - water[i].b) >
                       30;
            ++i;
        }
    EXPECT_GT(changed, water.size() * 3 / 4);
    EXPECT_EQ(ErrorsAndWarnings(), 0);
}

TEST_F(DemoEffects, TheTorchBurnsAboveItsPictureInChangingWarmColoursUntilItIsPutOut)
{
    Show("scenes_tower");
    // Above the torch's picture (backdrop 260..291, 180..211), where the flame rises.
    const auto flame = [this]
    {
        // The rectangle ends at row 89, just above the picture's top at row 90, so the painted
        // torch is not counted as flame.
        return Count(126, 45, 156, 89,
                     [](const WindowColour& colour) { return colour.r > 200 && colour.r > colour.b + 60; });
    };
    EXPECT_EQ(flame(), 0) << "not before the effects' first fifth of a second";
    auto& fire = static_cast<cl_ParticleEffect&>(*m_effects.FindEffect("hall_torch_fire"));
    const auto burn = [&fire](float seconds)
    {
        // Steps the particle system by hand at thirty steps to the second, so the fire's age does
        // not depend on how fast the test runs.
        for (float burnt = 0.0f; burnt < seconds; burnt += 1.0f / 30.0f)
            fire.GetParticleSystem()->_update(1.0f / 30.0f);
    };
    // Takes the game time past the first fifth of a second, before which the fire is not expected
    // to show; only then is it worth stepping.
    m_window.gameTime.Update(0.25f);
    burn(1.0f);
    Render();
    EXPECT_GT(flame(), 150);
    std::vector<WindowColour> first;
    for (int y = 45; y <= 89; ++y)
        for (int x = 126; x <= 156; ++x)
            first.push_back(m_window.At(x, y));
    burn(0.2f);
    Render();
    size_t flickered = 0;
    // i runs on across the rows and is never reset, matching the order in which the first picture
    // was stored.
    for (int y = 45, i = 0; y <= 89; ++y)
        for (int x = 126; x <= 156; ++x, ++i)
            flickered += !SceneWindow::Matches(m_window.At(x, y), first[static_cast<size_t>(i)]);
    EXPECT_GT(flickered, 20u);

    Switch("hall_torch_fire", false);
    // Gives the particles still alive at the switch a further second to burn out before the flame
    // is counted.
    burn(1.0f);
    Render();
    EXPECT_EQ(flame(), 0);
    EXPECT_EQ(ErrorsAndWarnings(), 0);
}

TEST_F(DemoEffects, AScriptGreysTheHallAndGivesItsColoursBack)
{
    // Doubled, the points fall on backdrop (620, 120), (270, 196) and (300, 500), so one lies in
    // each of the three.
    Show("scenes_tower");
    // The window (backdrop 540..659, 100..219), the torch and the floor.
    const int points[][2] = {{310, 60}, {135, 98}, {150, 250}};
    std::vector<WindowColour> coloured;
    for (const auto& point : points)
        coloured.push_back(m_window.At(point[0], point[1]));
    // A strong surplus of blue over red cannot come from a grey picture, so the greyscale is not
    // on yet.
    EXPECT_GT(coloured[0].b, coloured[0].r + 100) << "off at load";
    // Goes through Lua and the command instead of Switch, so the whole way from a script to the
    // effect is tested.
    ASSERT_TRUE(
        m_window.script.ExecuteString("sendcmd('effectmanager', 'SetActive', 'hall_greyscale', true)"));
    Render();
    for (const auto& point : points)
    {
        const WindowColour grey = m_window.At(point[0], point[1]);
        // Grey means equal channels; the small tolerance leaves room for rounding.
        EXPECT_NEAR(grey.r, grey.g, 3) << point[0] << ", " << point[1];
        EXPECT_NEAR(grey.g, grey.b, 3) << point[0] << ", " << point[1];
    }
    ASSERT_TRUE(
        m_window.script.ExecuteString("sendcmd('effectmanager', 'SetActive', 'hall_greyscale', false)"));
    Render();
    for (size_t i = 0; i < coloured.size(); ++i)
        EXPECT_TRUE(SceneWindow::Near(m_window.At(points[i][0], points[i][1]), coloured[i]));
    EXPECT_EQ(ErrorsAndWarnings(), 0);
}
} // namespace
