/*
 * Checks the plain patch: the material it makes for its texture, how alpha and depth settings
 * reach that material, where its scene node lies, and which part of the texture it shows. Add()
 * makes patches directly on the fixture's backdrop, without the XML loader. Settings such as alpha
 * and depth are made first and take effect in the material with UpdateMaterial(), while Update()
 * brings in the value of an alpha source. Geometry is read from the scene node and the pane's
 * vertex buffer.
 */
#include "graphics/backdrop/cl_Patch.h"

#include "common/cl_StaticFloat.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_PatchMaterials.h"
#include "graphics/backdrop/cl_TexturePane.h"
#include "support/BackdropWorld.h"
#include "support/FirstPass.h"

#include <gtest/gtest.h>

#include <OgreHardwareVertexBuffer.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
Ogre::TextureUnitState& FirstUnit(const Ogre::MaterialPtr& material)
{
    return *FirstPass(material).getTextureUnitState(0);
}

// Reads the pane's second vertex buffer, which holds u and v for four corners, eight floats in
// all. The corners come in the order top left, bottom left, top right, bottom right.
std::vector<float> TextureCoordinates(const cl_Patch& patch)
{
    Ogre::RenderOperation operation;
    patch.GetPane().getRenderOperation(operation);
    const Ogre::HardwareVertexBufferSharedPtr& buffer =
        operation.vertexData->vertexBufferBinding->getBuffer(1);
    std::vector<float> values(8);
    buffer->readData(0, sizeof(float) * values.size(), values.data());
    return values;
}

// A backdrop set up for the world's scene camera, with patches made right on it.
class Patch : public testing::Test
{
protected:
    // The vector holds pointers, so the references returned stay valid when later calls make it
    // grow. An empty texture name skips SetTexture(), for tests that look at the geometry alone.
    cl_Patch& Add(const std::string& texture, float width = 100.0f, float height = 50.0f)
    {
        m_patches.push_back(std::make_unique<cl_Patch>(m_backdrop, width, height));
        if (!texture.empty())
            m_patches.back()->SetTexture(texture);
        return *m_patches.back();
    }

    // The patches are declared last and so destroyed first, while the backdrop they were made on
    // still exists.
    BackdropWorld m_world;
    cl_Backdrop& m_backdrop = m_world.AddBackdrop("hall");
    std::vector<std::unique_ptr<cl_Patch>> m_patches;
};
} // namespace

TEST_F(Patch, EachPatchMakesAMaterialOfItsOwnNamedAfterItsTexture)
{
    // A material in a foreign group takes the name door, which pushes the patch's own to door2
    // although General has no door.
    Ogre::ResourceGroupManager::getSingleton().createResourceGroup("Elsewhere");
    Ogre::MaterialManager::getSingleton().create("door", "Elsewhere");

    EXPECT_EQ(Add("wall.png").GetMaterial()->getName(), "wall");
    EXPECT_EQ(Add("wall.png").GetMaterial()->getName(), "wall2");
    EXPECT_EQ(Add("wall.png").GetMaterial()->getName(), "wall3");
    // A name taken in any group counts.
    EXPECT_EQ(Add("door.png").GetMaterial()->getName(), "door2");
}

TEST_F(Patch, ItsMaterialShowsTheTextureUnlitUnfoggedAndClamped)
{
    const Ogre::MaterialPtr material = Add("wall.png").GetMaterial();
    EXPECT_EQ(material->getGroup(), "General");
    EXPECT_FALSE(material->getReceiveShadows());
    const Ogre::Pass& pass = FirstPass(material);
    EXPECT_FALSE(pass.getLightingEnabled());
    EXPECT_TRUE(pass.getFogOverride());
    EXPECT_EQ(pass.getFogMode(), Ogre::FOG_NONE);
    ASSERT_EQ(pass.getNumTextureUnitStates(), 1u);
    const Ogre::TextureUnitState& unit = FirstUnit(material);
    EXPECT_EQ(unit.getTextureName(), "wall.png");
    EXPECT_EQ(unit.getTextureAddressingMode().u, Ogre::TAM_CLAMP);
    EXPECT_EQ(unit.getTextureAddressingMode().v, Ogre::TAM_CLAMP);
}

TEST_F(Patch, ATextureNameThatGivesNoMaterialNameKeepsTheSharedMaterialUntouched)
{
    // This material comes with OGRE and is shared by whatever has none of its own. A patch that
    // falls back to it must not write its alpha or depth settings there, or other objects would
    // change with it.
    const Ogre::MaterialPtr shared = Ogre::MaterialManager::getSingleton().getByName("BaseWhiteNoLighting");
    cl_Patch& patch = Add("a.b");
    patch.SetAlpha(0.5f);
    patch.SetDepthWrite(true);
    patch.UpdateMaterial();

    EXPECT_EQ(patch.GetMaterial(), shared);
    EXPECT_EQ(FirstPass(shared).getDestBlendFactor(), Ogre::SBF_ZERO);
    EXPECT_TRUE(m_world.log.Contains("Backdrop 'hall': the texture name 'a.b' gives no material name"));
}

TEST_F(Patch, BlendsByAlphaWhenAskedOrBelowOne)
{
    struct Case
    {
        const char* name;
        bool manualAlpha;
        float alpha;
        Ogre::SceneBlendFactor destination;
        Ogre::LayerBlendOperationEx alphaOperation;
    };
    // The two columns answer to different things. Blending with what lies behind starts with
    // manual alpha or an alpha below 1. The texture unit's alpha is only modulated when alpha is
    // below 1; at 1 the texture's alpha passes as it is.
    const Case cases[] = {
        {"opaque", false, 1.0f, Ogre::SBF_ZERO, Ogre::LBX_SOURCE1},
        {"manual alpha at 1", true, 1.0f, Ogre::SBF_ONE_MINUS_SOURCE_ALPHA, Ogre::LBX_SOURCE1},
        {"half transparent", false, 0.5f, Ogre::SBF_ONE_MINUS_SOURCE_ALPHA, Ogre::LBX_MODULATE},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        cl_Patch& patch = Add("wall.png");
        patch.SetManualAlpha(test.manualAlpha);
        patch.SetAlpha(test.alpha);
        patch.SetDepthWrite(true);
        patch.SetDepthCheck(true);
        patch.UpdateMaterial();
        const Ogre::MaterialPtr material = patch.GetMaterial();
        EXPECT_EQ(FirstPass(material).getDestBlendFactor(), test.destination);
        EXPECT_TRUE(FirstPass(material).getDepthWriteEnabled());
        EXPECT_TRUE(FirstPass(material).getDepthCheckEnabled());
        const Ogre::LayerBlendModeEx& blend = FirstUnit(material).getAlphaBlendMode();
        EXPECT_EQ(blend.operation, test.alphaOperation);
        if (test.alphaOperation == Ogre::LBX_MODULATE)
        {
            // A plain patch puts its alpha in the first source, where a light patch uses the
            // second.
            EXPECT_EQ(blend.source1, Ogre::LBS_MANUAL);
            EXPECT_EQ(blend.alphaArg1, test.alpha);
        }
    }
}

TEST_F(Patch, LiesOnTheEyesRayAtItsCameraDistance)
{
    // The patch's point (400, 300) is the plane's centre (0, -500, 0), 1000 below the eye.
    struct Case
    {
        const char* name;
        int mode;
        float distance;
        Ogre::Vector3 position;
        float scale;
    };
    // The eye is at (0, 500, 0). Mode 1 counts the distance from the plane: 100 behind it is 1100
    // from the eye, so y is 500 - 1100 = -600 and the scale 1100 / 1000 = 1.1. Mode 0 counts from
    // the eye: 250 gives y = 250 and the scale 0.25. Scaling with the distance keeps the patch's
    // apparent size the same. Distance 0 gives scale 0, which must not upset the node's position
    // or orientation.
    const Case cases[] = {
        {"in the plane", 1, 0.0f, Ogre::Vector3(0, -500, 0), 1.0f},
        {"behind the plane", 1, 100.0f, Ogre::Vector3(0, -600, 0), 1.1f},
        {"a quarter of the way", 0, 250.0f, Ogre::Vector3(0, 250, 0), 0.25f},
        {"collapsed onto the eye", 0, 0.0f, Ogre::Vector3(0, 500, 0), 0.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        cl_Patch& patch = Add("");
        patch.SetDistanceMode(test.mode);
        patch.SetCameraDistance(test.distance);
        patch.SetPosition(400.0f, 300.0f);
        const Ogre::SceneNode& node = *patch.GetSceneNode();
        EXPECT_TRUE(node.getPosition().positionEquals(test.position, 1e-3f));
        EXPECT_TRUE(node.getScale().positionEquals(Ogre::Vector3(test.scale), 1e-5f));
        EXPECT_TRUE(node.getOrientation().equals(BackdropWorld::PLANE_ORIENTATION, Ogre::Radian(1e-5f)));
    }
}

TEST_F(Patch, CoversItsRectangleOfTheBackdrop)
{
    cl_Patch& patch = Add("", 100.0f, 50.0f);
    patch.SetPosition(120.0f, 80.0f);
    const Ogre::Affine3& toWorld = patch.GetSceneNode()->_getFullTransform();
    // The node's origin is the patch's corner at (120, 80). The local axes run against those of
    // the backdrop, so the opposite corner (220, 130) lies at minus the width and minus the
    // height.
    EXPECT_TRUE((toWorld * Ogre::Vector3::ZERO).positionEquals(m_backdrop.BackdropToWorld(120, 80), 1e-3f));
    EXPECT_TRUE(
        (toWorld * Ogre::Vector3(-100, -50, 0)).positionEquals(m_backdrop.BackdropToWorld(220, 130), 1e-3f));
}

TEST_F(Patch, ShowsItsTextureRectangleInTexels)
{
    m_world.textures.AddTexture("sheet.png", 256, 128);
    cl_Patch& patch = Add("sheet.png");
    // The rectangle is x, y, width and height. In a texture of 256 by 128, u runs from 64 / 256 =
    // 0.25 to 192 / 256 = 0.75 and v from 32 / 128 = 0.25 to 96 / 128 = 0.75.
    patch.SetTextureRect(64.0f, 32.0f, 128.0f, 64.0f);
    EXPECT_EQ(TextureCoordinates(patch),
              (std::vector<float>{0.25f, 0.25f, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f, 0.75f}));
}

TEST_F(Patch, ATextureOfNoSizeCountsAsOneTexelWithOneWarning)
{
    m_world.textures.AddTexture("empty.png", 0, 0);
    cl_Patch& patch = Add("empty.png");
    // Dividing by a size of 0 would give no usable coordinates. With one texel as the size, they
    // equal the texel values, 2 and 3. The same call is made twice to show that the warning is not
    // repeated.
    patch.SetTextureRect(0.0f, 0.0f, 2.0f, 3.0f);
    patch.SetTextureRect(0.0f, 0.0f, 2.0f, 3.0f);
    EXPECT_EQ(TextureCoordinates(patch), (std::vector<float>{0, 0, 0, 3, 2, 0, 2, 3}));
    size_t warnings = 0;
    for (const LogCapture::Line& line : m_world.log.Lines())
        warnings += line.text.find("Backdrop 'hall': the patch's material 'empty' has no texture") == 0;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(Patch, TakesItsAlphaFromItsSourceUntilTheSourceGoes)
{
    auto fade = std::make_unique<cl_StaticFloat>(1.0f);
    // The value sources take ownership below, so this reference is what lets the test go on
    // changing the value.
    cl_StaticFloat& source = *fade;
    m_world.valueSources.AddFloatSource("fade", std::move(fade));
    cl_Patch& patch = Add("wall.png");
    // An unknown name is refused by the return value and leaves the patch free to take another
    // source.
    EXPECT_FALSE(patch.SetAlphaSource("nothing"));
    ASSERT_TRUE(patch.SetAlphaSource("fade"));

    source.SetCurrentValue(0.25f);
    patch.Update(0.1f);
    EXPECT_EQ(patch.GetAlpha(), 0.25f);
    // Update() writes the new alpha through to the material; the test makes no UpdateMaterial()
    // call.
    EXPECT_EQ(FirstUnit(patch.GetMaterial()).getAlphaBlendMode().alphaArg1, 0.25f);

    // From here on the reference must not be used. The patch has to notice that its source is gone
    // and keep the last alpha, 0.25, instead of reading it again.
    m_world.valueSources.RemoveFloatSource(&source);
    patch.Update(0.1f);
    EXPECT_EQ(patch.GetAlpha(), 0.25f);
}

TEST_F(Patch, HidesAndShows)
{
    cl_Patch& patch = Add("wall.png");
    EXPECT_TRUE(patch.IsVisible());
    patch.Hide();
    EXPECT_FALSE(patch.IsVisible());
    patch.Show();
    EXPECT_TRUE(patch.IsVisible());
}

TEST_F(Patch, LeavesNoNodeBehindAndNoMaterialOnceTheChapterEnds)
{
    {
        // The inner block ends the patch's life before the checks that follow. Setting the texture
        // twice must not add a second node, and the names checked at the end allow for a second
        // material, wall2.
        cl_Patch patch(m_backdrop, 10.0f, 10.0f);
        patch.SetTexture("wall.png");
        patch.SetTexture("wall.png");
        EXPECT_EQ(m_backdrop.GetRootNode()->numChildren(), 1u);
    }
    EXPECT_EQ(m_backdrop.GetRootNode()->numChildren(), 0u);
    // The materials wait to be taken again by the patches of the next location.
    cl_PatchMaterials::GetInstance()->Clear();
    // The end of the patch alone does not remove its materials; it is Clear() that must leave
    // neither name behind.
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("wall", "General"));
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("wall2", "General"));
}
