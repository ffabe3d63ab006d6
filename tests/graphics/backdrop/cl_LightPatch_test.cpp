/*
 * Checks how a light patch writes its mode, colour and alpha into the first pass of its material.
 * The fixture's constructor sets a texture first, so that there is a pass with a texture unit to
 * look at. Pass() goes through GetMaterial() on each call and so reads the state after the latest
 * change.
 */
#include "graphics/backdrop/cl_LightPatch.h"

#include "graphics/backdrop/cl_Backdrop.h"
#include "support/BackdropWorld.h"

#include <gtest/gtest.h>

#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

namespace
{
class LightPatch : public testing::Test
{
protected:
    LightPatch() { m_patch.SetTexture("glow.png"); }

    const Ogre::Pass& Pass() { return *m_patch.GetMaterial()->getTechnique(0)->getPass(0); }

    // The order matters: the backdrop comes from the world and the patch is made on the backdrop,
    // so the patch must also be the first to go.
    BackdropWorld m_world;
    cl_Backdrop& m_backdrop = m_world.AddBackdrop("hall");
    cl_LightPatch m_patch{m_backdrop, 64.0f, 64.0f};
};
} // namespace

TEST_F(LightPatch, AddsOrDarkensByItsMode)
{
    m_patch.UpdateMaterial();
    EXPECT_EQ(Pass().getSourceBlendFactor(), Ogre::SBF_SOURCE_ALPHA);
    EXPECT_EQ(Pass().getDestBlendFactor(), Ogre::SBF_ONE);

    // Adding leaves what lies behind at full strength. Darkening scales it by one minus the source
    // alpha, so a black texel of alpha 0.5 halves it.
    m_patch.SetLightMode(cl_LightPatch::LIGHT_DARKEN);
    m_patch.UpdateMaterial();
    EXPECT_EQ(Pass().getSourceBlendFactor(), Ogre::SBF_SOURCE_ALPHA);
    EXPECT_EQ(Pass().getDestBlendFactor(), Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);
}

TEST_F(LightPatch, AnUnknownModeIsAnErrorAndKeepsTheBlending)
{
    // 7 is none of the modes, so the destination factor has to stay at the additive SBF_ONE.
    m_patch.SetLightMode(7);
    m_patch.UpdateMaterial();
    EXPECT_TRUE(m_world.log.Contains("Unknown Lightpatch-Mode!", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(Pass().getDestBlendFactor(), Ogre::SBF_ONE);
}

TEST_F(LightPatch, TintsItsTextureByItsColourAndWeighsItByItsAlpha)
{
    const Ogre::ColourValue orange(1.0f, 0.5f, 0.0f, 1.0f);
    m_patch.SetAlpha(0.5f);
    m_patch.SetColor(orange);
    // No UpdateMaterial() comes before this: the setters alone must have written both values.
    EXPECT_EQ(Pass().getDiffuse(), orange);
    EXPECT_EQ(Pass().getAmbient(), orange);
    const Ogre::TextureUnitState& unit = *Pass().getTextureUnitState(0);
    EXPECT_EQ(unit.getColourBlendMode().operation, Ogre::LBX_MODULATE);
    EXPECT_EQ(unit.getColourBlendMode().source1, Ogre::LBS_TEXTURE);
    EXPECT_EQ(unit.getColourBlendMode().source2, Ogre::LBS_MANUAL);
    EXPECT_EQ(unit.getColourBlendMode().colourArg2, orange);
    EXPECT_EQ(unit.getAlphaBlendMode().operation, Ogre::LBX_MODULATE);
    EXPECT_EQ(unit.getAlphaBlendMode().source2, Ogre::LBS_MANUAL);
    EXPECT_EQ(unit.getAlphaBlendMode().alphaArg2, 0.5f);
}
