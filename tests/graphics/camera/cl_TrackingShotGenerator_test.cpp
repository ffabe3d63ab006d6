#include "graphics/camera/cl_TrackingShotGenerator.h"

#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "support/BackdropWorld.h"
#include "support/PuppetXml.h"
#include "support/TestFigure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class TrackingShotGenerator : public testing::Test
{
protected:
    cl_TrackingShotGenerator& Tracking(const std::unique_ptr<cl_ShotGenerator>& generator)
    {
        return dynamic_cast<cl_TrackingShotGenerator&>(*generator);
    }

    // The avatar as the test figure, whose "hand" stands 2 above its node, with its focus on that hand.
    cl_Character& FigureAvatar(const Ogre::Vector3& position)
    {
        MakeTestFigure();
        m_world.AddAvatar(position);
        cl_Character& hero = *m_world.characters.GetCharacter("hero");
        ReadPuppetXml(*hero.GetPuppet(),
                      R"(<puppet><submeshes><submesh meshfile="figure_body.mesh"/></submeshes></puppet>)");
        hero.SetFocus("hand", "");
        return hero;
    }

    BackdropWorld m_world;
};
} // namespace

TEST_F(TrackingShotGenerator, FollowsItsObjectOutsideTheDeadZone)
{
    m_world.AddAvatar(Ogre::Vector3(5, 0, 0));
    const std::unique_ptr<cl_ShotGenerator> generator =
        m_world.Generator(R"(<shotactivator type="mixed" name="follow" tolerance="2"/>)");
    // 5 away from the focus point at the origin: it moves up to 2 short of the avatar.
    EXPECT_TRUE(Tracking(generator).GetFocusPosition().positionEquals(Ogre::Vector3(3, 0, 0)));
    // 1.5 away: inside the dead zone.
    m_world.MoveAvatar(Ogre::Vector3(4.5f, 0, 0));
    EXPECT_TRUE(Tracking(generator).GetFocusPosition().positionEquals(Ogre::Vector3(3, 0, 0)));
    m_world.MoveAvatar(Ogre::Vector3(3, 0, -4));
    EXPECT_TRUE(Tracking(generator).GetFocusPosition().positionEquals(Ogre::Vector3(3, 0, -2)));
}

TEST_F(TrackingShotGenerator, FollowsANamedObject)
{
    m_world.AddAvatar(Ogre::Vector3(5, 6, 7));
    const std::unique_ptr<cl_ShotGenerator> generator =
        m_world.Generator(R"(<shotactivator type="multi" name="follow" objectname="hero"/>)");
    EXPECT_EQ(Tracking(generator).GetFocusPosition(), Ogre::Vector3(5, 6, 7));
}

TEST_F(TrackingShotGenerator, WithoutItsObjectFocusesTheOrigin)
{
    const std::unique_ptr<cl_ShotGenerator> generator =
        m_world.Generator(R"(<shotactivator type="rectangle" name="follow"/>)");
    EXPECT_EQ(Tracking(generator).GetFocusPosition(), Ogre::Vector3::ZERO);
}

TEST_F(TrackingShotGenerator, FollowsThePointItsTargetNames)
{
    FigureAvatar(Ogre::Vector3(5, 0, 0));
    const struct
    {
        const char* target;
        Ogre::Vector3 focus;
    } cases[] = {
        {"sceneNode", {8, 0, 0}},
        // The focus node is put on the hand where the figure stands now, not where it stood.
        {"focusNode", {8, 2, 0}},
        {"hand", {8, 2, 0}},
    };
    m_world.MoveAvatar(Ogre::Vector3(8, 0, 0));
    for (const auto& c : cases)
    {
        const std::unique_ptr<cl_ShotGenerator> generator = m_world.Generator(
            std::string(R"(<shotactivator type="mixed" name="follow" targetname=")") + c.target + "\"/>");
        EXPECT_TRUE(Tracking(generator).GetFocusPosition().positionEquals(c.focus, 1e-4f)) << c.target;
    }
}

TEST_F(TrackingShotGenerator, TheRectangleFollowsTheFocusNodeWhateverItsTargetSays)
{
    FigureAvatar(Ogre::Vector3(5, 0, 0));
    const std::unique_ptr<cl_ShotGenerator> generator =
        m_world.Generator(R"(<shotactivator type="rectangle" name="r" targetname="sceneNode"/>)");
    EXPECT_TRUE(Tracking(generator).GetFocusPosition().positionEquals(Ogre::Vector3(5, 2, 0), 1e-4f));
}

TEST_F(TrackingShotGenerator, AnInactiveObjectKeepsTheFocusWhereItWas)
{
    cl_Character& hero = FigureAvatar(Ogre::Vector3(5, 0, 0));
    const std::unique_ptr<cl_ShotGenerator> generator =
        m_world.Generator(R"(<shotactivator type="mixed" name="follow" targetname="hand"/>)");
    EXPECT_TRUE(Tracking(generator).GetFocusPosition().positionEquals(Ogre::Vector3(5, 2, 0), 1e-4f));
    hero.SetActive(false);
    m_world.MoveAvatar(Ogre::Vector3(50, 0, 0));
    EXPECT_TRUE(Tracking(generator).GetFocusPosition().positionEquals(Ogre::Vector3(5, 2, 0), 1e-4f));
    hero.SetActive(true);
    EXPECT_TRUE(Tracking(generator).GetFocusPosition().positionEquals(Ogre::Vector3(50, 2, 0), 1e-4f));
}

TEST_F(TrackingShotGenerator, ANegativeToleranceIsLoggedAndKeepsNoDeadZone)
{
    m_world.AddAvatar(Ogre::Vector3::ZERO);
    const std::unique_ptr<cl_ShotGenerator> generator =
        m_world.Generator(R"(<shotactivator type="mixed" name="follow" tolerance="-2"/>)");
    EXPECT_TRUE(m_world.log.Contains("The shot generator 'follow' cannot keep a dead zone of -2.000000"));
    // The avatar right on the focus point, then moving away: the focus point stays on it.
    EXPECT_EQ(Tracking(generator).GetFocusPosition(), Ogre::Vector3::ZERO);
    m_world.MoveAvatar(Ogre::Vector3(5, 0, 0));
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_TRUE(Tracking(generator).GetFocusPosition().positionEquals(Ogre::Vector3(5, 0, 0))) << frame;
}

TEST_F(TrackingShotGenerator, ABoneItsObjectLacksIsReportedOnce)
{
    FigureAvatar(Ogre::Vector3(5, 0, 0));
    const std::unique_ptr<cl_ShotGenerator> generator =
        m_world.Generator(R"(<shotactivator type="mixed" name="follow" targetname="foot"/>)");
    for (int frame = 0; frame < 2; ++frame)
        Tracking(generator).GetFocusPosition();
    const std::vector<LogCapture::Line>& lines = m_world.log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const LogCapture::Line& line)
                            {
                                return line.level == cl_Logger::LEVEL_WARNING &&
                                       line.text.find("The shot generator 'follow' tracks the bone 'foot', "
                                                      "which 'hero' lacks") != std::string::npos;
                            }),
              1);
}
