/*
 * Runs compositor effects through the effect manager in a small real window and judges them by the
 * pixels that come out. The fixture registers a compositor that turns the whole view green, so one
 * pixel tells whether it is on, and the length of the viewport's compositor chain tells whether it
 * is attached at all. The tests load effects from XML, switch or unload them, and vary what the
 * viewport and the scene's cameras are doing at load time. The last one uses the demo's own
 * greyscale compositor instead.
 */
#include "graphics/effects/cl_CompositorEffect.h"

#include "common/cl_LuaScriptSystem.h"
#include "graphics/effects/cl_EffectManager.h"
#include "support/LogCapture.h"
#include "support/TestWindow.h"

#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreCompositionPass.h>
#include <OgreCompositionTargetPass.h>
#include <OgreCompositionTechnique.h>
#include <OgreCompositor.h>
#include <OgreCompositorChain.h>
#include <OgreCompositorManager.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderTexture.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
// Leaves some room around pure green, so that small rounding in the render does not matter, while
// black fails on the first condition.
bool IsGreen(const TestWindow::Colour& colour)
{
    return colour.g > 200 && colour.r < 40 && colour.b < 40;
}

// A window showing nothing but black, and the compositor "Test/Green", which paints the view green.
class CompositorEffects : public testing::Test
{
protected:
    // The members are built before this body runs, so the window has already brought up OGRE and
    // its singletons can be used here.
    CompositorEffects()
    {
        Ogre::MaterialPtr green = Ogre::MaterialManager::getSingleton().create("Test/GreenQuad", "General");
        Ogre::Pass* pass = green->getTechnique(0)->getPass(0);
        // Lighting and the depth test are off so that neither the scene's lights nor its depth
        // values can keep the quad from being plain green.
        pass->setLightingEnabled(false);
        pass->setDepthCheckEnabled(false);
        // LBX_SOURCE1 passes on its first argument alone, here the manual colour, so the result is
        // green whatever the current colour was.
        pass->createTextureUnitState()->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL,
                                                             Ogre::LBS_CURRENT, Ogre::ColourValue::Green);
        Ogre::CompositorPtr compositor =
            Ogre::CompositorManager::getSingleton().create("Test/Green", "General");
        Ogre::CompositionTargetPass* output = compositor->createTechnique()->getOutputTargetPass();
        // The previous picture is not fed in, because the quad covers the entire view anyway.
        output->setInputMode(Ogre::CompositionTargetPass::IM_NONE);
        output->createPass(Ogre::CompositionPass::PT_RENDERQUAD)->setMaterial(green);
    }
    // Loads the effects, the scene manager not yet rendered (so the viewport comes from its camera).
    void Load(const std::string& effects)
    {
        // The document is a member because the same root element is handed to UnloadEffects later,
        // so it has to outlive this call.
        m_document.Parse(effects.c_str());
        m_effects.LoadEffects(
            m_document.RootElement(), [](const std::string&) { return true; }, &m_window.SceneManager());
    }
    bool Green()
    {
        // Draws a new frame first, so a switch made just before is already visible; (40, 30) is
        // the middle of the 80 by 60 window.
        m_window.Render();
        return IsGreen(m_window.At(40, 30));
    }
    size_t ChainLength() const
    {
        // OGRE creates an empty chain for a viewport that has none, so this gives 0 and not a
        // failure when nothing was ever added.
        return Ogre::CompositorManager::getSingleton()
            .getCompositorChain(&m_window.Viewport())
            ->getCompositorInstances()
            .size();
    }

    // Order matters here: the log is built first and so catches what the later members write, and
    // the effects are destroyed before the script system and the window they use.
    LogCapture m_log;
    TestWindow m_window{80, 60};
    cl_LuaScriptSystem m_script;
    cl_EffectManager m_effects{m_script};
    TiXmlDocument m_document;
};

TEST_F(CompositorEffects, ACompositorIsSwitchedOnWithItsEffectAndRemovedWithIt)
{
    Load(
        R"(<effects><effect id="grey" type="compositor"><template>Test/Green</template></effect></effects>)");
    EXPECT_TRUE(Green());
    cl_BaseEffect& grey = *m_effects.FindEffect("grey");
    grey.SetActive(false);
    EXPECT_FALSE(Green());
    grey.SetActive(true);
    EXPECT_TRUE(Green());
    m_effects.UnloadEffects(m_document.RootElement());
    EXPECT_FALSE(Green());
    // A black view would also come from a compositor that is merely disabled; the empty chain
    // shows that it was really taken out.
    EXPECT_EQ(ChainLength(), 0u);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(CompositorEffects, ADisabledCompositorIsAddedButNeverSwitchedOn)
{
    Load(
        R"(<effects><effect id="grey" type="compositor" enabled="false"><template>Test/Green</template></effect></effects>)");
    EXPECT_FALSE(Green());
    // Together with the black view, this tells a compositor that is attached but off from one that
    // was never added.
    EXPECT_EQ(ChainLength(), 1u);
    const auto* grey = static_cast<cl_CompositorEffect*>(m_effects.FindEffect("grey"));
    ASSERT_NE(grey->GetCompositorInstance(), nullptr);
    EXPECT_FALSE(grey->GetCompositorInstance()->getEnabled());
}

TEST_F(CompositorEffects, ItGoesOnTheWindowsViewportNotOnARenderTextureOfTheScene)
{
    // A render texture seen by a camera of the scene, as a mirror or a light shaft makes before the
    // compositor is read, and gone again before it.
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        "Test/Mirror", Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, 16, 16, 0, Ogre::PF_X8R8G8B8,
        Ogre::TU_RENDERTARGET);
    Ogre::Camera* mirror = m_window.SceneManager().createCamera("A_MirrorCam");
    texture->getBuffer()->getRenderTarget()->addViewport(mirror);
    Load(
        R"(<effects><effect id="grey" type="compositor"><template>Test/Green</template></effect></effects>)");
    // The texture goes before the first frame is drawn, so a compositor put on its viewport could
    // never turn the window green.
    Ogre::TextureManager::getSingleton().remove(texture);
    // This pointer also holds the texture, so it has to be let go as well as the manager's.
    texture.reset();
    EXPECT_TRUE(Green());
    m_effects.UnloadEffects(m_document.RootElement());
    EXPECT_FALSE(Green());
    EXPECT_EQ(ChainLength(), 0u);
}

TEST_F(CompositorEffects, ARenderTextureDrawnLastAndGoneBeforeTheLoadIsNotTaken)
{
    // As a scene that is loaded again after its mirror drew the last picture and went with it: OGRE's
    // scene manager still names that texture's viewport as the one it drew into.
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        "Test/Mirror", Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, 16, 16, 0, Ogre::PF_X8R8G8B8,
        Ogre::TU_RENDERTARGET);
    Ogre::Camera* mirror = m_window.SceneManager().createCamera("A_MirrorCam");
    Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
    target->addViewport(mirror);
    // The window is drawn first and the texture second, which makes the texture's viewport the
    // last one the scene manager drew into.
    m_window.Render();
    target->update();
    Ogre::TextureManager::getSingleton().remove(texture);
    texture.reset();
    Load(
        R"(<effects><effect id="grey" type="compositor"><template>Test/Green</template></effect></effects>)");
    EXPECT_TRUE(Green());
    m_effects.UnloadEffects(m_document.RootElement());
    EXPECT_EQ(ChainLength(), 0u);
}

TEST_F(CompositorEffects, ACompositorLoadedWhileTheWindowShowsAnotherSceneGoesOnWhenItShowsItsOwnAgain)
{
    // As the main menu shows its own scene over the game while a change of the quality loads the game's
    // scene again.
    Ogre::SceneManager* menu =
        m_window.Root().createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME);
    // From here the window's viewport looks through the menu's camera, so at load time it shows
    // none of the cameras of the scene the effects belong to.
    m_window.Viewport().setCamera(menu->createCamera("MenuCam"));
    Load(
        R"(<effects><effect id="grey" type="compositor"><template>Test/Green</template></effect></effects>)");
    // One update runs while the menu is still shown and one after the game's camera is back;
    // waiting in between must not log an error, which the count below checks.
    m_effects.Update(0.1f);
    m_window.Viewport().setCamera(&m_window.Camera());
    m_effects.Update(0.1f);
    EXPECT_TRUE(Green());
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
    m_effects.UnloadEffects(m_document.RootElement());
    EXPECT_EQ(ChainLength(), 0u);
    // Destroying a scene manager destroys its cameras too, so this has to come after the viewport
    // has been given back to the game's camera.
    m_window.Root().destroySceneManager(menu);
}

TEST_F(CompositorEffects, ACompositorOgreLacksIsLoggedOnceAndDoesNothing)
{
    Load(R"(<effects><effect id="grey" type="compositor"><template>Test/Grey</template></effect>
                     <effect id="bare" type="compositor"/></effects>)");
    EXPECT_TRUE(
        m_log.Contains("The compositor effect 'grey' cannot add the compositor 'Test/Grey'; it does nothing.",
                       cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(
        m_log.Contains("The compositor effect 'bare' cannot add the compositor ''", cl_Logger::LEVEL_ERROR));
    // Switching an effect without a compositor must neither crash nor log again: the count stays
    // at two, one error for each of the two effects.
    m_effects.FindEffect("grey")->SetActive(false);
    m_effects.FindEffect("grey")->SetActive(true);
    EXPECT_FALSE(Green());
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 2u);
    m_effects.UnloadEffects(m_document.RootElement());
}

TEST_F(CompositorEffects, TheDemosGreyscaleCompositorGreysWhatIsColouredAndGivesTheColoursBack)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(QUILLMERE_BUILT_DEMO_DIR "data/common", "FileSystem", "GAMEDATA");
    // Initialising the group parses the scripts found in its location, which must happen before
    // Load asks for the compositor by name.
    groups.initialiseResourceGroup("GAMEDATA");
    Ogre::BillboardSet* red = m_window.SceneManager().createBillboardSet();
    red->setMaterialName("BaseWhiteNoLighting");
    // The billboard sits at the origin and covers the middle of the view but not its corner, so
    // the test has both a coloured and a black pixel to look at.
    red->setDefaultDimensions(200, 200);
    red->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue(0.9f, 0.1f, 0.1f));
    m_window.SceneManager().getRootSceneNode()->attachObject(red);
    Load(R"(<effects><effect id="grey" type="compositor" enabled="false"><template>Demo/Greyscale</template>
            </effect></effects>)");
    m_window.Render();
    // The colour is read from the window and not assumed, so the expected grey follows what was
    // really drawn.
    const TestWindow::Colour coloured = m_window.At(40, 30);
    EXPECT_GT(coloured.r, 200);

    m_effects.FindEffect("grey")->SetActive(true);
    m_window.Render();
    const TestWindow::Colour grey = m_window.At(40, 30);
    // These are the usual luma weights. A pixel of about (230, 26, 26) gives 68.8 + 15.3 + 3.0, so
    // each channel should come out near 87.
    const double luminance = 0.299 * coloured.r + 0.587 * coloured.g + 0.114 * coloured.b;
    for (int channel : {grey.r, grey.g, grey.b})
        EXPECT_NEAR(channel, luminance, 3.0);
    // Black has to stay black, so the compositor may not lift or tint the empty background.
    EXPECT_EQ(m_window.At(1, 1).r, 0);

    m_effects.FindEffect("grey")->SetActive(false);
    m_window.Render();
    EXPECT_EQ(m_window.At(40, 30).r, coloured.r);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
    m_effects.UnloadEffects(m_document.RootElement());
}
} // namespace
