/*
 * Checks a textured pane's geometry and default state without drawing it. Read() fetches the
 * vertex buffers through the same render operation that OGRE would draw from: source 0 holds
 * positions and source 1 texture coordinates. The last test compares a renewed pane with one newly
 * made, and its draw order with panes made before and after the renewal.
 */
#include "graphics/backdrop/cl_TexturePane.h"

#include "support/HeadlessOgre.h"

#include <gtest/gtest.h>

#include <OgreHardwareVertexBuffer.h>

#include <vector>

namespace
{
// The floats of one of the pane's vertex sources, in vertex order.
std::vector<float> Read(cl_TexturePane& pane, unsigned short source)
{
    // Filling the operation gives access to the vertex data without a scene or a camera.
    Ogre::RenderOperation operation;
    pane.getRenderOperation(operation);
    const Ogre::HardwareVertexBufferSharedPtr& buffer =
        operation.vertexData->vertexBufferBinding->getBuffer(source);
    std::vector<float> values(buffer->getSizeInBytes() / sizeof(float));
    buffer->readData(0, buffer->getSizeInBytes(), values.data());
    return values;
}

// Brings up OGRE before a test makes its pane, since the pane needs hardware buffers and a
// material.
class TexturePane : public testing::Test
{
protected:
    HeadlessOgre m_ogre;
};
} // namespace

TEST_F(TexturePane, IsAStripOfFourCornersFromTheOriginTowardNegativeXAndY)
{
    cl_TexturePane pane(40.0f, 30.0f);
    Ogre::RenderOperation operation;
    pane.getRenderOperation(operation);
    EXPECT_EQ(operation.operationType, Ogre::RenderOperation::OT_TRIANGLE_STRIP);
    EXPECT_FALSE(operation.useIndexes);
    EXPECT_EQ(operation.vertexData->vertexCount, 4u);
    // Three floats a corner: the origin, then 30 down, then 40 along negative x, then both. In
    // this order four vertices make the two triangles of a strip without an index buffer.
    EXPECT_EQ(Read(pane, 0), (std::vector<float>{0, 0, 0, 0, -30, 0, -40, 0, 0, -40, -30, 0}));
    EXPECT_EQ(Read(pane, 1), (std::vector<float>{0, 0, 0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(pane.getBoundingBox(), Ogre::AxisAlignedBox(-40, -30, 0, 0, 0, 0));
}

TEST_F(TexturePane, TakesTextureCoordinatesInCornerOrder)
{
    cl_TexturePane pane(1.0f, 1.0f);
    // Left, top, right and bottom, spread over the corners as left-top, left-bottom, right-top and
    // right-bottom, to match the order of the positions.
    pane.SetRect(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(Read(pane, 1), (std::vector<float>{0.25f, 0.5f, 0.25f, 1.0f, 0.75f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(TexturePane, ANegativeSizeStillGivesAProperBox)
{
    // A width of -10 puts the far corners at x = +10, so the box must sort its ends: OGRE expects
    // the minimum not to exceed the maximum.
    cl_TexturePane pane(-10.0f, 20.0f);
    EXPECT_EQ(pane.getBoundingBox(), Ogre::AxisAlignedBox(0, -20, 0, 10, 0, 0));
}

TEST_F(TexturePane, StartsWhiteUnpickableAndInTheFirstViewOnly)
{
    cl_TexturePane pane(1.0f, 1.0f);
    EXPECT_EQ(pane.getMaterial()->getName(), "BaseWhiteNoLighting");
    EXPECT_EQ(pane.getQueryFlags(), 0u);
    EXPECT_EQ(pane.getVisibilityFlags(), 1u);
    EXPECT_EQ(pane.getBoundingRadius(), 0.0f);
    EXPECT_EQ(pane.GetPriority(), 100);
}

TEST_F(TexturePane, RenewedIsLikeANewOneDrawnOverThoseBefore)
{
    cl_TexturePane pane(10.0f, 20.0f);
    // Moves these values off their defaults first, so that the comparisons below can tell whether
    // Renew restores them.
    pane.SetRect(0.5f, 0.5f, 1.0f, 1.0f);
    pane.SetPriority(7);
    pane.setRenderQueueGroup(90);
    pane.setVisible(false);
    pane.setVisibilityFlags(4);
    pane.setQueryFlags(2);
    // Made after the pane but before its renewal: the pane can only come out nearer than this one
    // if Renew gives it a new place in the order.
    cl_TexturePane before(1.0f, 1.0f);
    pane.Renew(40.0f, 30.0f);
    cl_TexturePane after(40.0f, 30.0f);

    EXPECT_EQ(Read(pane, 0), Read(after, 0));
    EXPECT_EQ(Read(pane, 1), Read(after, 1));
    EXPECT_EQ(pane.getBoundingBox(), after.getBoundingBox());
    EXPECT_EQ(pane.GetPriority(), after.GetPriority());
    EXPECT_EQ(pane.getRenderQueueGroup(), after.getRenderQueueGroup());
    EXPECT_TRUE(pane.getVisible());
    EXPECT_EQ(pane.getVisibilityFlags(), 1u);
    EXPECT_EQ(pane.getQueryFlags(), 0u);
    // Later panes lie nearer, so that OGRE's far-to-near sort draws them over earlier ones.
    EXPECT_LT(pane.getSquaredViewDepth(nullptr), before.getSquaredViewDepth(nullptr));
    EXPECT_GT(pane.getSquaredViewDepth(nullptr), after.getSquaredViewDepth(nullptr));
}
