/*
 * Exercises the item manager in a small world that has the demo chapter loaded. Items are defined
 * from XML, then built, placed, removed, saved and read back, and the tests look at the scene
 * objects, the log and the saved tree. Building an item and placing it are separate steps: a built
 * item stays inactive until it is placed under one of its names. For an item with aliases, a
 * removal takes effect only when a frame passes, so the tests say whether one has. The fixture
 * parses its definitions before each test, and cases that share a fixture unload the items between
 * them.
 */
#include "graphics/characters/cl_ItemManager.h"

#include "assets/cl_Asset.h"
#include "assets/cl_ItemPool.h"
#include "graphics/characters/cl_SceneItem.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_IdleAnimationControl.h"
#include "graphics/controls/cl_SpecialAnimationControl.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"
#include "graphics/scene/cl_SceneObject.h"
#include "support/ArgumentText.h"
#include "support/SceneWorld.h"

#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <tinyxml.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// An item "items_a" known also as "items_b" (an empty alias beside it), with the key's body; and
// "items_plain" without aliases.
const char* const DEFINITIONS = R"(<tarqdata>
    <item assetref="items_a"><alias><name>items_b</name><name></name></alias>
        <puppet><submeshes><submesh meshfile="key.mesh" name="key"/></submeshes></puppet></item>
    <item assetref="items_plain">
        <puppet><submeshes><submesh meshfile="key.mesh" name="key"/></submeshes></puppet></item>
</tarqdata>)";

// An item that counts the stops of its animation and runs onStop at each, as the end of an animation sets
// off what its initiator does next.
class StoppedItem final : public cl_SceneObject
{
public:
    StoppedItem(Ogre::SceneManager& sceneManager, const std::string& name)
        : cl_SceneObject(sceneManager, name)
    {
    }

    // The play calls do nothing, because only the stops matter to the test that uses this class.
    void PlayAnimation(const std::string&, const std::string&, const Ogre::Vector3&, const Ogre::Quaternion&,
                       ISyncedActionInitiator*) override
    {
    }
    void StartAnimation(const std::string&, ISyncedActionInitiator*) override {}
    void StopAnimation() override
    {
        // Counted before the callback runs, since the callback may enter the manager again and
        // change its items.
        ++stops;
        if (onStop)
            onStop();
    }
    void AbortAll() override {}

    int stops = 0;
    // May stay empty; a stop is then only counted.
    std::function<void()> onStop;
};

// The item manager on the demo's chapter (pools, new-game state), building on the world's OGRE scene
// manager, with the definitions above parsed as chapter data.
class ItemManager : public testing::Test
{
protected:
    ItemManager()
    {
        // The manager needs its scene manager before it can build an item, so this comes ahead of
        // the definitions.
        world.items.Init(&world.SceneManager());
        Parse(DEFINITIONS);
        // The game state reaches the managers as a new game does.
        world.assets.gameState.NotifyListeners();
        // Messages from the setup are dropped, so that a test finds only what it caused itself.
        world.assets.log.Clear();
    }
    // Hands each child of the root to the manager as one definition. It may be called again within
    // a test, to add items or to repeat one already known. The text must have a root element,
    // because the root is used without a check.
    void Parse(const char* xml)
    {
        TiXmlDocument document;
        document.Parse(xml);
        for (const TiXmlElement* element = document.RootElement()->FirstChildElement(); element;
             element = element->NextSiblingElement())
            world.items.ParseElement(element, "CHAPTERDATA", false);
    }
    // Puts the item into the scene at a fixed place under the world's root. The tests later
    // compare the parent with that root to tell a placed item from one that has left.
    void PlaceUnder(const std::string& name)
    {
        world.items.AddItem(
            name, st_ObjectPlacement{world.root, Ogre::Vector3(1, 2, 3), Ogre::Quaternion::IDENTITY});
    }
    // Builds the item if it has no object yet, but does not place it. The name must belong to a
    // definition, because the result is dereferenced without a check.
    cl_SceneObject& Object(const std::string& name) { return *world.items.LoadItem(name)->sceneItem; }
    static bool Active(const cl_SceneObject& object) { return object.GetPuppet()->IsActive(); }
    // Every listener writes into the tree, as a save does; the tree printed.
    std::string Save()
    {
        world.assets.gameState.NotifySaving();
        TiXmlPrinter printer;
        world.assets.gameState.GetRoot()->Accept(&printer);
        return printer.Str();
    }
    // The children of the saved "itemmanager" element, by name, joined by spaces.
    std::string SavedNames()
    {
        // Called for its effect on the tree; the printed text is not needed here.
        Save();
        const TiXmlElement* state = world.assets.gameState.GetItemManagerState();
        std::string names;
        // Names come in the order of the elements, and the separator is left out before the first
        // one, so two children give "items_a items_b" without a leading space.
        for (const TiXmlElement* child = state->FirstChildElement(); child;
             child = child->NextSiblingElement())
            names += (names.empty() ? "" : " ") + child->ValueStr();
        return names;
    }

    SceneWorld world{SceneWorld::DEMO_CHAPTER};
};
} // namespace

// Among the names an item is placed under, the one that sorts first becomes its asset id. Placed
// under both names it is "items_a"; with that one removed and a frame passed it is "items_b". A
// removal alone changes nothing yet, which the case without a frame shows.
TEST_F(ItemManager, TheFirstPlacedNameInByteOrderIsTheAssetIdOnceTheRuleRuns)
{
    const struct
    {
        const char* name;
        std::vector<std::string> placed;
        std::vector<std::string> removed;
        // Whether a frame passes after the removals.
        bool frame;
        // When no name is left, the id keeps its last value, so the case that ends inactive still
        // expects "items_b".
        const char* assetId;
        bool active;
    } cases[] = {
        {"placed under the alias", {"items_b"}, {}, true, "items_b", true},
        {"placed under both: the id comes first", {"items_a", "items_b"}, {}, true, "items_a", true},
        {"the id removed: the alias still placed",
         {"items_a", "items_b"},
         {"items_a"},
         true,
         "items_b",
         true},
        {"the last name removed: still there until the frame",
         {"items_b"},
         {"items_b"},
         false,
         "items_b",
         true},
        {"the last name removed, then a frame: gone", {"items_b"}, {"items_b"}, true, "items_b", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts without built items. The definitions survive this, so the names can be
        // placed again.
        world.items.UnloadItems();
        for (const std::string& name : c.placed)
            PlaceUnder(name);
        // Fetched before the removals and used after the frame: leaving the scene does not drop
        // the entry, only unloading or removing the item does. Each case must place at least one
        // name for front() to be valid.
        cl_ItemEntry& entry = *world.items.FindItem(c.placed.front());
        for (const std::string& name : c.removed)
            world.items.RemoveFromScene(entry, name);
        if (c.frame)
            world.assets.Frames(1, 1.0f / 30.0f);
        const cl_SceneObject& object = *entry.sceneItem;
        EXPECT_EQ(object.GetAssetId(), c.assetId);
        EXPECT_EQ(Active(object), c.active);
        // An item that has left the scene must also have lost its parent, not just its activity.
        EXPECT_EQ(object.GetPlacement().parent, c.active ? world.root : nullptr);
    }
}

// Without aliases there is no second name that could keep the item in the scene, so the removal
// does not wait and no frame is run here.
TEST_F(ItemManager, AnItemWithoutAliasesLeavesTheSceneAtOnce)
{
    PlaceUnder("items_plain");
    cl_SceneObject& object = Object("items_plain");
    ASSERT_TRUE(Active(object));
    world.items.RemoveItemFromScene("items_plain");
    EXPECT_FALSE(Active(object));
    // The whole placement returns to its default value, position included, not only the parent.
    EXPECT_EQ(object.GetPlacement(), st_ObjectPlacement());
}

TEST_F(ItemManager, EmptyAliasesAreSkippedAndEveryOtherNameListsTheItem)
{
    // Loading under one name must list the item under its alias as well, while the empty alias in
    // the definition adds no key.
    world.items.LoadItem("items_a");
    std::vector<std::string> names;
    for (const auto& item : world.items.GetItems())
        names.push_back(item.first);
    EXPECT_EQ(names, (std::vector<std::string>{"items_a", "items_b"}));
}

// Removing one name takes the built objects away, but the other name stays known and can build the
// item again. Only when the last name has been removed is the list empty.
TEST_F(ItemManager, RemovedItemsAreRebuiltUnderTheirOtherNamesAndForgottenWithTheirLastName)
{
    Object("items_a");
    EXPECT_TRUE(world.items.RemoveItem("items_a"));
    EXPECT_FALSE(world.items.RemoveItem("items_a")) << "the name is gone";
    EXPECT_EQ(world.items.GetItemObject("items_b"), nullptr) << "the objects are gone";
    // Cleared so that the loading message found below can only come from the rebuild.
    world.assets.log.Clear();
    const cl_SceneObject& rebuilt = Object("items_b");
    EXPECT_TRUE(world.assets.log.Contains("Loading Item 'items_a'", cl_Logger::LEVEL_INFO));
    // The log names the definition's own id, while the object carries the alias it was asked for
    // by.
    EXPECT_EQ(rebuilt.GetAssetId(), "items_b");
    EXPECT_NE(world.items.GetItemObject("items_a"), nullptr) << "listed again under every name";
    EXPECT_TRUE(world.items.RemoveItem("items_a"));
    EXPECT_TRUE(world.items.RemoveItem("items_b"));
    EXPECT_TRUE(world.items.GetItems().empty());
}

TEST_F(ItemManager, SavingWritesEachNameOfAnActiveItemAndNothingOfAnInactiveOne)
{
    // Built but never placed, so it is inactive and must be missing from the save.
    Object("items_plain");
    PlaceUnder("items_a");
    PlaceUnder("items_b");
    // Gives the body a state that differs from its definition, so that the saved elements have
    // something to hold.
    Object("items_a").GetPuppet()->SetSubMeshVisible("key", false);
    EXPECT_EQ(SavedNames(), "items_a items_b");
    TiXmlElement* state = world.assets.gameState.GetItemManagerState();
    // Prints one saved element under a neutral tag. The tags "items_a" and "items_b" differ, so
    // the two could not be compared as text with their own names in it.
    const auto content = [state](const char* name)
    {
        // Works on a copy, so that renaming it leaves the saved tree as it is.
        TiXmlElement child(*state->FirstChildElement(name));
        child.SetValue("item");
        TiXmlPrinter printer;
        child.Accept(&printer);
        return std::string(printer.CStr());
    };
    // Guards the comparison below, which two empty elements would pass too.
    EXPECT_NE(content("items_a").find("key"), std::string::npos);
    EXPECT_EQ(content("items_a"), content("items_b"));
}

TEST_F(ItemManager, AStateWithoutTheElementGetsOneSoThatASaveHasAPlace)
{
    // This state has no "itemmanager" element, so one must be added before anything can be written
    // under it.
    EXPECT_TRUE(world.assets.LoadGameState("<gamestate><items/></gamestate>"));
    PlaceUnder("items_plain");
    world.assets.log.Clear();
    EXPECT_EQ(SavedNames(), "items_plain");
    EXPECT_FALSE(world.assets.log.Contains("could not save"));
}

TEST_F(ItemManager, WithoutAGameStateASaveIsRefused)
{
    // With the state cleared there is no tree to write to, so the manager is told of the save
    // directly, with null, and must answer with an error in the log.
    world.assets.gameState.Clear();
    PlaceUnder("items_plain");
    world.items.NotifyGameStateSaving(nullptr);
    EXPECT_TRUE(world.assets.log.Contains(
        "ItemManager could not save because it has no gamestate to save to.", cl_Logger::LEVEL_ERROR));
}

TEST_F(ItemManager, AnItemBuiltAfterALoadReadsItsSavedBodyState)
{
    PlaceUnder("items_plain");
    Object("items_plain").GetPuppet()->SetSubMeshVisible("key", false);
    const std::string saved = Save();
    // Unloading comes before the load, so that the item has to be built anew and can get its
    // hidden key only from the saved text.
    world.items.UnloadItems();
    EXPECT_TRUE(world.assets.LoadGameState(saved));
    const cl_ControlledPuppet& puppet = *Object("items_plain").GetPuppet();
    // A hidden submesh keeps its node, but the node hangs under no parent.
    EXPECT_EQ(puppet.GetSubMesh("key").node->getParentSceneNode(), nullptr) << "the key hidden again";
}

TEST_F(ItemManager, AnIdWithoutAssetGetsATemporaryOneMadeOnce)
{
    Object("items_plain");
    // The second load finds the item and its asset already there and must not make another.
    Object("items_plain");
    size_t made = 0;
    // Adds one for each matching line, so a second creation would show as 2.
    for (const LogCapture::Line& line : world.assets.log.Lines())
        made += line.text.find("Creating temp asset for item 'items_plain'.") != std::string::npos;
    EXPECT_EQ(made, 1u);
    const cl_Asset* asset = world.assets.poolManager.GetItemPool()->FindAsset("items_plain");
    ASSERT_NE(asset, nullptr);
    // The mark tells such an asset apart from those the pools were loaded with.
    EXPECT_TRUE(asset->IsCreatedAtRunTime());
    EXPECT_FALSE(world.assets.log.Contains("temp asset for item 'items_key'")) << "the key has its asset";
}

TEST_F(ItemManager, AnItemNamingAMissingMeshIsLoggedAndTheRestLoads)
{
    // The missing mesh stands before the good one, so the test also shows that reading goes on
    // after the failure.
    Parse(R"(<tarqdata><item assetref="items_broken"><puppet><submeshes>
        <submesh meshfile="nowhere.mesh" name="body"/><submesh meshfile="key.mesh" name="key"/>
        </submeshes></puppet></item></tarqdata>)");
    cl_ItemEntry* entry = world.items.LoadItem("items_broken");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->sceneItem, nullptr);
    EXPECT_TRUE(world.assets.log.Contains("nowhere.mesh"));
    EXPECT_NE(entry->sceneItem->GetPuppet()->GetSubMesh("key").entity, nullptr);
    // An item of the demo chapter still loads afterwards, so the failure stays with the one item.
    EXPECT_NE(world.items.LoadItem("items_key"), nullptr);
}

TEST_F(ItemManager, AnItemOrPatchItemWithoutAssetrefIsNamedWithItsRow)
{
    // The attribute names are misspelt on purpose. The root takes row 1, so the line breaks put
    // the item on row 2 and the patch item on row 3, as the messages must say.
    Parse("<tarqdata>\n<item assetrf='items_lost'/>\n<patchitem asset='items_torn'/>\n</tarqdata>");
    for (const char* place : {"element 'item' (row 2)", "element 'patchitem' (row 3)"})
        EXPECT_TRUE(world.assets.log.Contains(std::string("The ") + place +
                                                  " has no assetref; it defines nothing and is passed over.",
                                              cl_Logger::LEVEL_WARNING))
            << place;
}

TEST_F(ItemManager, TheIconMaterialIsMadeOnceUnlitUnshadowedOverItsTexture)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // The material's name is the prefix, an underscore and the item, here "mpt" and "apple"; the
    // texture's name depends on the item alone.
    EXPECT_EQ(cl_ItemManager::CreateIconMaterial("apple", "mpt"), "mpt_apple");
    const Ogre::MaterialPtr material = materials.getByName("mpt_apple", "CHAPTERDATA");
    ASSERT_TRUE(material);
    const Ogre::Pass& pass = *material->getTechnique(0)->getPass(0);
    EXPECT_EQ(pass.getTextureUnitState(0)->getTextureName(), "icon_apple.dds");
    EXPECT_FALSE(pass.getLightingEnabled());
    EXPECT_FALSE(pass.getDepthCheckEnabled());
    EXPECT_FALSE(material->getReceiveShadows());
    // Asking again must hand out the same material. If it were set up a second time, the pass
    // would hold two texture units instead of one.
    EXPECT_EQ(cl_ItemManager::CreateIconMaterial("apple", "mpt"), "mpt_apple");
    EXPECT_EQ(materials.getByName("mpt_apple", "CHAPTERDATA"), material);
    EXPECT_EQ(pass.getNumTextureUnitStates(), 1u);
}

TEST_F(ItemManager, AnIconWhosePictureNoFolderHoldsIsNamedOnce)
{
    // The order of the cases matters: the last one relies on the material that the case before it
    // made.
    const struct
    {
        const char* item;
        bool named; // the missing picture logged
    } cases[] = {
        {"items_key", false},
        {"items_nowhere", true},
        {"items_nowhere", false}, // the material made before is handed out again
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.item);
        // Without this the warning of the second case would still be found in the third.
        world.assets.log.Clear();
        EXPECT_EQ(cl_ItemManager::CreateIconMaterial(c.item, "inv"), std::string("inv_") + c.item);
        EXPECT_EQ(world.assets.log.Contains(std::string("The icon picture 'icon_") + c.item +
                                                ".dds' of the item '" + c.item +
                                                "' is in no folder of the game; the icon stays empty.",
                                            cl_Logger::LEVEL_WARNING),
                  c.named);
    }
}

TEST_F(ItemManager, PickableFlagsReachTheItemsEntities)
{
    // Built first, so that the flag has to reach an entity that already exists.
    Object("items_plain");
    // Both values are set in turn, so a flag that never changes fails one of the two rounds.
    for (const bool pickable : {false, true})
    {
        SCOPED_TRACE(pickable);
        world.items.SetItemPickable("items_plain", pickable);
        EXPECT_EQ(Object("items_plain").GetPuppet()->GetSubMesh("key").entity->getQueryFlags(),
                  pickable ? 1u : 0u);
    }
}

TEST_F(ItemManager, ANameThatCannotNameAnElementIsNotSavedSoTheSaveStaysReadable)
{
    // A space cannot stand in an XML element name: written out as a tag, "items a" would be read
    // as an element "items" with a broken attribute, and the whole save would fail to parse.
    Parse(R"(<tarqdata><item assetref="items a">
        <puppet><submeshes><submesh meshfile="key.mesh" name="key"/></submeshes></puppet></item></tarqdata>)");
    PlaceUnder("items a");
    PlaceUnder("items_plain");
    TiXmlDocument reread;
    // Parses the printed save again, as a later load would have to.
    reread.Parse(Save().c_str());
    EXPECT_FALSE(reread.Error());
    EXPECT_EQ(SavedNames(), "items_plain");
    EXPECT_TRUE(world.assets.log.Contains("'items a'", cl_Logger::LEVEL_ERROR));
}

TEST_F(ItemManager, TheDemoKeyRocksWhileItLiesAndFlipsWhenAsked)
{
    PlaceUnder("items_key");
    // The idle animation is chosen while frames pass, so a few must run before it can be asked
    // for.
    world.assets.Frames(3, 1.0f / 30.0f);
    // The cast to a reference throws if the object is of another kind, which fails the test at
    // once.
    auto& key = dynamic_cast<cl_SceneItem&>(Object("items_key"));
    cl_ControlledPuppet& puppet = *key.GetPuppet();
    const auto& idle = dynamic_cast<const cl_IdleAnimationControl&>(*puppet.GetControl("idle"));
    ASSERT_NE(idle.GetCurrentIdle(), nullptr);
    EXPECT_EQ(idle.GetCurrentIdle(), puppet.ResolveAnimPath("skeletal/idle/glint")->GetMainAnimation());
    // Asked for through the script command, so the way from a script to the manager is covered as
    // well.
    ReturnedText("sendcmd('itemmanager', 'PlayItemAnimation', 'items_key', 'skeletal/special/flip')");
    world.assets.Frames(2, 1.0f / 30.0f);
    const cl_PuppetAnimation* flip = puppet.ResolveAnimPath("skeletal/special/flip")->GetMainAnimation();
    EXPECT_EQ(key.GetSpecialControl()->GetCurrentAnimation(), flip);
    EXPECT_FALSE(world.assets.log.Contains("key", cl_Logger::LEVEL_ERROR));
}

TEST_F(ItemManager, PlacedItemsAreListedByNameAndThePersistentOnesWithoutAssetAsTemporary)
{
    // "items_kept" is persistent, and no pool has an asset for it; the key is persistent with an asset.
    Parse(R"(<tarqdata>
        <item assetref="items_kept" persistent="true">
            <puppet><submeshes><submesh meshfile="key.mesh" name="key"/></submeshes></puppet></item>
        <item assetref="items_key" persistent="true">
            <puppet><submeshes><submesh meshfile="key.mesh" name="key"/></submeshes></puppet></item>
        </tarqdata>)");
    const struct
    {
        const char* name;
        std::vector<std::string> placed;
        // The asset ids of the objects listed as placed, in name order, and the temporary items' names.
        std::vector<std::string> listed;
        // An item is listed here only if it is persistent, has no asset of its own and is placed;
        // the cases each leave one of these out.
        std::vector<std::string> temporary;
    } cases[] = {
        {"nothing placed", {}, {}, {}},
        {"an item under both its names: once per name", {"items_a", "items_b"}, {"items_a", "items_a"}, {}},
        {"a persistent item without asset", {"items_kept"}, {"items_kept"}, {"items_kept"}},
        {"a persistent item with its asset", {"items_key"}, {"items_key"}, {}},
        {"a plain item without asset", {"items_plain"}, {"items_plain"}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.items.UnloadItems();
        // Built in every case but placed in only one. The first case thus shows that a persistent
        // item which is merely built appears in neither list.
        Object("items_kept");
        for (const std::string& name : c.placed)
            PlaceUnder(name);

        // Starts with a null entry that the call must clear away; a leftover would spoil the count
        // and be dereferenced in the loop below.
        std::vector<cl_SceneObject*> placed{nullptr};
        EXPECT_EQ(world.items.CollectPlacedItems(placed), c.listed.size());
        std::vector<std::string> listed;
        for (const cl_SceneObject* object : placed)
            listed.push_back(object->GetAssetId());
        EXPECT_EQ(listed, c.listed);

        // The stale name must be gone afterwards, for the same reason.
        std::map<std::string, cl_SceneObject*> temporary{{"stale", nullptr}};
        EXPECT_EQ(world.items.CollectTemporaryItems(temporary), c.temporary.size());
        std::vector<std::string> names;
        for (const auto& item : temporary)
            names.push_back(item.first);
        EXPECT_EQ(names, c.temporary);
    }
}

// Stopping what the items play as a scene unloads ends actions, and the next actions may load or remove
// items; the items there were at the start are each stopped once, the others are left alone.
TEST_F(ItemManager, ItemsLoadedOrRemovedByTheEndOfAnAnimationLeaveTheStopOfTheOthersWhole)
{
    const struct
    {
        const char* name;
        std::function<void(cl_ItemManager&)> onStop;
    } cases[] = {
        {"items loaded",
         [](cl_ItemManager& items)
         {
             // In byte order "items_a" sorts before "items_first" and "items_plain" between it and
             // "items_second", so the list grows on both sides of the item being stopped.
             items.LoadItem("items_a");
             items.LoadItem("items_plain");
         }},
        {"an item removed", [](cl_ItemManager& items) { items.RemoveItem("items_second"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.items.UnloadItems();
        // Plain pointers for looking at the items; the manager owns them once they are added.
        std::vector<StoppedItem*> made;
        for (const char* name : {"items_first", "items_second", "items_third"})
        {
            auto item = std::make_unique<StoppedItem>(world.SceneManager(), name);
            made.push_back(item.get());
            world.items.AddSceneItem(std::move(item));
        }
        // Only the first item acts on its stop, while the others still have to be stopped.
        made[0]->onStop = [this, &c] { c.onStop(world.items); };
        world.items.StopItemAnimations();
        EXPECT_EQ(made[0]->stops, 1);
        // The second item is not looked at, because one of the cases has removed it and its
        // pointer may no longer be used.
        EXPECT_EQ(made[2]->stops, 1);
    }
}

TEST_F(ItemManager, ADefinitionReadAgainRebuildsTheItemAlreadyBuilt)
{
    cl_SceneObject& before = Object("items_plain");
    // Pins the starting value, so that the persistence found later must come from the second
    // definition.
    ASSERT_FALSE(before.IsPersistent());
    Parse(R"(<tarqdata><item assetref="items_plain" persistent="true" pickable="true">
        <puppet><submeshes><submesh meshfile="key.mesh" name="key"/></submeshes></puppet>
        <examinedistance>120</examinedistance></item></tarqdata>)");
    cl_SceneObject& after = Object("items_plain");
    // Code that holds the object keeps a valid reference across the new definition, while the
    // values in it change.
    EXPECT_EQ(&after, &before) << "rebuilt in place";
    EXPECT_TRUE(after.IsPersistent());
    EXPECT_EQ(dynamic_cast<cl_SceneItem&>(after).GetExamineDistance(), 120);
    EXPECT_EQ(after.GetPuppet()->GetSubMesh("key").entity->getQueryFlags(), 1u);
}

// Two data files defining the same item, the second with a new alias: addressed under it, a second object
// was built, and the first stayed in the scene under no name where no removal could reach it.
TEST_F(ItemManager, ADefinitionReadAgainWithANewAliasKeepsOneObjectUnderEveryName)
{
    // Placed before the alias is known, so the object in the scene has only its old name at first.
    PlaceUnder("items_plain");
    cl_SceneObject& before = Object("items_plain");
    Parse(R"(<tarqdata><item assetref="items_plain"><alias><name>items_new</name></alias>
        <puppet><submeshes><submesh meshfile="key.mesh" name="key"/></submeshes></puppet></item></tarqdata>)");
    EXPECT_EQ(&Object("items_new"), &before) << "one object under both names";
    EXPECT_EQ(world.items.GetItemObject("items_plain"), &before);
    world.items.RemoveItemFromScene("items_plain");
    // The item has an alias by now, so its removal waits for a frame, unlike that of an item
    // without one.
    world.assets.Frames(1, 1.0f / 30.0f);
    EXPECT_FALSE(Active(before)) << "the removal reaches the object in the scene";
}
