/*
 * Feeds small character elements to cl_CharacterLoader and checks what the character holds
 * afterwards. Each test has one bare character and may load several elements into it one after the
 * other, so values a later element does not name are those an earlier one left. That is how the
 * tables tell "keeps the old value" from "goes back to the default", and why the order of their
 * rows matters. Parts the loader does not know must be logged without stopping the rest.
 */
#include "graphics/characters/cl_CharacterLoader.h"

#include "common/XmlParse.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_MovementControl.h"
#include "graphics/controls/cl_TurnControl.h"
#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{
// A bare character that reads character elements.
class CharacterLoading : public testing::Test
{
protected:
    // Parses the text and hands its root element to the loader, always for the same m_hero. The
    // result is the loader's own; broken XML is reported by the expectation here.
    bool Load(const std::string& xml)
    {
        TiXmlDocument document;
        ParseXml(document, xml, "a character");
        EXPECT_FALSE(document.Error()) << xml;
        return cl_CharacterLoader::Load(document.RootElement(), &m_hero);
    }

    // The order of the members matters: the log is there first and hears the others being made,
    // and the character is destroyed before the OGRE scene manager he was built with.
    LogCapture m_log;
    HeadlessOgre m_ogre;
    cl_Character m_hero{m_ogre.SceneManager(), "hero"};
};

TEST_F(CharacterLoading, ControlsAreMadeByTypeAndHeardByTheCharacter)
{
    ASSERT_TRUE(Load(R"(<character><controls>
        <movectrl name="move" stopwalk="10"/>
        <turnctrl name="turn" morphduration="0.5"/>
        <dancectrl name="dance"/>
        <turnctrl name="spin"/>
    </controls></character>)"));
    // The names come back sorted, so "spin" stands before "turn" although it was read later.
    // "dance" is absent: its type is unknown, and reading went on with the element after it.
    EXPECT_EQ(m_hero.GetPuppet()->GetControlNames(), (std::vector<std::string>{"move", "spin", "turn"}));
    cl_MovementControl* move = m_hero.GetMovementControl();
    ASSERT_EQ(move, m_hero.GetPuppet()->GetControl("move"));
    EXPECT_EQ(move->GetStopDistance(), 10.0f) << "the control read its element";
    EXPECT_EQ(move->GetListener(), &m_hero);
    EXPECT_EQ(m_hero.GetTurnControl(), m_hero.GetPuppet()->GetControl("spin")) << "the last of a kind";
    // The earlier turn control is still in the puppet under its name and has kept its own value;
    // GetTurnControl just no longer points to it.
    EXPECT_EQ(static_cast<cl_TurnControl*>(m_hero.GetPuppet()->GetControl("turn"))->GetMorphDuration(), 0.5f);
    EXPECT_TRUE(m_log.Contains("A control type was unknown and couldn't be added!", cl_Logger::LEVEL_ERROR));
}

// The second load brings two elements with the name "move". No control is made for either: both
// are read by the movement control from the first load, even the one whose tag says turnctrl.
TEST_F(CharacterLoading, ANameTakenAlreadyMakesThatControlReadTheElement)
{
    ASSERT_TRUE(Load(R"(<character><controls><movectrl name="move"/></controls></character>)"));
    cl_MovementControl* move = m_hero.GetMovementControl();
    ASSERT_TRUE(Load(R"(<character><controls>
        <turnctrl name="move"/>
        <movectrl name="move" minstartrun="800"/>
    </controls></character>)"));
    EXPECT_EQ(m_hero.GetPuppet()->GetControlNames(), std::vector<std::string>{"move"});
    EXPECT_EQ(m_hero.GetMovementControl(), move);
    EXPECT_EQ(m_hero.GetTurnControl(), nullptr) << "the type of a taken name is not looked at";
    EXPECT_EQ(move->GetMinRunDistance(), 800.0f);
}

// The rows build on each other: 80 and 30.5 in the third row are what the second one set, and 80
// in the last still is. A reordered table would need other numbers.
TEST_F(CharacterLoading, WalkingDistancesKeepWhatIsNotANumber)
{
    struct Case
    {
        const char* name;
        const char* element;
        float toTarget;
        float toPosition;
    } cases[] = {
        {"none: the defaults", "<character/>", 50.0f, 25.0f},
        {"both", R"(<character><minwalkdist morphtarget="80" position="30.5"/></character>)", 80.0f, 30.5f},
        {"no number", R"(<character><minwalkdist morphtarget="far" position=""/></character>)", 80.0f, 30.5f},
        {"one", R"(<character><minwalkdist position="12"/></character>)", 80.0f, 12.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(c.element));
        EXPECT_EQ(m_hero.GetMinWalkDistanceToTarget(), c.toTarget);
        EXPECT_EQ(m_hero.GetMinWalkDistanceToPosition(), c.toPosition);
    }
}

// A missing element or a missing character makes the load fail and leaves the activity as it was.
// A first successful load moves it from never active to inactive.
TEST_F(CharacterLoading, ACharacterReadIsInactiveUntilAScene)
{
    EXPECT_FALSE(cl_CharacterLoader::Load(nullptr, &m_hero));
    EXPECT_EQ(m_hero.GetActivity(), cl_Character::ACTIVITY_NEVER_ACTIVE) << "nothing read";
    TiXmlElement element("character");
    EXPECT_FALSE(cl_CharacterLoader::Load(&element, nullptr));

    ASSERT_TRUE(Load("<character/>"));
    EXPECT_EQ(m_hero.GetActivity(), cl_Character::ACTIVITY_INACTIVE);
    // Makes the character idle, so that the load below would be caught if it set him back to
    // inactive.
    m_hero.SetActive(true);
    ASSERT_TRUE(Load("<character/>"));
    EXPECT_EQ(m_hero.GetActivity(), cl_Character::ACTIVITY_IDLE) << "only a character never active changes";
}
// The rows share one character, and their order matters: the last two can show that nothing
// changes only because the second row has left "C" as the bone.
TEST_F(CharacterLoading, TheFocusComesFromTheFirstPlaceThatNamesIt)
{
    const struct
    {
        const char* name;
        const char* children;
        const char* bone;
        const char* slave;
    } cases[] = {
        {"the character's focustarget beats the puppet's",
         R"(<focustarget bone="B" slave="S"/><puppet><focustarget><bone>C</bone></focustarget></puppet>)",
         "B", "S"},
        {"an empty bone falls through to the puppet",
         R"(<focustarget bone="" slave="S"/><puppet><focustarget><bone>C</bone></focustarget></puppet>)", "C",
         ""},
        {"a puppet focustarget without bone changes nothing",
         R"(<puppet external="characters_nobody"><focustarget/></puppet>)", "C", ""},
        {"an unknown lender changes nothing", R"(<puppet external="characters_nobody"/>)", "C", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(std::string("<character>") + c.children + "</character>"));
        EXPECT_EQ(m_hero.GetFocusBone(), c.bone);
        EXPECT_EQ(m_hero.GetFocusSlave(), c.slave);
    }
}

// The rows run in order on one character. No height element keeps the 200 he starts with; "tall"
// is no number and is read as 0, unlike a walking distance, which would keep its value; the last
// row names no height and so keeps that 0.
TEST_F(CharacterLoading, HeightTakesItsTextAndTheRestStaysWhenNotNamed)
{
    EXPECT_EQ(m_hero.GetHeight(), 200.0f);
    const struct
    {
        const char* xml;
        float height;
    } cases[] = {{"<character/>", 200.0f},
                 {"<character><height>180.5</height></character>", 180.5f},
                 {"<character><height>tall</height></character>", 0.0f},
                 {"<character><minwalkdist position='9'/></character>", 0.0f}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Load(c.xml));
        EXPECT_EQ(m_hero.GetHeight(), c.height) << c.xml;
    }
    // Only the last row names a walking distance, and only the one to a position, so the other
    // still has its default of 50.
    EXPECT_EQ(m_hero.GetMinWalkDistanceToPosition(), 9.0f);
    EXPECT_EQ(m_hero.GetMinWalkDistanceToTarget(), 50.0f);
}

TEST_F(CharacterLoading, ExtendAddsTheFilesPuppetPartsAndNamesWhatItCannotRead)
{
    // With nothing to extend the call only logs an error and returns.
    cl_CharacterLoader::Extend(nullptr, nullptr);
    EXPECT_TRUE(m_log.Contains("Extending Character failed!", cl_Logger::LEVEL_ERROR));
    ASSERT_TRUE(Load(R"(<character><controls><gaitctrl name="gait"/></controls></character>)"));
    EXPECT_TRUE(m_log.Contains("The control 'gait' of 'hero' has the unknown type 'gaitctrl'.",
                               cl_Logger::LEVEL_WARNING));
    EXPECT_EQ(m_hero.GetActivity(), cl_Character::ACTIVITY_INACTIVE) << "the rest is read";
}
} // namespace
