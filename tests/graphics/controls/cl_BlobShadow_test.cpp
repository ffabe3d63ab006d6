/*
 * Checks the blob shadow quads under the hero's feet through their scene nodes and panes instead
 * of a picture. A test builds the hero from a snippet of shadow XML, usually places him under the
 * game root, moves or scales him, and lets Update() or a rig frame bring the quads up to date.
 * Position, scale and opacity are then compared with values worked out by hand from the bone's
 * height above the ground. The last two tests read the log for bones and sizes the reader can't
 * use.
 */
#include "graphics/controls/cl_BlobShadow.h"

#include "graphics/backdrop/cl_ShadowPane.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/navigation/cl_Navmesh.h"
#include "support/DemoRig.h"
#include "support/LogCapture.h"

#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace
{
using Ogre::Vector3;

// The hero's feet stand 5 above the ground in his bind pose, 10 to either side of his middle.
const char* const FEET = R"(<blobshadow>
    <element bone="foot_l" defaultdist="0" doubledist="10"/>
    <element bone="foot_r" width="20" height="5" rotation="90"><offset x="3" z="4"/></element></blobshadow>)";

class BlobShadow : public testing::Test
{
protected:
    // The hero with the blob shadow, placed under "_game" unless told otherwise.
    void MakeHero(const std::string& shadow = FEET, bool placed = true)
    {
        m_hero = m_rig.MakeCharacter("characters_hero", shadow);
        m_log.Clear();
        if (placed)
            m_hero->SetLocation(st_ObjectPlacement{m_rig.World().GameRoot()});
    }
    st_BlobShadowElement& Element(int index) const { return *m_hero->GetBlobShadow()->GetElement(index); }
    // The opacity the element's pane was given (the pane keeps its square).
    float Alpha(int index) const { return std::sqrt(Element(index).pane->GetAlpha()); }
    // The nodes below "_game" besides the hero's own.
    size_t QuadNodes()
    {
        // A placed hero has one node of his own under the root, so with two feet there are 3
        // children and 3 - 1 = 2 quads.
        return m_rig.World().GameRoot()->numChildren() - (m_hero->GetPlacement().parent ? 1 : 0);
    }

    // Members are destroyed in reverse order: the hero goes before the rig that made him, and the
    // log capture outlasts both.
    LogCapture m_log;
    DemoRig m_rig;
    std::unique_ptr<cl_Character> m_hero;
};

// The opacity is 1 / k, capped at 1, and the node's scale is k times the hero's, so a higher foot
// gives a larger, paler quad. At 5 above the ground k = 5 / 10 + 1 = 1.5, which gives opacity
// 0.667 and scale 1.5. Scaled by 2 the foot is 10 up and k = (1 + 1) / 2 = 1, which gives full
// opacity and scale 2.
TEST_F(BlobShadow, AQuadGrowsAndFadesWithItsBonesHeightAboveTheGround)
{
    const struct
    {
        const char* name;
        float groundHeight; // of a navigation mesh under him; < 0: none
        float scale;
        float k; // ((height - 0) / (10 - 0) + 1) / scale
        Vector3 position;
    } cases[] = {
        {"5 above, no mesh", -1.0f, 1.0f, 1.5f, Vector3(10, 0, 0)},
        {"2 above a mesh at 3", 3.0f, 1.0f, 1.2f, Vector3(10, 3, 0)},
        {"scaled by 2: 10 above", -1.0f, 2.0f, 1.0f, Vector3(20, 0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeHero();
        std::unique_ptr<cl_Navmesh> ground;
        if (c.groundHeight >= 0.0f)
        {
            ground = std::make_unique<cl_Navmesh>();
            ASSERT_TRUE(ground->Load("test_ground.mesh", Vector3(0, c.groundHeight, 0),
                                     Ogre::Quaternion::IDENTITY, Vector3::UNIT_SCALE, 0));
            m_hero->SetNavmesh(ground.get());
        }
        m_hero->SetScale(c.scale);
        m_hero->GetBlobShadow()->Update();
        EXPECT_NEAR(Alpha(0), std::min(1.0f / c.k, 1.0f), 1e-4f);
        EXPECT_TRUE(Element(0).node->getScale().positionEquals(Vector3(c.k * c.scale), 1e-4f));
        // The quad keeps the foot's x and z but lies at the ground's height, which is 0 without a
        // mesh.
        EXPECT_TRUE(Element(0).node->getPosition().positionEquals(c.position, 1e-3f))
            << Element(0).node->getPosition();
        // The quad's -z looks up, so it lies flat.
        EXPECT_TRUE((Element(0).node->getOrientation() * Vector3::NEGATIVE_UNIT_Z)
                        .positionEquals(Vector3::UNIT_Y, 1e-4f));
        // The hero works with a plain pointer to the mesh, so he has to go before ground is
        // destroyed at the end of this pass.
        m_hero.reset();
    }
}

TEST_F(BlobShadow, ARotationAndAnOffsetFollowTheBoneAndTheDefaultDoubleDistanceIsTheQuadsSize)
{
    MakeHero();
    m_hero->GetSceneNode()->yaw(Ogre::Degree(90));
    m_hero->GetBlobShadow()->Update();
    // Element 1 is foot_r, which gives sides, rotation and offset but no doubledist. Turned foot
    // and turned offset add up to (4, 5, 7), and the height of 5 drops to the ground at 0.
    const st_BlobShadowElement& right = Element(1);
    EXPECT_FLOAT_EQ(right.doubleDistance, 10.0f) << "the square root of 20 x 5";
    // foot_r at (-10, 5, 0) turned to (0, 5, 10); the offset (3, 0, 4) turned with him to (4, 0, -3).
    EXPECT_TRUE(right.node->getPosition().positionEquals(Vector3(4, 0, 7), 1e-3f))
        << right.node->getPosition();
    const Vector3 width = right.node->getOrientation() * Vector3::UNIT_X;
    // The heading is the hero's own x axis with his yaw already in it, so the 90 degrees left over
    // come from the element's rotation alone.
    const Vector3 heading = m_hero->GetSceneNode()->getOrientation() * Vector3::UNIT_X;
    EXPECT_NEAR(width.angleBetween(heading).valueDegrees(), 90.0f, 0.01f) << "turned 90 about the vertical";
}

TEST_F(BlobShadow, QuadsShowOnlyWhileTheCharacterIsPlacedAndHideShowLeavesOneNodeEach)
{
    MakeHero(FEET, false);
    EXPECT_EQ(QuadNodes(), 0u) << "hidden until placed";
    m_hero->SetLocation(st_ObjectPlacement{m_rig.World().GameRoot()});
    EXPECT_EQ(QuadNodes(), 2u);
    cl_ShadowPane* pane = Element(0).pane.get();
    // Hide and Show each run twice: the second Hide must cope with quads already taken down, and
    // the second Show must not add another pair of nodes.
    m_hero->GetBlobShadow()->Hide();
    m_hero->GetBlobShadow()->Hide();
    EXPECT_EQ(QuadNodes(), 0u);
    m_hero->GetBlobShadow()->Show();
    m_hero->GetBlobShadow()->Show();
    EXPECT_EQ(QuadNodes(), 2u);
    EXPECT_EQ(Element(0).pane.get(), pane) << "the same quads";
    EXPECT_EQ(Element(0).node->getParentSceneNode(), m_rig.World().GameRoot());
    m_hero->SetLocation(st_ObjectPlacement{});
    EXPECT_EQ(QuadNodes(), 0u) << "placed nowhere";
    m_hero->GetBlobShadow()->Update();
    EXPECT_NEAR(Alpha(0), 1.0f / 1.5f, 1e-4f) << "a hidden quad still fades";
}

TEST_F(BlobShadow, TheCharacterUpdatesItsShadowEachFrame)
{
    MakeHero();
    m_hero->SetActive(true);
    // The left foot is 10 to the side of his middle, so its quad belongs at 100 + 10 = 110.
    // Nothing here calls Update() on the shadow; the frame has to do it.
    m_hero->GetSceneNode()->setPosition(100, 0, 50);
    m_rig.Frames(1, 0.1f);
    EXPECT_TRUE(Element(0).node->getPosition().positionEquals(Vector3(110, 0, 50), 1e-3f));
}

TEST_F(BlobShadow, TheReaderTakesDefaultsAndSkipsABoneTheSkeletonLacks)
{
    MakeHero(R"(<blobshadow>
        <element bone="tail"/>
        <element bone="foot_l" doubledist="far" defaultdist="near" rotation="x"><offset y="2"/></element>
        <element bone="foot_r" defaultdist="5" doubledist="5"/></blobshadow>)");
    // The tail leaves no gap in the numbering: foot_l becomes element 0 and foot_r element 1.
    ASSERT_EQ(m_hero->GetBlobShadow()->GetElementCount(), 2);
    EXPECT_EQ(m_hero->GetBlobShadow()->GetElement(2), nullptr);
    EXPECT_EQ(m_hero->GetBlobShadow()->GetElement(-1), nullptr);
    // Text that is no number counts like a missing attribute. The sides are missing too and
    // default to 10, so the double distance is sqrt(10 * 10) = 10.
    EXPECT_FLOAT_EQ(Element(0).doubleDistance, 10.0f);
    EXPECT_FLOAT_EQ(Element(0).defaultDistance, 0.0f);
    EXPECT_FLOAT_EQ(Element(0).rotation, 0.0f);
    EXPECT_TRUE(Element(0).offset.positionEquals(Vector3(0, 2, 0)));
    m_hero->GetBlobShadow()->Update();
    EXPECT_FLOAT_EQ(Alpha(1), 1.0f) << "equal distances: k = 1 / scale, no division by 0";
    EXPECT_TRUE(Element(1).node->getScale().positionEquals(Vector3::UNIT_SCALE));
    // A shadow whose bones are all unknown still exists, with no elements in it.
    MakeHero(R"(<blobshadow><element bone="tail"/></blobshadow>)");
    EXPECT_EQ(m_hero->GetBlobShadow()->GetElementCount(), 0);
}

TEST_F(BlobShadow, ASideNotAbove0IsLoggedAndTakesTheDefault10)
{
    // The double distance, the square root of width x height, would be no number and the quad would
    // never show; a negative side would turn the quad inside out.
    const char* const sides[][2] = {{"-20", "10"}, {"10", "-5"}, {"-10", "-10"}, {"0", "10"}};
    // The row -10 x -10 shows why each side needs its own check: the product 100 has a proper root
    // of 10, so a test of the product alone would let it pass.
    for (const auto& side : sides)
    {
        SCOPED_TRACE(std::string(side[0]) + " x " + side[1]);
        m_log.Clear();
        // Built without MakeHero, which clears the log after building and would wipe out the
        // warning looked for below.
        m_hero = m_rig.MakeCharacter("characters_hero",
                                     std::string(R"(<blobshadow><element bone="foot_l" width=")") + side[0] +
                                         R"(" height=")" + side[1] + R"("/></blobshadow>)");
        m_hero->SetLocation(st_ObjectPlacement{m_rig.World().GameRoot()});
        EXPECT_TRUE(
            m_log.Contains("The blob shadow of 'characters_hero' gives the quad under 'foot_l' the size " +
                               std::string(side[0]) + " x " + side[1],
                           cl_Logger::LEVEL_WARNING));
        EXPECT_FLOAT_EQ(Element(0).doubleDistance, 10.0f);
        EXPECT_TRUE(Element(0).pane->getBoundingBox().getSize().positionEquals(Vector3(10, 10, 0)));
        m_hero->GetBlobShadow()->Update();
        EXPECT_NEAR(Alpha(0), 1.0f / 1.5f, 1e-4f) << "5 above the ground, as a quad of 10 x 10";
    }
}

TEST_F(BlobShadow, AMissingBoneIsLoggedByName)
{
    m_hero = m_rig.MakeCharacter("characters_hero", R"(<blobshadow><element bone="tail"/></blobshadow>)");
    EXPECT_TRUE(
        m_log.Contains("The blob shadow of 'characters_hero' has no bone 'tail'", cl_Logger::LEVEL_ERROR));
}
} // namespace
