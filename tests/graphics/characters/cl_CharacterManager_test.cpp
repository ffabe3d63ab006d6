/*
 * Drives cl_CharacterManager through a character's life: its element is kept while parsing, the
 * character is built from it on demand, put into the loaded scene, taken out, saved and unloaded
 * by group. The fixture sets up a headless OGRE scene, the demo's assets and a script host, so
 * commands can come from Lua as in the game. Several tests are about lifetime: characters that
 * share one puppet, controls that report to a character already gone, and pointers that must not
 * outlive a group. State is checked on the characters themselves, failures by the text in the log.
 */
#include "graphics/characters/cl_CharacterManager.h"

#include "assets/cl_ItemAsset.h"
#include "assets/cl_SceneAsset.h"
#include "common/StringHelpers.h"
#include "common/cl_Command.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_MovementControl.h"
#include "graphics/controls/cl_TurnControl.h"
#include "graphics/navigation/cl_Navmesh.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "support/AssetWorld.h"
#include "support/HeadlessOgre.h"
#include "support/SceneDefinition.h"
#include "support/TestFigure.h"
#include "support/TriangleMesh.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const HERO_XML = R"(<character assetref="characters_hero"><puppet><submeshes>
    <submesh meshfile="figure_body.mesh" name="body"/></submeshes></puppet></character>)";
const char* const KEEPER_XML = R"(<character assetref="characters_keeper"><puppet><submeshes>
    <submesh meshfile="figure_head.mesh" name="head"/></submeshes></puppet></character>)";

// Only the nodes and the scene a test asks for exist here: no scene is loaded until LoadScene is
// called, and several tests rely on that.
class CharacterManagerTest : public testing::Test
{
protected:
    // The new game's state is read after the chapter it belongs to. The manager has its scene
    // manager before any test builds a character, since without one the build is refused.
    CharacterManagerTest()
    {
        MakeTestFigure();
        m_world.LoadChapter(DemoChapterFolder());
        m_world.LoadGameState(DemoNewGameState());
        m_characters.Init(&Scene());
        // The tests load no full scene, so they make the two nodes themselves: the parent that
        // placed characters hang under, and a mark to place them at. "_game" sits at the origin,
        // so the mark's world position is (10, 0, 5) too.
        m_game = Scene().getRootSceneNode()->createChildSceneNode("_game");
        m_game->createChildSceneNode("positions_start", Ogre::Vector3(10, 0, 5));
    }
    Ogre::SceneManager& Scene() const { return m_ogre.SceneManager(); }
    // The document dies when this returns, while characters are built from the element later, so
    // the manager has to hold an element of its own. The group decides what UnloadGroup takes
    // away.
    void Parse(const char* xml, const std::string& group)
    {
        TiXmlDocument document;
        document.Parse(xml);
        m_characters.ParseElement(document.RootElement(), group, false);
    }
    // Throws std::bad_cast if the asset is of another kind, which fails the test at once.
    cl_ItemAsset& Asset(const std::string& id) { return dynamic_cast<cl_ItemAsset&>(m_world.Asset(id)); }
    // Makes a scene the loaded one without the steps of a scene switch, so no character is placed
    // or moved by it.
    void LoadScene() { m_scenes.SetLoadedScene(MakeScene("scenes_tower")); }

    // Members are destroyed from the last to the first: the characters go while the scene manager
    // their nodes belong to, and the script they were given, still exist.
    HeadlessOgre m_ogre;
    AssetWorld m_world;
    cl_SceneManager m_scenes{m_world.script};
    cl_CharacterManager m_characters{m_world.script};
    // Owned by the scene manager, never deleted here.
    Ogre::SceneNode* m_game;
};

TEST_F(CharacterManagerTest, BuiltCharactersHaveTheirControlsAndWalkOnTheNavmeshTheyAreGiven)
{
    // The two definitions differ on purpose: the hero has controls and no meshes, the keeper a
    // mesh and no controls. The navmesh must reach both.
    Parse(R"(<character assetref="characters_hero"><controls><movectrl name="move"/><turnctrl name="turn"/>
        </controls></character>)",
          "CHAPTERDATA");
    Parse(KEEPER_XML, "CHAPTERDATA");
    m_characters.LoadChapterCharacters();
    cl_Character* hero = m_characters.GetCharacter("characters_hero");
    cl_Character* keeper = m_characters.GetCharacter("characters_keeper");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(hero->GetMovementControl(), hero->GetPuppet()->GetControl("move"));
    EXPECT_EQ(hero->GetActivity(), cl_Character::ACTIVITY_INACTIVE) << "read, in no scene yet";

    // A local that dies before the characters do, so it has to be taken from them again with the
    // null pointer below.
    cl_Navmesh navmesh;
    m_characters.SetNavmesh(&navmesh);
    EXPECT_EQ(hero->GetNavmesh(), &navmesh);
    EXPECT_EQ(keeper->GetNavmesh(), &navmesh);
    m_characters.SetNavmesh(nullptr);
    EXPECT_EQ(hero->GetNavmesh(), nullptr);
}

// Parsing only keeps elements, LoadCharacter builds from them, and the two ways of unloading
// differ in whether the element survives.
TEST_F(CharacterManagerTest, BuildsEachCharacterOnceFromItsKeptElement)
{
    Parse(HERO_XML, "CHAPTERDATA");
    Parse(KEEPER_XML, "SPEACHDATA");
    Parse("<character/>", "CHAPTERDATA");
    EXPECT_EQ(m_characters.GetCharacter("characters_hero"), nullptr) << "nothing is built while parsing";

    cl_Character* hero = m_characters.LoadCharacter("characters_hero");
    ASSERT_NE(hero, nullptr);
    // A second load gives back the same object instead of building another one under the same id.
    EXPECT_EQ(m_characters.LoadCharacter("characters_hero"), hero);
    EXPECT_EQ(hero->GetName(), "characters_hero");
    const st_SubMesh body = hero->GetPuppet()->GetSubMesh("body");
    ASSERT_NE(body.entity, nullptr) << "its puppet read the element's puppet";
    EXPECT_EQ(body.entity->getQueryFlags(), 2u);
    EXPECT_FALSE(hero->GetPuppet()->IsActive()) << "in no scene yet";
    EXPECT_TRUE(m_world.log.Contains("Loading character 'characters_hero'...",
                                     cl_Logger::LEVEL_INFO | cl_Logger::TOPIC_CHARACTER));

    // Cleared so that the count below covers only the load of the unknown id.
    m_world.log.Clear();
    EXPECT_EQ(m_characters.LoadCharacter("characters_nobody"), nullptr);
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 0u) << "no element, no message";

    // Builds the keeper as well, although his element came with another group: the group matters
    // for unloading, not for building.
    m_characters.LoadChapterCharacters();
    ASSERT_NE(m_characters.GetCharacter("characters_keeper"), nullptr);
    // Takes the built character and his element, so he cannot be built again. UnloadCharacters
    // further down drops built characters only, and the hero can be loaded anew after it.
    m_characters.UnloadGroup("SPEACHDATA");
    EXPECT_EQ(m_characters.GetCharacter("characters_keeper"), nullptr);
    EXPECT_EQ(m_characters.LoadCharacter("characters_keeper"), nullptr) << "its element is forgotten";
    EXPECT_EQ(m_characters.GetCharacter("characters_hero"), hero);

    m_characters.UnloadCharacters();
    EXPECT_EQ(m_characters.GetCharacter("characters_hero"), nullptr);
    EXPECT_NE(m_characters.LoadCharacter("characters_hero"), nullptr) << "the elements stay";
}

TEST_F(CharacterManagerTest, WhatCannotBeBuiltIsLogged)
{
    cl_CharacterManager& characters = m_characters;
    // The attribute's name is misspelt, so the element has no id to be kept under and is dropped
    // while parsing, with a warning that names its row.
    Parse(R"(<character assetrf="characters_hero"/>)", "CHAPTERDATA");
    EXPECT_TRUE(m_world.log.Contains(
        "The element 'character' (row 1) has no assetref; it defines nothing and is passed over.",
        cl_Logger::LEVEL_WARNING));

    // This element has an assetref and is therefore kept; that it is no character element comes
    // out only when it is built.
    Parse(R"(<item assetref="characters_hero"/>)", "CHAPTERDATA");
    EXPECT_EQ(characters.LoadCharacter("characters_hero"), nullptr);
    EXPECT_TRUE(m_world.log.Contains(
        "Couldn't load character from xml - character node including 'assetref' expected.",
        cl_Logger::LEVEL_ERROR));

    // Takes the place of the item element kept under the same id, which is why the build now
    // succeeds.
    Parse(R"(<character assetref="characters_hero"><puppet><submeshes><submesh meshfile="gone.mesh"/>
             </submeshes></puppet></character>)",
          "CHAPTERDATA");
    cl_Character* hero = characters.LoadCharacter("characters_hero");
    ASSERT_NE(hero, nullptr) << "a character whose mesh is missing is built all the same";
    // The submesh is left out entirely; no empty entry stays under its name. The log tells of it
    // twice, once by file and once by the puppet and element that asked for it.
    EXPECT_TRUE(hero->GetPuppet()->GetSubMeshNames().empty());
    EXPECT_TRUE(m_world.log.Contains("The mesh file 'gone.mesh' was not found.", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(m_world.log.Contains("Puppet 'characters_hero', element 'submesh' (row 1): the submesh "
                                     "'subMesh0' of the mesh file 'gone.mesh' is left out.",
                                     cl_Logger::LEVEL_ERROR))
        << "the character whose definition asks for it";

    // Comes last, because from here on nothing can be built.
    characters.Init(nullptr);
    Parse(KEEPER_XML, "CHAPTERDATA");
    EXPECT_EQ(characters.LoadCharacter("characters_keeper"), nullptr);
    EXPECT_TRUE(
        m_world.log.Contains("The character 'characters_keeper' cannot be built before the game's scene "
                             "manager exists.",
                             cl_Logger::LEVEL_ERROR));
}

// Walks through placing in its three situations: without a scene, into a loaded scene, and when he
// is already there. Only the second moves him.
TEST_F(CharacterManagerTest, AddCharacterPutsTheCharacterIntoTheLoadedSceneOnce)
{
    Parse(HERO_XML, "CHAPTERDATA");
    // With no scene loaded he is still built, but not put anywhere.
    m_characters.AddCharacter("characters_hero", "positions_start");
    cl_Character* hero = m_characters.GetCharacter("characters_hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->GetPuppet()->IsActive()) << "no scene is loaded";

    LoadScene();
    // Set to something else first, so that "scenes_tower" below can have been written only by
    // AddCharacter.
    Asset("characters_hero").SetCurrentScene("none");
    m_characters.AddCharacter("characters_hero", "positions_start");
    EXPECT_TRUE(hero->GetPuppet()->IsActive());
    EXPECT_EQ(hero->GetSceneNode()->getParent(), m_game);
    EXPECT_EQ(hero->GetSceneNode()->_getDerivedPosition(), Ogre::Vector3(10, 0, 5));
    EXPECT_EQ(Asset("characters_hero").GetCurrentScene(), "scenes_tower") << "the scene it was put into";

    // Moves him off the mark by hand. If the next call placed him again, he would be back at (10,
    // 0, 5).
    hero->GetSceneNode()->setPosition(1, 2, 3);
    m_characters.AddCharacter("characters_hero", "positions_start");
    EXPECT_EQ(hero->GetSceneNode()->getPosition(), Ogre::Vector3(1, 2, 3)) << "an active character stays";

    m_characters.RemoveFromScene("characters_hero");
    EXPECT_FALSE(hero->GetPuppet()->IsActive());
    EXPECT_EQ(hero->GetSceneNode()->getParent(), nullptr);
    // An id without a character has to be passed over; the call only has to return.
    m_characters.RemoveFromScene("characters_nobody");

    // An unknown location in a loaded scene: the scene's own place for the character (it has none here).
    m_characters.AddCharacter("characters_hero", "positions_nowhere");
    EXPECT_TRUE(hero->GetPuppet()->IsActive());
}

TEST_F(CharacterManagerTest, TakenOutOfTheSceneWhileHeTurnsOnHisOwnTheTurnEndsBeforeHeIsMoved)
{
    // A turn no one waits for, as after a walk to a scene's exit: leaving the scene ends it, and taking him
    // out is no placement during an action.
    Parse(R"(<character assetref="characters_hero"><controls><turnctrl name="turn"/></controls></character>)",
          "CHAPTERDATA");
    LoadScene();
    Asset("characters_hero").SetCurrentScene("none");
    m_characters.AddCharacter("characters_hero", "positions_start");
    cl_Character* hero = m_characters.GetCharacter("characters_hero");
    ASSERT_NE(hero, nullptr);
    hero->TurnToDirection(Ogre::Vector3(10, 0, -500), 360.0f, nullptr);
    // Makes sure the turn is really under way; without it the removal below would test nothing.
    ASSERT_EQ(hero->GetActivity(), cl_Character::ACTIVITY_TURNING);

    m_world.log.Clear();
    m_characters.RemoveFromScene("characters_hero");
    // That message is what placing him during an action would log. Its absence shows that the turn
    // was ended before his node was moved.
    EXPECT_FALSE(m_world.log.Contains("External call to SetLocation"));
    EXPECT_EQ(hero->GetActivity(), cl_Character::ACTIVITY_INACTIVE);
    EXPECT_EQ(hero->GetSceneNode()->getParent(), nullptr);
}

TEST_F(CharacterManagerTest, ToggleNavMeshShowsTheNavmeshTheSceneGaveTheCharactersAndTakesItAwayAgain)
{
    // Goes straight to the script's command dispatch and not through Lua text, so that the result,
    // whether a receiver understood the command, can be read.
    const auto toggle = [this]
    {
        cl_Command cmd("ToggleNavMesh");
        return m_world.script.SendCmd("charactermanager", cmd);
    };
    m_world.log.Clear();
    EXPECT_TRUE(toggle()) << "understood, though there is nothing to show";
    LoadScene();
    toggle();
    // One warning for each of the two calls so far. The log is not cleared again, so the same
    // count at the end shows that the later calls warned of nothing.
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 2u) << "no scene, then a scene without navmesh";
    EXPECT_TRUE(m_world.log.Contains("ToggleNavMesh: the characters walk on no navigation mesh to show.",
                                     cl_Logger::LEVEL_WARNING));

    // A single flat triangle at height 0. Its corners are ordered so that the normal points up:
    // (0, 0, 50) x (50, 0, 0) = (0, 2500, 0).
    CreateTriangleMesh("walk", {Ogre::Vector3(0, 0, 0), Ogre::Vector3(0, 0, 50), Ogre::Vector3(50, 0, 0)},
                       {0, 1, 2});
    cl_Scene& scene = *m_scenes.GetLoadedScene();
    // The mesh becomes part of the scene before SetNavmesh refers to it by the same name.
    scene.AddEnvironment("walk", Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_SCALE, Ogre::Quaternion::IDENTITY);
    scene.SetNavmesh("walk");
    toggle();
    // The debug view exists as a named node only while it is shown: the first call makes it under
    // "_game", the second removes it altogether, so its existence is the whole state of the
    // toggle.
    EXPECT_TRUE(Scene().hasSceneNode("navDebugView_SceneNode"));
    EXPECT_EQ(Scene().getSceneNode("navDebugView_SceneNode")->getParent(), m_game);
    toggle();
    EXPECT_FALSE(Scene().hasSceneNode("navDebugView_SceneNode"));
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 2u);
}
// A puppet with "external" is not built but taken from another character, the lender. So the
// lender must be built before the borrower and destroyed after him, and a chain that leads back to
// its start can never be built.
TEST_F(CharacterManagerTest, BorrowersUseTheirLendersPuppetAndGoFirst)
{
    Parse(HERO_XML, "CHAPTERDATA");
    Parse(R"(<character assetref="characters_twin"><puppet external="characters_hero"/></character>)",
          "CHAPTERDATA");
    Parse(R"(<character assetref="characters_orphan"><puppet external="characters_ghost"/></character>)",
          "CHAPTERDATA");
    Parse(R"(<character assetref="characters_a"><puppet external="characters_b"/></character>)",
          "CHAPTERDATA");
    Parse(R"(<character assetref="characters_b"><puppet external="characters_a"/></character>)",
          "CHAPTERDATA");

    // There is no element for the lender, so the build is given up and no half-built character
    // stays behind under the id.
    EXPECT_EQ(m_characters.LoadCharacter("characters_orphan"), nullptr);
    EXPECT_TRUE(m_world.log.Contains("Couldn't retrieve external puppet.", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(m_characters.GetCharacter("characters_orphan"), nullptr);

    // Loading a asks for b first, and b asks for a, which is still being built. The refusal
    // therefore names a as the lender of b; b fails, and a fails with it.
    EXPECT_EQ(m_characters.LoadCharacter("characters_a"), nullptr) << "a cycle is refused";
    EXPECT_TRUE(
        m_world.log.Contains("The external puppet 'characters_a' of 'characters_b' would be its own; it "
                             "is refused.",
                             cl_Logger::LEVEL_ERROR));

    // Only the twin is asked for; the hero comes into being as his lender.
    cl_Character* twin = m_characters.LoadCharacter("characters_twin");
    ASSERT_NE(twin, nullptr);
    cl_Character* hero = m_characters.GetCharacter("characters_hero");
    ASSERT_NE(hero, nullptr) << "the lender is built first";
    EXPECT_EQ(twin->GetPuppet(), hero->GetPuppet());
    // The twin's destructor touches the shared puppet: it must go first (the sanitizer watches).
    m_characters.UnloadCharacter("characters_hero");
    // Unloading the lender took the borrower along, since he would be left with a puppet that is
    // gone.
    EXPECT_EQ(m_characters.GetCharacter("characters_twin"), nullptr);
    // Builds both again, so that UnloadCharacters meets lender and borrower together and has to
    // find the right order by itself.
    m_characters.LoadCharacter("characters_twin");
    m_characters.UnloadCharacters();
}

// Here the borrower goes and the lender stays, the reverse of the test above. What the borrower
// left in the shared puppet, his listeners and his controls, must no longer lead back to him.
TEST_F(CharacterManagerTest, ABorrowerUnloadedWithItsGroupLeavesNoReportOrStateToItInItsLendersBody)
{
    // The hero is in a group of his own, so that unloading the chapter's group takes only the
    // twin.
    Parse(R"(<character assetref="characters_hero"><puppet><submeshes>
        <submesh meshfile="figure_body.mesh" name="body"/></submeshes></puppet>
        <controls><turnctrl name="turn"/></controls></character>)",
          "GAMEDATA");
    // The puppet is shared, and the hero's "turn" is already in it when the twin is read, so the
    // twin uses that control too. "twinidle" is a new name and is added to the hero's puppet.
    Parse(R"(<character assetref="characters_twin"><puppet external="characters_hero"/>
        <controls><turnctrl name="turn"/><idlectrl name="twinidle"/></controls></character>)",
          "CHAPTERDATA");
    cl_Character* twin = m_characters.LoadCharacter("characters_twin");
    ASSERT_NE(twin, nullptr);
    cl_Character* hero = m_characters.GetCharacter("characters_hero");
    ASSERT_NE(hero, nullptr);
    // Has the shared turn control working for the twin at the moment he is unloaded.
    twin->TurnToDirection(Ogre::Vector3(10, 0, -500), 360.0f, nullptr);
    // Fetched through the hero, because the control lives as long as his puppet does; the pointer
    // is used again after the twin is gone.
    cl_PuppetControl* idle = hero->GetPuppet()->GetControl("twinidle");
    ASSERT_NE(idle, nullptr) << "the twin's own control lives in the hero's body";

    // The sanitizer watches: the hero's controls must not tell or ask the unloaded twin.
    m_characters.UnloadGroup("CHAPTERDATA");
    ASSERT_EQ(m_characters.GetCharacter("characters_twin"), nullptr);
    // No listener and the default state: nothing in the control points at the twin any more.
    EXPECT_EQ(idle->GetListener(), nullptr);
    EXPECT_EQ(idle->GetVisualStateName(), "default");
    // Uses the same control once more. It would report to freed memory if the twin were still its
    // listener; instead the hero takes over as listener with his own turn.
    hero->TurnToDirection(Ogre::Vector3(10, 0, 500), 360.0f, nullptr);
    EXPECT_EQ(hero->GetTurnControl()->GetListener(), hero);
}

// Saves twice and loads the first save back, to show that the speaker map and each character's
// values come from the saved text and not from what memory still holds.
TEST_F(CharacterManagerTest, SpeakersAndCharactersLiveInTheSavedGame)
{
    Parse(HERO_XML, "CHAPTERDATA");
    Parse(KEEPER_XML, "CHAPTERDATA");
    m_characters.LoadChapterCharacters();
    cl_Character* hero = m_characters.GetCharacter("characters_hero");
    cl_Character* keeper = m_characters.GetCharacter("characters_keeper");
    ASSERT_TRUE(m_world.script.ExecuteString("sendcmd('charactermanager', 'MapSpeaker', 'narrator', "
                                             "'characters_keeper')"));
    // "narrator" is no character's id, so only the map can lead to the keeper. A speaker without
    // an entry is looked up as a character id, as the next line shows.
    EXPECT_EQ(m_characters.GetCharacterForSpeaker("narrator"), keeper);
    EXPECT_EQ(m_characters.GetCharacterForSpeaker("characters_hero"), hero);
    // An entry wins over the id: from here on the hero's own name as a speaker leads to the
    // keeper.
    m_characters.MapSpeaker("characters_hero", "characters_keeper");
    hero->SetExamineDistance(120.0f);
    hero->SetCustomObjectPosition("positions_start");
    // Has to come before SaveGameState: this call writes the characters and the map into the game
    // state, the next one turns that state into text.
    m_characters.NotifyGameStateSaving(&m_world.gameState);
    const std::string saved = m_world.SaveGameState();
    EXPECT_NE(saved.find(R"(<entry speaker="characters_hero" char="characters_keeper" />)"),
              std::string::npos)
        << saved;
    // Numbers are written with six decimals, so 120 reads 120.000000.
    EXPECT_NE(saved.find(R"(exDist="120.000000")"), std::string::npos) << saved;

    // A speaker mapped to the character of the same id needs no entry, so the mapping is dropped
    // rather than stored.
    m_characters.MapSpeaker("characters_hero", "characters_hero");
    EXPECT_EQ(m_characters.GetCharacterForSpeaker("characters_hero"), hero) << "mapped back to itself";
    // Written into the same game state as before. The entry of the first save has to vanish, which
    // it would not if new entries were only added to the old ones.
    m_characters.NotifyGameStateSaving(&m_world.gameState);
    const std::string again = m_world.SaveGameState();
    EXPECT_EQ(again.find(R"(speaker="characters_hero")"), std::string::npos) << "the map is written afresh";

    // Changes the values, so that what is found after loading can only come from the save.
    hero->SetExamineDistance(-1.0f);
    hero->SetCustomObjectPosition("");
    // The state is loaded into characters that are already built, so the hero pointer stays good
    // and his values change in place.
    ASSERT_TRUE(m_world.LoadGameState(saved));
    EXPECT_EQ(m_characters.GetCharacterForSpeaker("characters_hero"), keeper);
    EXPECT_EQ(m_characters.GetCharacterForSpeaker("narrator"), keeper);
    EXPECT_EQ(hero->GetExamineDistance(), 120.0f);
    EXPECT_EQ(hero->GetLocationName(), "positions_start");
}

// A character's state is saved in an element named by his id; an id no element can be named by would make
// the whole save unreadable, and one that names the speaker map would have his state replaced by the map,
// so that character alone is left out.
TEST_F(CharacterManagerTest, ACharacterWhoseIdNamesNoElementOfHisOwnLeavesTheSaveReadable)
{
    // An XML name may hold no blank and may not begin with a digit, which rules out the first two
    // ids. The third is a proper name but is already used for the map's element.
    const struct
    {
        const char* id;
        const char* message;
    } cases[] = {
        {"old keeper", "The character 'old keeper' is not saved: its id is no XML name."},
        {"2nd_guard", "The character '2nd_guard' is not saved: its id is no XML name."},
        {"speakermap", "The character 'speakermap' is not saved: its id names the speaker map."},
    };
    Parse(HERO_XML, "CHAPTERDATA");
    for (const auto& c : cases)
        Parse(Format(R"(<character assetref="%s"/>)", c.id).c_str(), "CHAPTERDATA");
    m_characters.LoadChapterCharacters();
    ASSERT_NE(m_characters.GetCharacter("old keeper"), nullptr);
    // The hero gets a value of his own, to show that he is still saved next to the three who are
    // left out.
    m_characters.GetCharacter("characters_hero")->SetExamineDistance(120.0f);
    m_characters.MapSpeaker("narrator", "characters_hero");
    m_characters.NotifyGameStateSaving(&m_world.gameState);
    const std::string saved = m_world.SaveGameState();

    TiXmlDocument document;
    // Parses the saved text again: one bad element name would make the whole document an error.
    document.Parse(saved.c_str());
    EXPECT_FALSE(document.Error()) << document.ErrorDesc() << "\n" << saved;
    for (const auto& c : cases)
        EXPECT_TRUE(m_world.log.Contains(c.message, cl_Logger::LEVEL_ERROR)) << c.message;
    // Overwritten before loading, so that the 120 below must have been read from the save.
    m_characters.GetCharacter("characters_hero")->SetExamineDistance(-1.0f);
    ASSERT_TRUE(m_world.LoadGameState(saved));
    EXPECT_EQ(m_characters.GetCharacter("characters_hero")->GetExamineDistance(), 120.0f);
    EXPECT_EQ(m_characters.GetCharacterForSpeaker("narrator"), m_characters.GetCharacter("characters_hero"));
    // Loading finds an element named like this character, but it is the speaker map; reading it as
    // his state would give him a transform he never had.
    EXPECT_FALSE(m_characters.GetCharacter("speakermap")->HasStoredTransform())
        << "the speaker map is no character's state";
}

// The group is unloaded while its character is still active in the scene, so the manager must
// forget him in its own bookkeeping as well as destroy him.
TEST_F(CharacterManagerTest, UnloadingTheCurrentCharactersGroupLeavesNoCurrentCharacter)
{
    Parse(HERO_XML, "SCENEDATA");
    m_characters.LoadChapterCharacters();
    // Used for all three calls and never cleared here; the expected counts are those of each call
    // alone.
    std::vector<cl_Character*> active;
    // He is built by now but in no scene, so he does not count as active.
    EXPECT_EQ(m_characters.CollectActiveCharacters(active), 0u);
    LoadScene();
    m_characters.AddCharacter("characters_hero", "positions_start");
    EXPECT_EQ(m_characters.CollectActiveCharacters(active), 1u);
    m_characters.UnloadGroup("SCENEDATA");
    EXPECT_EQ(m_characters.GetCharacter("characters_hero"), nullptr);
    // A pointer left to the destroyed character would be followed here.
    EXPECT_EQ(m_characters.CollectActiveCharacters(active), 0u);
}

TEST_F(CharacterManagerTest, EveryCommandFromLua)
{
    Parse(R"(<character assetref="characters_hero"><puppet><submeshes>
        <submesh meshfile="figure_body.mesh" name="body"/></submeshes></puppet></character>)",
          "CHAPTERDATA");
    m_characters.LoadChapterCharacters();
    cl_Character& hero = *m_characters.GetCharacter("characters_hero");
    // Unlike the item commands, the rows share one hero who is not built anew, so later rows see
    // what earlier ones did: 'ShowSubMesh' brings back the body that 'HideSubMesh' took off its
    // parent. No scene is loaded, so 'AddCharacter' leaves him inactive. No frame runs either, so
    // the scale to 2 is still fading when it is checked. The focus row logs the missing bone and
    // yet keeps "head" as the bone, while the slave stays unset.
    const struct
    {
        const char* call;  // the arguments of sendcmd after the receiver
        const char* error; // empty: none
        // Checked in addition to the log. Rows that return true have nothing to look at beyond
        // their message.
        std::function<bool()> holds;
    } cases[] = {
        {"'AddCharacter', 'characters_hero'", "", [&] { return !hero.GetPuppet()->IsActive(); }},
        {"'RemoveCharacter', 'characters_hero'", "", [&] { return !hero.GetPuppet()->IsActive(); }},
        {"'ToggleNavMesh', 'characters_nobody'", "Character width id 'characters_nobody' couldn't be found.",
         [] { return true; }},
        {"'HideSubMesh', 'characters_hero', 'body'", "",
         [&] { return !hero.GetPuppet()->GetSubMesh("body").node->getParentSceneNode(); }},
        {"'ShowSubMesh', 'characters_hero', 'body'", "",
         [&] { return hero.GetPuppet()->GetSubMesh("body").node->getParentSceneNode(); }},
        {"'HideSubMesh', 1, 'body'",
         "The first parameter in a 'HideSubMesh' command needs to be a character id.", [] { return true; }},
        {"'ShowSubMesh', 'characters_hero'",
         "The second parameter in a 'ShowSubMesh' command needs to be a submesh name.", [] { return true; }},
        {"'HideSubMesh', 'characters_hero', 'tail'",
         "Changing visibility of submesh 'tail' of character 'characters_hero' failed.", [] { return true; }},
        {"'HideSlave', 'characters_hero', 'staff'",
         "Changing visibility of slave 'staff' of character 'characters_hero' failed.", [] { return true; }},
        {"'ShowSlave', 'characters_hero'",
         "The second parameter in a 'ShowSlave' command needs to be a slave name.", [] { return true; }},
        {"'ChangeCertainSlaveMaterial', 'characters_nobody', 'staff', 0, 'm'", "", [] { return true; }},
        {"'SetSubMeshAssetRef', 'characters_hero', 'body', 'items_key'", "",
         [&] { return hero.GetPuppet()->GetSubMesh("body").assetRef == "items_key"; }},
        {"'SetSubMeshAssetRef', 'characters_hero', 'body'",
         "The second parameter in a 'SetSubMeshAssetRef' command needs to be the assetRef.",
         [] { return true; }},
        {"'SetSubMeshAssetRef', 'characters_hero', 'tail', 'x'",
         "Changing assetref of submesh 'tail' of character 'characters_hero' failed.", [] { return true; }},
        {"'ShowBlobShadow', 'characters_hero'", "Showing BlobShadow of character 'characters_hero' failed.",
         [] { return true; }},
        {"'HideBlobShadow'", "The first parameter in a 'HideBlobShadow' command needs to be a character id.",
         [] { return true; }},
        {"'SetFocusTarget', 'characters_hero', 'head', 'hat', 'x'",
         "Puppet characters_hero doesn't have the Bone 'head'!",
         [&] { return hero.GetFocusBone() == "head" && hero.GetFocusSlave().empty(); }},
        {"'SetFocusTarget', 'characters_nobody', 'head'", "Could not set focus target - character not found!",
         [] { return true; }},
        {"'SetSpeachPosition', 'characters_nobody', 'p'",
         "Could not set speach position - character not found!", [] { return true; }},
        {"'SetCustomOP', 'characters_hero', 'positions_start'", "",
         [&] { return hero.GetLocationName() == "positions_start"; }},
        {"'SetCustomOP', 'characters_nobody', 'p'",
         "Could not set custom off position - character not found!", [] { return true; }},
        {"'SetExamineDistance', 'characters_hero', 90", "",
         [&] { return hero.GetExamineDistance() == 90.0f; }},
        {"'SetExamineDistance', 'characters_nobody', 90",
         "Could not set examine distance - character not found!", [] { return true; }},
        {"'Scale', 'characters_hero', 2, 4", "",
         [&] { return hero.IsScaleFading() && hero.GetScaleFadeTarget() == 2.0f; }},
        {"'Scale', 'characters_hero'", "Scaling character failed. Insufficient arguments.",
         [] { return true; }},
        {"'Scale', 'characters_nobody', 2", "Scaling character 'characters_nobody' failed.",
         [] { return true; }},
        {"'MapSpeaker', 'narrator', 'characters_hero'", "",
         [&] { return m_characters.GetCharacterForSpeaker("narrator") == &hero; }},
        {"'StopCharacterAnimation', 'characters_hero'", "", [] { return true; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        m_world.log.Clear();
        // True for the failing rows too: a command that cannot be carried out is told in the log
        // and does not raise an error in the Lua code.
        EXPECT_TRUE(m_world.script.ExecuteString(std::string("sendcmd('charactermanager', ") + c.call + ")"));
        // The first character is zero for a row without a message. Such a row must log no error at
        // all, and if it does, the last line of the log is printed; the check for an empty log
        // keeps back() from being called on nothing.
        if (*c.error)
            EXPECT_TRUE(m_world.log.Contains(c.error, cl_Logger::LEVEL_ERROR));
        else
            EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 0u)
                << (m_world.log.Lines().empty() ? "" : m_world.log.Lines().back().text);
        EXPECT_TRUE(c.holds());
    }
}

// The prop has exactly one sub-entity, so 0 is the only valid index, and -1 and 1 are the nearest
// wrong ones on either side.
TEST_F(CharacterManagerTest, ASlaveMaterialGoesOnlyOntoASubEntityTheSlaveHas)
{
    Parse(R"(<character assetref="characters_hero"><puppet><slaveobjects>
        <slave id="staff" meshfile="prop.mesh" position="avatar"/></slaveobjects></puppet></character>)",
          "CHAPTERDATA");
    m_characters.LoadChapterCharacters();
    const Ogre::Entity* staff =
        m_characters.GetCharacter("characters_hero")->GetPuppet()->GetSlave("staff").entity;
    ASSERT_NE(staff, nullptr);
    ASSERT_EQ(staff->getNumSubEntities(), 1u);
    const std::string own = staff->getSubEntity(0)->getMaterialName();
    // If the staff already had the material the command sets, the rows could not tell a change
    // from none.
    ASSERT_NE(own, "BaseWhiteNoLighting");
    // The valid index comes last, because its change stays: put first, it would make the two wrong
    // indices find another material than the staff's own.
    const struct
    {
        const char* index;
        std::string material; // of the staff's one sub-entity afterwards
    } cases[] = {
        {"-1", own},
        {"1", own},
        {"0", "BaseWhiteNoLighting"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_TRUE(m_world.script.ExecuteString(
            std::string(
                "sendcmd('charactermanager', 'ChangeCertainSlaveMaterial', 'characters_hero', 'staff', ") +
            c.index + ", 'BaseWhiteNoLighting')"));
        EXPECT_EQ(staff->getSubEntity(0)->getMaterialName(), c.material);
    }
}

// Lua numbers are doubles, the commands take floats. 0/0 is nan and 1/0 is infinite; -1e300 is a
// finite double but far beyond a float's range of about 3.4e38, so it is refused as well.
TEST_F(CharacterManagerTest, ANumberThatIsNoNumberRefusesTheCommandAndNamesTheArgument)
{
    Parse(HERO_XML, "CHAPTERDATA");
    m_characters.LoadChapterCharacters();
    cl_Character& hero = *m_characters.GetCharacter("characters_hero");
    // Remembered before the rows run, to show that none of them changes it.
    const float distance = hero.GetExamineDistance();
    const struct
    {
        const char* call;
        const char* refusal;
    } cases[] = {
        {"'Scale', 'characters_hero', 0/0, 1", "'Scale': the argument 'float factor' is nan"},
        {"'Scale', 'characters_hero', 2, 1/0", "'Scale': the argument 'float time' is inf"},
        {"'Scale', 'characters_hero', -1e300, 1", "'Scale': the argument 'float factor' is -1e+300"},
        {"'SetExamineDistance', 'characters_hero', 0/0",
         "'SetExamineDistance': the argument 'float distance' is nan"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        m_world.log.Clear();
        EXPECT_TRUE(m_world.script.ExecuteString(std::string("sendcmd('charactermanager', ") + c.call + ")"));
        // Exactly one line: the refusal, and nothing from the command itself, which was not run.
        EXPECT_EQ(m_world.log.Lines().size(), 1u);
        // Put together, the first row expects: Receiver 'charactermanager' refused the command
        // 'Scale': the argument 'float factor' is nan, no number it can use.
        EXPECT_TRUE(m_world.log.Contains(std::string("Receiver 'charactermanager' refused the command ") +
                                             c.refusal + ", no number it can use.",
                                         cl_Logger::LEVEL_WARNING));
        // One bad argument stops the whole command: in the second row the factor 2 is good, yet no
        // fade starts, because the time is infinite.
        EXPECT_FALSE(hero.IsScaleFading());
        EXPECT_EQ(hero.GetExamineDistance(), distance);
    }
}
} // namespace
