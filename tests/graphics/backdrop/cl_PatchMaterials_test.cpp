/*
 * Checks the templates from which patches get their materials, one kept in the material manager
 * for a texture. Make() builds a patch with a texture, which creates the template or uses it
 * again. The tests then change, drop or clear things and look at what the next patch receives. A
 * patch's changes must stay in its own material and reach neither the template nor a later patch.
 */
#include "graphics/backdrop/cl_PatchMaterials.h"

#include "common/OgreResources.h"
#include "graphics/backdrop/cl_Patch.h"
#include "support/BackdropWorld.h"
#include "support/FirstPass.h"

#include <gtest/gtest.h>

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include <memory>
#include <string>

namespace
{
// The material name of the template for wall.png: a prefix and the full texture name, so it cannot
// clash with a patch's own material, wall.
const char* const TEMPLATE = "PatchTemplate/wall.png";

// Patches on a backdrop of the world, whose scene manager keeps the templates.
class PatchMaterials : public testing::Test
{
protected:
    std::unique_ptr<cl_Patch> Make(const std::string& texture)
    {
        auto patch = std::make_unique<cl_Patch>(m_backdrop, 100.0f, 50.0f);
        patch->SetTexture(texture);
        return patch;
    }

    BackdropWorld m_world;
    cl_Backdrop& m_backdrop = m_world.AddBackdrop("hall");
    cl_PatchMaterials& m_templates = *cl_PatchMaterials::GetInstance();
};
} // namespace

TEST_F(PatchMaterials, APatchMadeAgainStartsAsNewWhateverTheOneBeforeChanged)
{
    auto first = Make("wall.png");
    first->SetAlpha(0.5f);
    first->SetDepthWrite(true);
    first->UpdateMaterial();
    // This goes past the patch and changes the pass directly, so a reset that covers only the
    // patch's own settings would miss it.
    FirstPass(first->GetMaterial()).setAmbient(Ogre::ColourValue::Red);
    first.reset();

    // The patch is a temporary and gone after this line; the shared pointer keeps its material for
    // the checks. The name is wall and not wall2, because the first patch no longer holds it.
    const Ogre::MaterialPtr material = Make("wall.png")->GetMaterial();
    EXPECT_EQ(material->getName(), "wall");
    const Ogre::Pass& pass = FirstPass(material);
    EXPECT_EQ(pass.getDestBlendFactor(), Ogre::SBF_ZERO);
    EXPECT_FALSE(pass.getDepthWriteEnabled());
    EXPECT_EQ(pass.getAmbient(), Ogre::ColourValue::White);
    EXPECT_EQ(pass.getTextureUnitState(0)->getAlphaBlendMode().operation, Ogre::LBX_SOURCE1);
    EXPECT_TRUE(material->isLoaded());
}

TEST_F(PatchMaterials, PatchesOfOneTextureChangeOnlyTheirOwnMaterial)
{
    const auto first = Make("wall.png");
    const auto second = Make("wall.png");
    ASSERT_NE(first->GetMaterial(), second->GetMaterial());
    EXPECT_EQ(second->GetMaterial()->getName(), "wall2");

    first->SetAlpha(0.5f);
    first->UpdateMaterial();
    EXPECT_EQ(FirstPass(first->GetMaterial()).getDestBlendFactor(), Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);
    EXPECT_EQ(FirstPass(second->GetMaterial()).getDestBlendFactor(), Ogre::SBF_ZERO);
}

TEST_F(PatchMaterials, ClearRemovesTheTemplatesAndLeavesThePatchesTheirs)
{
    const auto patch = Make("wall.png");
    ASSERT_TRUE(MaterialExists(TEMPLATE));

    m_templates.Clear();
    EXPECT_FALSE(MaterialExists(TEMPLATE));
    EXPECT_TRUE(MaterialExists("wall"));
    // The patch's material is a separate one and keeps its texture unit when the template goes.
    EXPECT_EQ(FirstPass(patch->GetMaterial()).getTextureUnitState(0)->getTextureName(), "wall.png");
}

TEST_F(PatchMaterials, ATextureMadeAnewIsShownInsteadOfTheOneTheTemplateHeld)
{
    m_world.textures.AddTexture("sheet.png", 256, 128);
    Make("sheet.png");
    // The new texture has the same name but another size, so a template still holding the old one
    // would show up as 256 by 128.
    Ogre::TextureManager::getSingleton().remove("sheet.png", "General");
    m_world.textures.AddTexture("sheet.png", 64, 32);

    EXPECT_EQ(Make("sheet.png")->GetTextureSize(), Ogre::Vector2(64.0f, 32.0f));
}
