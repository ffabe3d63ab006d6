/*
 * Plays the hall game and right-clicks its things as a player would. ThingsWithNames gathers the
 * assets that can be pointed at, and the test keeps those of the indoor scenes. Each of these must
 * have a sequence for "examine"; those of scenes_tower are also examined through the hub, and the
 * hero's subtitle is then read from the overlay. No two things may give the same line, and the
 * next one is examined only after the hub allows interaction again.
 */
#include "gamecomponents/cl_GameComponents.h"

#include "assets/cl_CharacterPool.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_ItemPool.h"
#include "assets/cl_PoolManager.h"
#include "assets/sequences/cl_SequencePool.h"
#include "support/HallGame.h"

#include <Overlay/OgreOverlayElement.h>
#include <Overlay/OgreOverlayManager.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// What the hero says, while his subtitle shows; empty while it does not.
std::string HeroSubtitle()
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // Asking for an overlay element by an unknown name throws in Ogre, so its existence is checked
    // first and a missing subtitle reads as silence.
    if (!overlays.hasOverlayElement("st_characters_hero"))
        return std::string();
    const Ogre::OverlayElement* subtitle = overlays.getOverlayElement("st_characters_hero");
    return subtitle->isVisible() ? subtitle->getCaption().asUTF8() : std::string();
}

// Every item and character that the pointer picks and names.
std::vector<cl_ItemAsset*> ThingsWithNames()
{
    const cl_PoolManager& pools = *cl_PoolManager::GetInstance();
    std::vector<cl_Asset*> assets;
    std::vector<cl_Asset*> characters;
    pools.GetItemPool()->GetAllAssets(assets);
    pools.GetCharacterPool()->GetAllAssets(characters);
    assets.insert(assets.end(), characters.begin(), characters.end());
    std::vector<cl_ItemAsset*> things;
    for (cl_Asset* asset : assets)
    {
        auto* thing = dynamic_cast<cl_ItemAsset*>(asset);
        if (thing && thing->AllowsInteraction() && !thing->GetCurrentMouseOverTextId(nullptr).empty())
            things.push_back(thing);
    }
    return things;
}

TEST(LookingAtThings, EveryThingThePlayerCanPointAtIndoorsHasTheHeroSayWhatHeSeesAtARightClick)
{
    HallGame game;
    cl_GameComponents& hub = *cl_GameComponents::GetInstance();
    const std::set<std::string> indoors{"scenes_tower", "scenes_study", "scenes_workshop"};
    std::set<std::string> said;
    int inTheHall = 0;
    for (cl_ItemAsset* thing : ThingsWithNames())
    {
        const std::string scene = thing->GetCurrentScene();
        if (!indoors.count(scene))
            continue;
        SCOPED_TRACE(thing->GetId());
        const std::string look = thing->GetInteractionSequence("examine");
        EXPECT_NE(cl_PoolManager::GetInstance()->GetSequencePool()->FindAsset(look), nullptr)
            << "no sequence '" << look << "' to look at it";
        if (scene != "scenes_tower")
            continue;
        ++inTheHall;
        hub.SetMouseOverObject(thing);
        hub.Examine();
        game.Frames(2);
        const std::string line = HeroSubtitle();
        EXPECT_FALSE(line.empty()) << "the hero says nothing";
        EXPECT_TRUE(said.insert(line).second)
            << "the hero says of it what he said of another thing: " << line;
        // The player's next click waits for the end of the line.
        for (int frame = 0; frame < 900 && !hub.CanInteract(); ++frame)
            game.Frames(1);
        // ASSERT instead of EXPECT: a right click does nothing while interaction is impossible, so
        // going on would only report the following things as silent.
        ASSERT_TRUE(hub.CanInteract()) << "the line does not end";
    }
    // The loop passes without a single check when no thing matches, so an empty or renamed scene
    // has to fail here.
    EXPECT_GE(inTheHall, 5) << "the hall's things were not found";
}
} // namespace
