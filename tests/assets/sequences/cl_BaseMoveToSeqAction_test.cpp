/*
 * Checks the sequence actions that walk a character to a target or place an object there directly.
 * A test builds an action from XML in an ActionProbe, starts it and compares the probe's trace,
 * the log and the positions in the scene. The cases of one test share a single world, so what one
 * case does to the hero or the keeper is where the next begins. A target that cannot be resolved
 * may be logged, but the action still has to finish, or it would hold up its sequence.
 */
#include "assets/sequences/cl_BaseMoveToSeqAction.h"

#include "common/cl_Logger.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/characters/cl_SceneItem.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "support/ActionProbe.h"
#include "support/ActionWorld.h"

#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
class Walks : public testing::Test
{
protected:
    // The derived position is the one in the world, with the parent nodes included, and Ogre
    // brings it up to date when asked, so no frame has to be rendered first.
    float HeroX() const { return m_actions.Hero().GetSceneNode()->_getDerivedPosition().x; }

    ActionWorld m_actions;
    // Refers to the log inside m_actions, so it has to be declared after it.
    LogCapture& m_log = m_actions.world.assets.log;
};
} // namespace

TEST_F(Walks, OpIsTheScenesPositionOfTheWalkerAndOtherNamesAreNodes)
{
    const ActionProbe walk("<action type='MoveToPositionAction'/>");
    // The cast is not checked at run time; it relies on MoveToPositionAction being one of the
    // walking actions. The probe owns the action and has to outlive the reference, and it is not
    // started, as only the name lookup is of interest.
    const auto& action = static_cast<const cl_BaseMoveToSeqAction&>(walk.Action());
    // Only the bare "op" is special. "op_characters_hero" merely begins with it and is looked up
    // as a node of that name, and an unknown name gives null, shown here as an empty string.
    const struct
    {
        const char* name;
        const char* node;
    } cases[] = {
        {"op", "positions_start"}, // where the hero stands
        {"positions_door", "positions_door"},
        {"op_characters_hero", "op_characters_hero"},
        {"nowhere", ""},
    };
    for (const auto& c : cases)
    {
        const Ogre::SceneNode* node = action.FindTargetNode(c.name);
        EXPECT_EQ(node ? node->getName() : std::string(), c.node) << c.name;
    }
}

// The test bodies have no walking controls and stand on no navigation mesh: every walk of theirs fails, is
// logged and finishes the action.
TEST_F(Walks, AWalkEndsWhereItAimedAndAFailedOneIsLoggedAndFinishes)
{
    const struct
    {
        const char* xml;
        const char* trace;
        // The hero starts at 0 and stays there in these cases, so a failed walk must not move him
        // part of the way.
        float x;            // of the hero afterwards
        const char* errors; // the lines, in order, joined by '|'; empty: none
    } cases[] = {
        {"<action type='MoveToPositionAction' locationref='positions_door'/>", "SD", 0.0f,
         "MoveToPositionAction '' failed to make the avatar go to 'positions_door'!"},
        {"<action type='MoveToPositionAction' locationref='op'/>", "SD", 0.0f,
         "MoveToPositionAction '' failed to make the avatar go to 'op'!"},
        {"<action type='MoveToPositionAction' locationref='nowhere'/>", "D", 0.0f,
         "BaseMoveToAction couldn't find the target 'nowhere'!"},
        {"<action type='MoveToPositionAction' movingcharacter='ghost' locationref='nowhere'/>", "D", 0.0f,
         "BaseMoveToAction couldn't retrieve the character!|BaseMoveToAction couldn't find the target "
         "'nowhere'!"},
        {"<action type='MoveToAction' id='m' itemref='items_ghost'/>", "D", 0.0f,
         "MoveToAction 'm' failed to make the avatar go to 'items_ghost'!"},
        {"<action type='MoveToCharacterAction' id='m' characterref='ghost'/>", "D", 0.0f,
         "MoveToCharacterAction 'm' failed to make the avatar go to 'ghost'!"},
        {"<action type='MoveToAnimoAction' id='m' movingchar='ghost' animationname='sit'/>", "D", 0.0f,
         "MoveToAnimo 'm' failed to move to origin of 'sit'!"},
    };
    for (const auto& c : cases)
    {
        // The log is shared by the cases, and an error left from an earlier one could satisfy the
        // search below.
        m_log.Clear();
        ActionProbe walk(c.xml);
        walk.Start();
        // The trace ends in "D" in these cases, since a failed walk still finishes the action.
        // Where the target or the character cannot be found, no "S" comes before it.
        EXPECT_EQ(walk.trace, c.trace) << c.xml;
        EXPECT_FLOAT_EQ(HeroX(), c.x) << c.xml;
        std::string errors;
        for (const LogCapture::Line& line : m_log.Lines())
        {
            // The level is tested as a bit, not for equality.
            if (line.level & cl_Logger::LEVEL_ERROR)
                errors += (errors.empty() ? "" : "|") + line.text;
        }
        std::string expected = c.errors;
        size_t found = 0;
        // Takes the expected text apart at '|' and looks for one part after the other. In "A|B",
        // "B" is searched from where "A" was found, which checks the order. Behind the last '|'
        // find gives npos, min turns that into the length, and the loop ends. Once a part is
        // missing, the parts behind it fail as well.
        for (size_t start = 0; start < expected.size();)
        {
            const size_t end = std::min(expected.find('|', start), expected.size());
            const std::string part = expected.substr(start, end - start);
            found = errors.find(part, found);
            EXPECT_NE(found, std::string::npos) << c.xml << ": " << part << " in " << errors;
            start = end + 1;
        }
        // Needed on its own because the loop above does not run for an empty expectation and would
        // let unexpected errors pass.
        if (expected.empty())
        {
            EXPECT_EQ(errors, "") << c.xml;
        }
    }
}

TEST_F(Walks, AnItemIsExaminedFromItsOwnDistanceElseFromTheWalkers)
{
    // The item's own distance goes first, and a negative one means that it has none. Then the
    // walker's counts, and if that is 0 the reach is 280. So -1 with 90 gives 90, and -1 with 0
    // gives 280.
    const struct
    {
        int itemDistance;
        float heroDistance;
        float reach;
    } cases[] = {
        {120, 0.0f, 120.0f},
        {-1, 0.0f, 280.0f}, // the data gave none
        {-1, 90.0f, 90.0f},
    };
    cl_ItemManager& items = m_actions.world.items;
    auto box = std::make_unique<cl_SceneItem>(m_actions.world.SceneManager(), "items_box");
    // Taken before the move, which leaves "box" empty; from then on the item manager owns the
    // item.
    cl_SceneItem& item = *box;
    items.AddSceneItem(std::move(box));
    item.SetLocation("positions_door");
    for (const auto& c : cases)
    {
        item.SetExamineDistance(c.itemDistance);
        m_actions.Hero().SetExamineDistance(c.heroDistance);
        ActionProbe walk("<action type='MoveToAction' itemref='items_box'/>");
        walk.Start();
        // The reach is set when the walk is started, so it can be checked even though the walk
        // itself fails here.
        EXPECT_FLOAT_EQ(m_actions.Hero().GetReachDistance(), c.reach) << c.itemDistance;
    }
}

TEST_F(Walks, PlacingAtAnAnimationsStartNeedsAnObjectButNoPuppet)
{
    // A character without a puppet has nothing to animate, but it still counts as an object that
    // can be placed.
    m_actions.world.characters.AddCharacter(
        std::make_unique<cl_Character>(m_actions.world.SceneManager(), nullptr, "characters_ghost"));
    const struct
    {
        const char* charref;
        size_t errors;
    } cases[] = {
        {"characters_keeper", 0},
        {"characters_ghost", 0}, // without a puppet
        {"nobody", 1},
    };
    for (const auto& c : cases)
    {
        m_log.Clear();
        ActionProbe place(std::string("<action type='PlaceAtAnimoAction' charref='") + c.charref + "'/>");
        place.Start();
        // The trace is the same whether or not the object exists; only the logged error tells the
        // cases apart.
        EXPECT_EQ(place.trace, "SD") << c.charref;
        EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), c.errors) << c.charref;
    }
}

// Nothing sets an interaction target on the probe's sequence. That is no error: the action warns,
// does not walk and finishes.
TEST_F(Walks, AWalkWithoutInteractionTargetOnlyWarns)
{
    ActionProbe walk("<action type='MoveToInteractionTargetAction'/>");
    walk.Start();
    EXPECT_EQ(walk.trace, "SD");
    EXPECT_TRUE(
        m_log.Contains("MoveToInteractionTargetAction does nothing because no InteractionTarget is set!",
                       cl_Logger::LEVEL_WARNING));
}

TEST_F(Walks, PlacingPutsCharactersAndItemsInAndOutOfTheScene)
{
    cl_Character& keeper = m_actions.Keeper();
    // The order of the cases matters. "void" takes the keeper out of the scene and puts him at 0,
    // and "avatar" brings him back at 30. "nowhere" cannot be resolved and takes him out again,
    // but leaves him at the 30 of the case before.
    const struct
    {
        const char* helper;
        bool active;
        float x;
        const char* error;
    } cases[] = {
        {"positions_door", true, 100.0f, ""},
        {"void", false, 0.0f, ""},
        {"avatar", true, 30.0f, ""},
        {"nowhere", false, 30.0f,
         "PlaceAction 'p' failed to place 'characters_keeper' at 'nowhere' because "
         "'nowhere' could not be resolved!"},
    };
    // Moves the hero away from his start at 0 for the "avatar" case, whose place depends on him.
    // Otherwise that position could not be told from the 0 of "void".
    m_actions.Hero().SetLocation("op_characters_hero");
    for (const auto& c : cases)
    {
        m_log.Clear();
        ActionProbe place(
            std::string("<action type='PlaceAction' id='p' objref='characters_keeper' poshelper='") +
            c.helper + "'/>");
        place.Start();
        EXPECT_EQ(place.trace, "SD") << c.helper;
        EXPECT_EQ(keeper.GetPuppet()->IsActive(), c.active) << c.helper;
        EXPECT_FLOAT_EQ(keeper.GetSceneNode()->_getDerivedPosition().x, c.x) << c.helper;
        // Checked only where an error is expected; the other cases are judged by the keeper's
        // position and whether his puppet is active.
        if (*c.error)
        {
            EXPECT_TRUE(m_log.Contains(c.error, cl_Logger::LEVEL_ERROR)) << c.helper;
        }
    }

    m_log.Clear();
    // Here the place is known and the object is not, the reverse of the "nowhere" case. It is
    // logged exactly once.
    ActionProbe nothing("<action type='PlaceAction' id='p' objref='ghost' poshelper='positions_door'/>");
    nothing.Start();
    EXPECT_EQ(nothing.trace, "SD") << "an unknown object does not hold the sequence";
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 1u);
}
