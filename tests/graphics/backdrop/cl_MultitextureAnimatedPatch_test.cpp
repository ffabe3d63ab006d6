/*
 * Checks an animation whose frames are spread over several textures, with one material for each
 * texture. The fixture makes the materials and sets the layout, and the tests then pick a frame
 * with SetFrame() and look at what GetMaterial() returns. The material follows from the frame
 * number divided by the frames per texture.
 */
#include "graphics/backdrop/cl_MultitextureAnimatedPatch.h"

#include "graphics/backdrop/cl_Backdrop.h"
#include "support/BackdropWorld.h"

#include <gtest/gtest.h>

#include <OgrePass.h>
#include <OgreTechnique.h>

namespace
{
// Ten frames, four on each texture, two in a row: torch0.png, torch1.png and torch2.png.
class MultitextureAnimatedPatch : public testing::Test
{
protected:
    MultitextureAnimatedPatch()
    {
        for (const char* texture : {"torch0.png", "torch1.png", "torch2.png"})
            m_world.textures.AddTexture(texture, 64, 64);
        m_patch.SetSize(32.0f, 32.0f);
        m_patch.CreateFrameMaterials("torch.png", 3);
        m_patch.SetFramesPerTexture(4);
        m_patch.SetDuration(10.0f);
        m_patch.SetFrameLayout(10, 2);
    }

    BackdropWorld m_world;
    cl_Backdrop& m_backdrop = m_world.AddBackdrop("hall");
    cl_MultitextureAnimatedPatch m_patch{m_backdrop, 32.0f, 32.0f};
};
} // namespace

TEST_F(MultitextureAnimatedPatch, ShowsTheTextureOfTheCurrentFrame)
{
    EXPECT_EQ(m_patch.GetFrameMaterialCount(), 3u);
    // Four frames go on a texture: frames 0 to 3 give 0, 4 to 7 give 1, and 8 and 9 give 2, a
    // texture that is only half used.
    const char* materials[] = {"torch0", "torch0", "torch0", "torch0", "torch1",
                               "torch1", "torch1", "torch1", "torch2", "torch2"};
    for (int frame = 0; frame < 10; ++frame)
    {
        m_patch.SetFrame(frame);
        EXPECT_EQ(m_patch.GetMaterial()->getName(), materials[frame]) << "frame " << frame;
    }
}

TEST_F(MultitextureAnimatedPatch, AFrameBeyondItsTexturesShowsTheFirst)
{
    m_patch.SetFramesPerTexture(2);
    // 7 / 2 is 3, but the materials end at index 2, so the patch falls back to the first.
    m_patch.SetFrame(7);
    EXPECT_EQ(m_patch.GetMaterial()->getName(), "torch0");
}

TEST_F(MultitextureAnimatedPatch, BlendsEveryFrameMaterialByItsFlagsAlone)
{
    m_patch.SetManualAlpha(true);
    m_patch.SetAlpha(0.2f);
    m_patch.SetDepthCheck(true);
    m_patch.UpdateMaterial();
    // These are the first frames of the three textures, so the loop visits each material once.
    for (int frame : {0, 4, 8})
    {
        m_patch.SetFrame(frame);
        const Ogre::Pass& pass = *m_patch.GetMaterial()->getTechnique(0)->getPass(0);
        EXPECT_EQ(pass.getDestBlendFactor(), Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);
        EXPECT_TRUE(pass.getDepthCheckEnabled());
        EXPECT_EQ(pass.getTextureUnitState(0)->getAlphaBlendMode().operation, Ogre::LBX_MODULATE);
        // The alpha of 0.2 has no part in this: the first source is the texture and not a manual
        // value, as it would be on a plain patch.
        EXPECT_EQ(pass.getTextureUnitState(0)->getAlphaBlendMode().source1, Ogre::LBS_TEXTURE);
    }
}
