/*
 * Checks what a scene asset writes to its element in the game state and what it tells its
 * listeners. Most tests bind the scene scenes_hall to a small tree, change its items, puppets,
 * atmo objects or nav mesh, and compare the printed element with the lines that a recording
 * listener noted. The listener is added after the binding, so that the notices of the binding
 * itself stay out of the record. The last two tests create scenes through the scene pool and
 * follow the demo's tower through a load and a save.
 */
#include "assets/cl_SceneAsset.h"

#include "assets/ISceneStateListener.h"
#include "assets/cl_GameState.h"
#include "assets/cl_ScenePool.h"
#include "common/cl_Logger.h"
#include "support/AssetWorld.h"
#include "support/Calls.h"
#include "support/LogCapture.h"
#include "support/PrintedXml.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// TinyXML returns null for an attribute that is missing, and a string must not be built from null.
std::string Attribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "(none)";
}

// Notes every notification as a line; onNotify, when set, runs after each.
class RecordingSceneListener : public ISceneStateListener
{
public:
    // The element is turned into text during the call and no pointer to it is kept, since it may
    // be gone once the notification is over.
    void NotifyItemEntered(const TiXmlElement& sceneObject) override
    {
        Note("item entered " + Attribute(sceneObject, "itemref") + " at " +
             Attribute(sceneObject, "locationref"));
    }
    void NotifyItemLeft(const TiXmlElement& sceneObject) override
    {
        Note("item left " + Attribute(sceneObject, "itemref") + " from " +
             Attribute(sceneObject, "locationref"));
    }
    void NotifyCharacterEntered(const TiXmlElement& puppet) override
    {
        Note("character entered " + Attribute(puppet, "characterref") + " at " +
             Attribute(puppet, "locationref"));
    }
    void NotifyCharacterLeft(const TiXmlElement& puppet) override
    {
        Note("character left " + Attribute(puppet, "characterref") + " from " +
             Attribute(puppet, "locationref"));
    }
    void NotifySpawn() override { Note("spawn"); }
    void NotifyDespawn() override { Note("despawn"); }
    void NotifySavePlacements() override { Note("save placements"); }
    void NotifyItemMoved(const std::string& itemId, const std::string& oldLocation,
                         const std::string& newLocation) override
    {
        Note("item moved " + itemId + " from " + oldLocation + " to " + newLocation);
    }
    void NotifyCharacterMoved(const std::string& characterId, const std::string& oldLocation,
                              const std::string& newLocation) override
    {
        Note("character moved " + characterId + " from " + oldLocation + " to " + newLocation);
    }

    Calls calls;
    std::function<void()> onNotify;

private:
    // The line is noted before onNotify runs. If onNotify changes the scene, the notification that
    // follows comes back in here, and its line stands after the one that caused it.
    void Note(const std::string& call)
    {
        calls.push_back(call);
        if (onNotify)
            onNotify();
    }
};

// The scene "scenes_hall" bound to a state that holds the given children, with a recording listener.
class SceneAssetTest : public testing::Test
{
protected:
    void Bind(const std::string& children)
    {
        TiXmlDocument document;
        document.Parse(
            ("<gamestate><scenes><scene idref='scenes_hall'>" + children + "</scene></scenes></gamestate>")
                .c_str());
        // The parsed document ends with this function, while the tests go on using the tree of
        // m_gameState.
        ASSERT_TRUE(m_gameState.ReplaceTree(*document.RootElement()));
        m_scene.SetId("scenes_hall");
        m_scene.BindState(&m_gameState);
        m_scene.AddSceneStateListener(&m_listener);
    }
    // Looks the element up anew on each call, so it also fits after the tree has been replaced.
    std::string SceneState() { return PrintedXml(m_gameState.GetSceneState("scenes_hall")); }

    LogCapture m_log;
    cl_GameState m_gameState;
    cl_SceneAsset m_scene;
    RecordingSceneListener m_listener;
};

TEST_F(SceneAssetTest, AnItemEntersOnceAndThenMoves)
{
    Bind("");
    m_scene.AddSceneObject("items_key", "positions_table");
    m_scene.AddSceneObject("items_key", "positions_shelf");
    // The second call finds the element of the key and changes its location. There is still one
    // sceneobject, and the listener hears of a move with both places, not of a second entry.
    EXPECT_EQ(SceneState(), "<scene idref=\"scenes_hall\">"
                            "<sceneobject itemref=\"items_key\" locationref=\"positions_shelf\" /></scene>");
    EXPECT_EQ(m_listener.calls, (Calls{"item entered items_key at positions_table",
                                       "item moved items_key from positions_table to positions_shelf"}));
    EXPECT_EQ(m_scene.FindObjectLocation("items_key"), "positions_shelf");
}

TEST_F(SceneAssetTest, LeavingTellsWithACopyAndAMissingItemTellsNothing)
{
    // The same item is placed twice, which a loaded state may contain. One removal takes out the
    // first element only, and the notice gives the location of that one.
    Bind("<sceneobject itemref='items_key' locationref='positions_table'/>"
         "<sceneobject itemref='items_key' locationref='positions_floor'/>");
    m_scene.RemoveSceneObject("items_stone");
    EXPECT_TRUE(m_listener.calls.empty());
    m_scene.RemoveSceneObject("items_key");
    EXPECT_EQ(m_listener.calls, (Calls{"item left items_key from positions_table"}));
    EXPECT_EQ(SceneState(), "<scene idref=\"scenes_hall\">"
                            "<sceneobject itemref=\"items_key\" locationref=\"positions_floor\" /></scene>");
}

TEST_F(SceneAssetTest, PuppetsAreTold)
{
    Bind("");
    m_scene.AddPuppet("characters_hero", "positions_door");
    m_scene.AddPuppet("characters_hero", "positions_window");
    m_scene.RemovePuppet("characters_hero");
    // The puppet is already gone, so this call finds nothing and adds no fourth line.
    m_scene.RemovePuppet("characters_hero");
    EXPECT_EQ(m_listener.calls,
              (Calls{"character entered characters_hero at positions_door",
                     "character moved characters_hero from positions_door to positions_window",
                     "character left characters_hero from positions_window"}));
}

TEST_F(SceneAssetTest, PuppetsWithoutNotificationChangeOnlyTheState)
{
    Bind("");
    // With false as the last argument neither entering, moving nor leaving is told, but the
    // location in the state changes as usual.
    m_scene.AddPuppet("characters_hero", "positions_inactive_pc_characters_hero", false);
    m_scene.AddPuppet("characters_hero", "positions_bed", false);
    EXPECT_EQ(m_scene.FindObjectLocation("characters_hero"), "positions_bed");
    m_scene.RemovePuppet("characters_hero", false);
    EXPECT_EQ(m_scene.FindObjectLocation("characters_hero"), "");
    EXPECT_TRUE(m_listener.calls.empty());
}

TEST_F(SceneAssetTest, ObjectLocationsLookAtItemsBeforeCharacters)
{
    // The puppet stands before the item in the tree. The answer positions_item therefore comes
    // from searching the items first and not from the order of the elements.
    Bind("<puppet characterref='twin' locationref='positions_puppet'/>"
         "<sceneobject itemref='twin' locationref='positions_item'/>"
         "<puppet characterref='characters_hero' locationref='positions_door'/>");
    EXPECT_EQ(m_scene.FindObjectLocation("twin"), "positions_item");
    EXPECT_EQ(m_scene.FindObjectLocation("characters_hero"), "positions_door");
    EXPECT_EQ(m_scene.FindObjectLocation("nobody"), "");
}

TEST_F(SceneAssetTest, AtmoObjectsAndTheNavMeshAreKeptQuietly)
{
    Bind("");
    EXPECT_EQ(m_scene.GetNavMesh(), "");
    TiXmlElement* fog = m_scene.AddAtmoObject("items_fog");
    EXPECT_EQ(m_scene.AddAtmoObject("items_fog"), fog) << "an item keeps its one element";
    m_scene.AddAtmoObject("items_rain");
    m_scene.SetNavMesh("navmesh_day");
    m_scene.SetNavMesh("navmesh_night");
    EXPECT_EQ(m_scene.GetNavMesh(), "navmesh_night");
    EXPECT_EQ(SceneState(),
              "<scene idref=\"scenes_hall\"><atmoobject itemref=\"items_fog\" />"
              "<atmoobject itemref=\"items_rain\" /><navmesh navmeshref=\"navmesh_night\" /></scene>");
    m_scene.RemoveAtmoObjects();
    // Starts with an entry, so that an empty list afterwards shows that GetAtmoObjects clears what
    // it is given.
    std::vector<const TiXmlElement*> atmoObjects{nullptr};
    m_scene.GetAtmoObjects(atmoObjects);
    EXPECT_TRUE(atmoObjects.empty());
    EXPECT_TRUE(m_listener.calls.empty());
}

TEST_F(SceneAssetTest, BindingRespawnsAndSavingSavesPlacements)
{
    Bind("");
    // The first binding happened before the listener was added. This one is heard, and it takes
    // the old scene down before it puts up the new one, even though the state is the same.
    m_scene.BindState(&m_gameState);
    m_scene.SaveState(&m_gameState);
    EXPECT_EQ(m_listener.calls, (Calls{"despawn", "spawn", "save placements"}));
}

TEST_F(SceneAssetTest, WithoutAStateElementNothingChangesAndNobodyIsTold)
{
    Bind("");
    TiXmlDocument document;
    document.Parse("<gamestate/>");
    // Replaces the tree by one without a scene, so the binding below finds no element for
    // scenes_hall.
    ASSERT_TRUE(m_gameState.ReplaceTree(*document.RootElement()));
    m_scene.BindState(&m_gameState);
    EXPECT_EQ(m_gameState.GetSceneState("scenes_hall"), nullptr) << "binding creates no scene state";
    // Binding tells its listeners as well; the record is emptied so that only the calls below
    // count.
    m_listener.calls.clear();

    m_scene.AddSceneObject("items_key", "positions_table");
    m_scene.AddPuppet("characters_hero", "positions_door");
    m_scene.RemoveSceneObject("items_key");
    EXPECT_EQ(m_scene.AddAtmoObject("items_fog"), nullptr);
    m_scene.SetNavMesh("navmesh_day");
    std::vector<const TiXmlElement*> objects;
    m_scene.GetSceneObjects(objects);
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(m_scene.FindObjectLocation("items_key"), "");
    EXPECT_EQ(m_scene.GetNavMesh(), "");
    EXPECT_TRUE(m_listener.calls.empty());
    // Not even an empty scenes element was added by the calls above.
    EXPECT_EQ(PrintedXml(m_gameState.GetRoot()), "<gamestate />");
}

TEST_F(SceneAssetTest, AListenerRemovedWhileOthersAreToldIsNotToldAnyMore)
{
    Bind("");
    RecordingSceneListener second;
    m_scene.AddSceneStateListener(&second);
    // The first listener takes the second off the list while the notification is under way. The
    // second was still registered when it began and must be passed over.
    m_listener.onNotify = [this, &second] { m_scene.RemoveSceneStateListener(&second); };
    m_scene.AddSceneObject("items_key", "positions_table");
    EXPECT_EQ(m_listener.calls.size(), 1u);
    EXPECT_TRUE(second.calls.empty());

    // Every entry of a listener goes.
    m_listener.onNotify = nullptr;
    // The listener is now registered twice, once by Bind and once here. A single removal has to
    // drop both entries, so its record stays at one line.
    m_scene.AddSceneStateListener(&m_listener);
    m_scene.RemoveSceneStateListener(&m_listener);
    m_scene.AddSceneObject("items_key", "positions_shelf");
    EXPECT_EQ(m_listener.calls.size(), 1u);
}

// The first listener takes the placement out again as soon as it hears of it.
TEST_F(SceneAssetTest, APlacementRemovedByAListenerIsStillToldWholeToTheOthers)
{
    const struct
    {
        const char* name;
        std::function<void()> place;
        std::function<void()> remove;
        const char* entered;
    } cases[] = {
        {"item", [this] { m_scene.AddSceneObject("items_key", "positions_table"); },
         [this] { m_scene.RemoveSceneObject("items_key"); }, "item entered items_key at positions_table"},
        {"character", [this] { m_scene.AddPuppet("characters_hero", "positions_door"); },
         [this] { m_scene.RemovePuppet("characters_hero"); },
         "character entered characters_hero at positions_door"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bind("");
        RecordingSceneListener second;
        m_scene.AddSceneStateListener(&second);
        // The removal sends a notification of its own, which comes back into this handler. The
        // flag is set before c.remove() runs, so the placement is taken out just once.
        bool removed = false;
        m_listener.onNotify = [&removed, &c]
        {
            if (!removed)
            {
                removed = true;
                c.remove();
            }
        };
        c.place();
        ASSERT_FALSE(second.calls.empty());
        // The leaving is told from within the notice of the entering, so the entering is the last
        // line that the second listener notes. It must still hold the id and the location, though
        // the element has already left the state.
        EXPECT_EQ(second.calls.back(), c.entered);
        EXPECT_EQ(SceneState(), "<scene idref=\"scenes_hall\" />");
        // Both listeners go before the next round: second ends with this loop body, and m_listener
        // is added again by Bind and would otherwise be told twice.
        m_scene.RemoveSceneStateListener(&second);
        m_scene.RemoveSceneStateListener(&m_listener);
        m_listener.onNotify = nullptr;
    }
}

TEST(ScenePool, ReadsTheParentScene)
{
    cl_ScenePool pool;
    EXPECT_EQ(pool.GetName(), "scenes");
    TiXmlDocument document;
    document.Parse("<asset id='scenes_cellar' parentScene='scenes_tower'/>");
    const std::unique_ptr<cl_Asset> cellar = pool.CreateAsset(document.RootElement());
    // The pointer cast can be tested for null, whereas the reference casts below would throw if
    // the pool made another type.
    ASSERT_NE(dynamic_cast<cl_SceneAsset*>(cellar.get()), nullptr);
    EXPECT_EQ(dynamic_cast<cl_SceneAsset&>(*cellar).GetParentScene(), "scenes_tower");
    EXPECT_EQ(cellar->GetType(), "scene");
    // Without an element the pool still makes a scene, with an empty parent scene.
    const std::unique_ptr<cl_Asset> made = pool.CreateAsset(nullptr);
    EXPECT_EQ(dynamic_cast<cl_SceneAsset&>(*made).GetParentScene(), "");
}

TEST(SceneAssetDemo, TheTowerRoomHoldsTheKeyTheDoorTheHeroAndTheKeeper)
{
    AssetWorld world;
    world.LoadChapter(DemoChapterFolder());
    auto& tower = dynamic_cast<cl_SceneAsset&>(world.Asset("scenes_tower"));
    RecordingSceneListener runtime;
    // The scene exists once the chapter is loaded but is bound only by the load of the game state.
    // Added in between, the listener hears exactly one despawn and one spawn.
    tower.AddSceneStateListener(&runtime);
    ASSERT_TRUE(world.LoadGameState(DemoNewGameState()));
    EXPECT_EQ(runtime.calls, (Calls{"despawn", "spawn"}));

    std::vector<const TiXmlElement*> objects;
    tower.GetSceneObjects(objects);
    // The key and the door first, then what the minigames hang on the walls.
    ASSERT_GE(objects.size(), 2u);
    EXPECT_EQ(Attribute(*objects[0], "itemref"), "items_key");
    EXPECT_EQ(Attribute(*objects[1], "itemref"), "items_door");
    // Uses the list that still holds the items. The getter replaces its content, so the two
    // entries are the puppets alone.
    tower.GetPuppets(objects);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(tower.FindObjectLocation("characters_hero"), "positions_start");
    EXPECT_EQ(tower.FindObjectLocation("characters_keeper"), "positions_keeper");
    tower.GetAtmoObjects(objects);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(Attribute(*objects[0], "itemref"), "items_lamp");
    EXPECT_EQ(tower.GetNavMesh(), "tower_walk.mesh");

    tower.RemoveSceneObject("items_key");
    world.SaveGameState();
    EXPECT_EQ(runtime.calls,
              (Calls{"despawn", "spawn", "item left items_key from positions_key", "save placements"}));
    // The listener is declared after the world and is destroyed before it, so it has to leave the
    // scene while both still exist.
    tower.RemoveSceneStateListener(&runtime);
    for (const LogCapture::Line& line : world.log.Lines())
        EXPECT_NE(line.level, cl_Logger::LEVEL_ERROR) << line.text;
}
} // namespace
