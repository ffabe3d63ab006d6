#include "minigames/TurningRing.h"

#include "support/HeadlessOgre.h"

#include <OgreMath.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Equal rotations (q and -q alike), to float precision.
bool SameTurn(const Ogre::Quaternion& a, const Ogre::Quaternion& b)
{
    return std::fabs(a.Dot(b)) > 0.99999f;
}
} // namespace

// A ring mounted upright (its node pitched) turns about its own axis; the snap at the end of a step must
// not move it anywhere else.
TEST(TurningRing, TheSnapAtTheEndOfAStepKeepsWhereTheTurnLeftEvenOnATiltedRing)
{
    HeadlessOgre ogre;
    const struct
    {
        const char* name;
        Ogre::Quaternion mounted;
    } cases[] = {
        {"flat", Ogre::Quaternion::IDENTITY},
        {"upright", Ogre::Quaternion(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_X)},
        {"leaning", Ogre::Quaternion(Ogre::Degree(30.0f), Ogre::Vector3::UNIT_Z)},
    };
    for (const auto& c : cases)
    {
        Ogre::SceneNode* node = ogre.SceneManager().getRootSceneNode()->createChildSceneNode();
        node->setOrientation(c.mounted);
        TurningRing ring;
        ring.SetSymbolCount(6);
        ring.Attach(node, 0.0f);
        ring.StartTurn(1);
        int frames = 0;
        while (!ring.Advance(1.0f, 0.3f))
            ++frames;
        EXPECT_EQ(frames, 3) << c.name << ": a step of a second in frames of 0.3 s, the last clipped";
        const Ogre::Quaternion turned = node->getOrientation();
        ring.Snap(1.0f);
        EXPECT_TRUE(SameTurn(node->getOrientation(), turned)) << c.name;
        EXPECT_TRUE(
            SameTurn(turned, c.mounted * Ogre::Quaternion(Ogre::Degree(60.0f), Ogre::Vector3::UNIT_Y)))
            << c.name;
        ogre.SceneManager().destroySceneNode(node);
    }
}
