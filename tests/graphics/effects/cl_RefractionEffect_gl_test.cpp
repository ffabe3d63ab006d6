/*
 * Checks an effect, read from XML, that draws a water surface from a picture of what lies below it
 * and, if it mirrors, from a second picture of the reflection. Pond builds the XML, EffectWindow
 * loads it into an OGRE scene, and the helpers find what was made through the names derived from
 * the id "pond". Some tests read names, states and program constants straight after loading;
 * others render a frame first and then compare pixels of the textures or the window. Helpers that
 * reach into the material need a loaded pond, and cameras and boxes are set up before the frame
 * that is to show them.
 */
#include "graphics/effects/cl_RefractionEffect.h"

#include "support/EffectWindow.h"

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
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
// The pond with its mirror, or without (reflection ""), and more children.
std::string Pond(const std::string& children = "", bool mirrors = true)
{
    // The raw literal becomes a std::string first, since + cannot join two plain literals. The
    // reflection element goes in ahead of the children.
    return std::string(R"(<effects><effect id="pond" type="refraction"><mesh>pond_water.mesh</mesh>)") +
           (mirrors ? "<reflection/>" : "") + children + "</effect></effects>";
}

class RefractionEffect : public testing::Test
{
protected:
    Ogre::SceneManager& Scene() const { return m_world.window.SceneManager(); }
    static Ogre::RenderTarget* Target(const std::string& texture) { return EffectWindow::Target(texture); }
    // What of the effect "pond" OGRE holds.
    std::string Objects() const
    {
        // The answer names the objects that exist, in the order asked for here and with a space
        // after each, so the expected strings end in a space and a missing object just drops out
        // of the list.
        return m_world.Held({"pond_RfrCam", "pond_RflCam", "pond_PicCam", "pond_Refraction",
                             "pond_Reflection", "pond_Ent", "pond_mtrl"});
    }
    Ogre::Pass& SurfacePass() const
    {
        // Needs a loaded pond: the material is looked up by name and used without a null check.
        // The reference is good until the effect is unloaded and its material goes.
        return *Ogre::MaterialManager::getSingleton().getByName("pond_mtrl")->getTechnique(0)->getPass(0);
    }
    // The value of a float constant of the surface's program (the first of a vector's).
    const float* Constant(Ogre::GpuProgramType type, const std::string& name) const
    {
        // A named constant's definition holds its place in the buffer of floats that the whole
        // program shares; physicalIndex is that place. OGRE throws if the program has no constant
        // of that name. The pointer leads into the pass's own parameters, so it must not outlive
        // them.
        const Ogre::GpuProgramParametersSharedPtr& parameters = SurfacePass().getGpuProgramParameters(type);
        return parameters->getFloatPointer(parameters->getConstantDefinition(name).physicalIndex);
    }
    Ogre::Vector4 Colour(const std::string& name) const
    {
        // Four floats are read in a row, so the name must belong to a constant of four parts; a
        // shorter one would give values of its neighbours.
        const float* value = Constant(Ogre::GPT_FRAGMENT_PROGRAM, name);
        return Ogre::Vector4(value[0], value[1], value[2], value[3]);
    }

    EffectWindow m_world{80, 60};
};

TEST_F(RefractionEffect, MakesItsNamedObjectsAndLeavesNoneOnceUnloaded)
{
    m_world.Load(Pond());
    EXPECT_EQ(Objects(),
              "pond_RfrCam pond_RflCam pond_PicCam pond_Refraction pond_Reflection pond_Ent pond_mtrl ");
    // With a mirror the reflection takes layer 1 and the refraction layer 2, while layer 0 keeps
    // the ripple picture of the material that was copied.
    EXPECT_EQ(SurfacePass().getTextureUnitState(1)->getTextureName(), "pond_Reflection");
    EXPECT_EQ(SurfacePass().getTextureUnitState(2)->getTextureName(), "pond_Refraction");
    EXPECT_EQ(SurfacePass().getTextureUnitState(0)->getTextureName(), "ripples.png")
        << "as the material has it";
    const Ogre::Entity& surface = *Scene().getEntity("pond_Ent");
    EXPECT_EQ(surface.getSubEntity(0)->getMaterialName(), "pond_mtrl");
    // Query flags of 0 share no bit with any query mask, so OGRE's masked scene queries, such as
    // picking by ray, pass over the water.
    EXPECT_EQ(surface.getQueryFlags(), 0u);
    EXPECT_EQ(surface.getRenderQueueGroup(), 50);
    EXPECT_FALSE(surface.getCastShadows());
    // The render targets' own names are noted while the textures still exist; after Unload there
    // is no texture left to ask, and the render system can only be searched by name.
    const std::string targets[] = {Target("pond_Refraction")->getName(),
                                   Target("pond_Reflection")->getName()};
    m_world.window.Render();

    m_world.Unload();
    EXPECT_EQ(Objects(), "");
    for (const std::string& target : targets)
        EXPECT_EQ(Ogre::Root::getSingleton().getRenderSystem()->getRenderTarget(target), nullptr) << target;
    EXPECT_TRUE(
        Ogre::MaterialManager::getSingleton().resourceExists("Tarq/FresnelReflectionRefraction", "GAMEDATA"))
        << "only the copy goes";
    EXPECT_TRUE(m_world.log.Lines().empty());
}

TEST_F(RefractionEffect, WithoutReflectionItHasOneCameraAndOneTextureOnLayerOne)
{
    m_world.Load(Pond("", false));
    EXPECT_EQ(Objects(), "pond_RfrCam pond_PicCam pond_Refraction pond_Ent pond_mtrl ");
    // Without a mirror the refraction moves up to layer 1, the place the reflection has otherwise,
    // because the simpler material has two layers instead of three.
    EXPECT_EQ(SurfacePass().getTextureUnitState(1)->getTextureName(), "pond_Refraction");
    EXPECT_EQ(Ogre::MaterialManager::getSingleton()
                  .getByName("pond_mtrl")
                  ->getTechnique(0)
                  ->getPass(0)
                  ->getNumTextureUnitStates(),
              2u)
        << "a copy of Tarq/SimpleRefraction";
}

TEST_F(RefractionEffect, SwitchedOffBothTexturesStopAndTheSurfaceHides)
{
    m_world.Load(Pond());
    cl_BaseEffect& pond = m_world.Effect("pond");
    // Off comes first, since a loaded effect already runs; switching on again then shows that the
    // targets and the entity come back.
    for (const bool on : {false, true})
    {
        pond.SetActive(on);
        EXPECT_EQ(Target("pond_Refraction")->isActive(), on);
        EXPECT_EQ(Target("pond_Reflection")->isActive(), on);
        EXPECT_EQ(Scene().getEntity("pond_Ent")->isVisible(), on);
    }
}

TEST_F(RefractionEffect, SetsTheProgramsConstantsAndSkipsThoseTheyLack)
{
    // The parameters cover four cases: numbers that fit, a constant the vertex program lacks, a
    // text that is no number, and a tint of three parts, whose fourth part is filled with 1.
    m_world.Load(Pond(R"(<vsparam name="scale">4</vsparam><psparam name="distortion">0.5</psparam>
        <vsparam name="ripple">2</vsparam><psparam name="fresnelPower">abc</psparam><tint>1 0.5 0</tint>
        <renderqueue>60</renderqueue>)"));
    EXPECT_FLOAT_EQ(*Constant(Ogre::GPT_VERTEX_PROGRAM, "scale"), 4.0f);
    EXPECT_FLOAT_EQ(*Constant(Ogre::GPT_FRAGMENT_PROGRAM, "distortion"), 0.5f);
    EXPECT_FLOAT_EQ(*Constant(Ogre::GPT_FRAGMENT_PROGRAM, "fresnelPower"), 0.0f) << "no number reads as 0";
    EXPECT_EQ(Colour("tintColour"), Ogre::Vector4(1.0f, 0.5f, 0.0f, 1.0f));
    // No spec is given here, and the constant then holds ones; compare the unreadable spec further
    // down, which gives black with a fourth part of 1.
    EXPECT_EQ(Colour("specColour"), Ogre::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Scene().getEntity("pond_Ent")->getRenderQueueGroup(), 60);
    EXPECT_TRUE(m_world.log.Contains("The refraction effect 'pond': its material's vertex program has no "
                                     "constant 'ripple'; it is skipped.",
                                     cl_Logger::LEVEL_WARNING));
    // One line in all: the unreadable fresnelPower becomes 0 without a warning of its own.
    EXPECT_EQ(m_world.log.Lines().size(), 1u);
    // The next pond has the same id and so the same object names; the first must be gone before
    // those names can be used again.
    m_world.Unload();

    m_world.Load(Pond("<spec>abc</spec><renderqueue>300</renderqueue>"));
    EXPECT_EQ(Colour("tintColour"), Ogre::Vector4(0.0f, 0.0f, 0.0f, 0.0f)) << "without tint";
    EXPECT_EQ(Colour("specColour"), Ogre::Vector4(0.0f, 0.0f, 0.0f, 1.0f)) << "a spec that does not read";
    // A queue number beyond OGRE's range is lowered to the highest queue instead of being refused,
    // so the water still draws; the warning names the number asked for.
    EXPECT_EQ(Scene().getEntity("pond_Ent")->getRenderQueueGroup(), Ogre::RENDER_QUEUE_MAX);
    EXPECT_TRUE(m_world.log.Contains("render queue 300 does not exist", cl_Logger::LEVEL_WARNING));
}

TEST_F(RefractionEffect, RendersWhatLiesBelowTheSurfaceAsTheGameCameraSeesIt)
{
    m_world.LookAt(Ogre::Vector3(0, 200, 300), Ogre::Vector3::ZERO);
    m_world.AddBox("below", Ogre::Vector3(-30, -30, 0), 20,
                   EffectWindow::ColourMaterial("Test/Red", Ogre::ColourValue::Red));
    m_world.AddBox("above", Ogre::Vector3(30, 30, 0), 20,
                   EffectWindow::ColourMaterial("Test/Green", Ogre::ColourValue::Green));
    // A backdrop's shift, as it projects the game's view.
    Ogre::Camera& game = m_world.window.Camera();
    // The x row of the projection gets 0.2 in the depth column. As a perspective view divides by
    // -z, this moves the whole picture by -0.2 in a range of -1 to 1, a tenth of the width or 8 of
    // the 80 pixels.
    Ogre::Matrix4 shifted = game.getProjectionMatrix();
    shifted[0][2] = 0.2f;
    game.setCustomProjectionMatrix(true, shifted);
    m_world.Load(Pond("", false));
    m_world.window.Render();

    const Ogre::Camera& refraction = *Scene().getCamera("pond_RfrCam");
    EXPECT_TRUE(refraction.getDerivedPosition().positionEquals(game.getDerivedPosition()));
    // Rows 0 and 1 decide where a point lands across and up the picture, and these must match the
    // game's view. The depth row is not compared, as a cut at the surface may change it.
    const Ogre::Matrix4 copied = refraction.getProjectionMatrix();
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_FLOAT_EQ(copied[row][column], shifted[row][column]) << row << ", " << column;
    const EffectWindow::Pixels below = EffectWindow::ReadTexture("pond_Refraction");
    EXPECT_TRUE(below.Any(0, 0, below.width - 1, below.height - 1, EffectWindow::IsRed));
    EXPECT_FALSE(below.Any(0, 0, below.width - 1, below.height - 1, EffectWindow::IsGreen))
        << "cut off at the surface";
}

TEST(RefractionOnScreen, TheWaterShowsWhatLiesBelowItWhereItLies)
{
    const int size = 80;
    EffectWindow world(size, size);
    world.window.Camera().setAspectRatio(1.0f);
    // Almost straight down: the 1 along z keeps the view off the exact vertical, where it would be
    // undecided which way is up on the screen.
    world.LookAt(Ogre::Vector3(0, 300, 1), Ogre::Vector3::ZERO);
    const Ogre::Vector3 place(-40, -20, -30);
    world.AddBox("below", place, 20, EffectWindow::ColourMaterial("Test/Red", Ogre::ColourValue::Red));
    // With no distortion the refraction is not displaced, and with a black spec no highlight is
    // added, so the box's colour can be looked for at a computed pixel.
    world.Load(Pond(R"(<psparam name="distortion">0</psparam><spec>0 0 0</spec>)", false));
    world.window.Render();

    // Where the box shows on the screen, and the place mirrored top to bottom.
    const Ogre::Camera& camera = world.window.Camera();
    // Multiplying a Matrix4 with a Vector3 divides by w in OGRE, so screen runs from -1 to 1. The
    // window's rows count downward, hence the minus for y: a screen.y of 0.5 gives (0.5 - 0.25) *
    // 80 = row 20, in the upper half.
    const Ogre::Vector3 screen = camera.getProjectionMatrix() * (camera.getViewMatrix() * place);
    const int x = static_cast<int>((screen.x * 0.5f + 0.5f) * size);
    const int y = static_cast<int>((0.5f - screen.y * 0.5f) * size);
    ASSERT_GT(std::abs(y - size / 2), 6) << "off the middle, so that a flip would show";
    EXPECT_TRUE(EffectWindow::IsRed(world.window.At(x, y)));
    // The same column in the mirrored row, for instance 59 for row 20. Red there would mean that
    // the water shows its picture upside down.
    EXPECT_FALSE(EffectWindow::IsRed(world.window.At(x, size - 1 - y)));
    EXPECT_TRUE(world.log.Lines().empty());
}

TEST(RefractionOnScreen, ABackdropsPictureShowsInTheWaterThoughItStandsAboveTheSurface)
{
    const int size = 80;
    EffectWindow world(size, size);
    world.window.Camera().setAspectRatio(1.0f);
    // The pond seen at a slant from above, as from a figure's height, its middle in the screen's; the
    // picture, drawn behind everything as a backdrop's is, stands halfway between the eye and the pond,
    // above the surface.
    const Ogre::Vector3 eye(0, 100, 300);
    world.LookAt(eye, Ogre::Vector3::ZERO);
    const std::string picture = EffectWindow::ColourMaterial("Test/Picture", Ogre::ColourValue::Blue);
    Ogre::Pass& pass = *Ogre::MaterialManager::getSingleton().getByName(picture)->getTechnique(0)->getPass(0);
    // Without depth check and depth write the picture is painted whatever its distance and hides
    // nothing drawn after it; together with the background queue this makes a near box act as a
    // backdrop.
    pass.setDepthCheckEnabled(false);
    pass.setDepthWriteEnabled(false);
    // The box stands at (0, 50, 150), above the water at y = 0. A plain cut at the surface would
    // remove it from the refraction, and a camera mirrored to (0, -100, 300) would look past it,
    // so both pictures need it drawn in the game camera's own view.
    world.AddBox("picture", eye / 2, 20, picture, 1)->setRenderQueueGroup(Ogre::RENDER_QUEUE_BACKGROUND);
    world.Load(Pond(R"(<psparam name="distortion">0</psparam><tint>0.5 0.5 0.5</tint><spec>0 0 0</spec>)"));
    world.window.Render();

    const TestWindow::Colour water = world.window.At(size / 2, size / 2);
    // Half of 255 is 127.5, so about 128 is expected; the tolerance of 24 leaves room for the way
    // the two pictures are blended.
    EXPECT_NEAR(water.b, 128, 24) << "the picture, tinted to half, both mirrored and beneath";
    EXPECT_LT(water.r + water.g, 40);
    for (const char* texture : {"pond_Refraction", "pond_Reflection"})
    {
        // The textures themselves hold the full blue of 255, which shows that the tint is applied
        // when the surface is drawn and not while the pictures are taken.
        const EffectWindow::Pixels shown = EffectWindow::ReadTexture(texture);
        EXPECT_EQ(shown.At(shown.width / 2, shown.height / 2).b, 255) << texture;
    }
    EXPECT_TRUE(world.log.Lines().empty());
}

TEST_F(RefractionEffect, AMissingMeshOrMaterialLeavesTheEffectEmpty)
{
    m_world.Load(R"(<effects><effect id="pond" type="refraction"><mesh>lost.mesh</mesh></effect></effects>)");
    EXPECT_TRUE(m_world.log.Contains("The refraction effect 'pond' cannot be made of the mesh 'lost.mesh'",
                                     cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(Objects(), "");
    m_world.Unload();

    Ogre::MaterialManager::getSingleton().remove("Tarq/SimpleRefraction", "GAMEDATA");
    m_world.Load(Pond("", false));
    EXPECT_TRUE(
        m_world.log.Contains("The refraction effect 'pond' cannot be made of the mesh 'pond_water.mesh' "
                             "and the material 'Tarq/SimpleRefraction'",
                             cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(Objects(), "");
    // The effect object still exists though it holds nothing in the scene, so switching it and
    // rendering a frame must work without its entity and textures.
    m_world.Effect("pond").SetActive(false);
    m_world.window.Render();
}

// As a material script defines a material without a technique: OGRE reads past its list for the first one.
TEST_F(RefractionEffect, AMaterialWithoutAPassLeavesTheEffectEmpty)
{
    Ogre::MaterialManager::getSingleton()
        .getByName("Tarq/SimpleRefraction", "GAMEDATA")
        ->removeAllTechniques();
    m_world.Load(Pond("", false));
    EXPECT_TRUE(
        m_world.log.Contains("The refraction effect 'pond' cannot be made of the mesh 'pond_water.mesh' "
                             "and the material 'Tarq/SimpleRefraction'",
                             cl_Logger::LEVEL_ERROR));
    // The reason is logged besides the general message, which reads the same as for a material
    // that is not there.
    EXPECT_TRUE(m_world.log.Contains("the material has no pass", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(Objects(), "");
}
} // namespace
