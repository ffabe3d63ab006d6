/*
 * Edits the characters' items in place in the game state's XML tree, so items need no extra step
 * when the game is saved. Icon tags take another path: they live in m_iconTags, filled by
 * NotifyGameStateLoaded and written back by NotifyGameStateSaving. ExecuteCmd finds a row in
 * INVENTORY_COMMANDS, whose function calls the same public methods that C++ callers use. The item
 * methods share m_inventoryElement, which a load sets and a clear or chapter change drops.
 */
#include "gamecomponents/cl_Inventory.h"

#include "assets/cl_Asset.h"
#include "assets/cl_AssetLogic.h"
#include "assets/cl_GameState.h"
#include "assets/cl_ItemPool.h"
#include "assets/cl_PoolManager.h"
#include "common/CommandArguments.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlName.h"
#include "common/cl_Command.h"

#include <tinyxml.h>

namespace
{
const char* const INVENTORY_RECEIVER = "inventory";
// This element is a sibling of the "character" elements; lookups filter by element name, so the
// two kinds do not mix.
const char* const ICON_TAGS = "icontags";
} // namespace

// m_receiver is the last member declared, so the listener list, the tags and the null element
// pointer already exist when the registration receives this.
cl_Inventory::cl_Inventory(cl_CommandDistributor& distributor)
    : m_receiver(distributor, INVENTORY_RECEIVER, this)
{
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->AddListener(this);
}

cl_Inventory::~cl_Inventory()
{
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->RemoveListener(this);
}

void cl_Inventory::TellInventoryChanged()
{
    m_listeners.Tell([](IInventoryListener& listener) { listener.OnInventoryChanged(); });
}

TiXmlElement* cl_Inventory::FindCharacterNode(const std::string& characterId) const
{
    // The null check here also covers FindItem, RemoveItem and ClearInventory, which reach the
    // tree through this method.
    return m_inventoryElement
               ? FindChildWithAttribute(*m_inventoryElement, "character", "characterid", characterId)
               : nullptr;
}

TiXmlElement* cl_Inventory::FindItem(const std::string& characterId, const std::string& itemId) const
{
    TiXmlElement* character = FindCharacterNode(characterId);
    return character ? FindChildWithAttribute(*character, "item", "itemid", itemId) : nullptr;
}

void cl_Inventory::AddItem(const std::string& itemId, const std::string& characterId)
{
    // FindItem returns null both for an item not carried and for a missing inventory element, so
    // the element needs its own check before AppendChild dereferences it.
    if (!m_inventoryElement || FindItem(characterId, itemId))
        return;
    TiXmlElement* character = FindCharacterNode(characterId);
    if (!character)
    {
        // A character gets its element with the first item, so null from FindCharacterNode can
        // simply mean that nothing was ever received.
        character = AppendChild(*m_inventoryElement, "character");
        character->SetAttribute("characterid", characterId);
    }
    AppendChild(*character, "item")->SetAttribute("itemid", itemId);
    // Worked out once before telling, so all listeners get the same answer even if one of them
    // changes the current character.
    const bool current = characterId == m_currentCharacter;
    m_listeners.Tell([&itemId, current](IInventoryListener& listener)
                     { listener.OnItemAdded(itemId, current); });
}

void cl_Inventory::RemoveItem(const std::string& itemId, const std::string& characterId)
{
    TiXmlElement* item = FindItem(characterId, itemId);
    if (!item)
        return;
    // The character node must exist, since FindItem has just found the item inside it. RemoveChild
    // deletes the element, so item must not be used from here on.
    FindCharacterNode(characterId)->RemoveChild(item);
    const bool current = characterId == m_currentCharacter;
    m_listeners.Tell([&itemId, current](IInventoryListener& listener)
                     { listener.OnItemRemoved(itemId, current); });
}

void cl_Inventory::ClearInventory(const std::string& characterId)
{
    TiXmlElement* character = FindCharacterNode(characterId);
    if (!character)
        return;
    // Starts again from the first item each round: RemoveChild deletes the element, so its next
    // sibling could not be asked for afterwards.
    while (TiXmlElement* item = character->FirstChildElement("item"))
        character->RemoveChild(item);
    // One notice stands for the whole removal instead of an OnItemRemoved per item; it is also
    // sent when the character had an element but no items.
    TellInventoryChanged();
}

void cl_Inventory::SetItemIconTag(const std::string& itemId, const std::string& tag)
{
    // The tags are saved as elements named by the item id; another id would make the save unreadable.
    if (!IsXmlName(itemId))
    {
        LOG_ERROR("The item id '%s' cannot name an icon tag; the tag is not set.", itemId.c_str());
        return;
    }
    if (tag.empty())
        m_iconTags.erase(itemId);
    else
        m_iconTags[itemId] = tag;
    // The tag belongs to the item id, not to a character, so it is stored even if nobody carries
    // the item; only the notice depends on the current character.
    if (FindItem(m_currentCharacter, itemId))
        m_listeners.Tell([&itemId](IInventoryListener& listener) { listener.OnItemIconTagChanged(itemId); });
}

std::string cl_Inventory::GetItemIconTag(const std::string& itemId) const
{
    const auto found = m_iconTags.find(itemId);
    return found == m_iconTags.end() ? std::string() : found->second;
}

namespace
{
// The item id named by the logic parameter in argument 1 of the caller named by argument 0 (an item, or
// also a character); empty when any of them is missing.
std::string ItemOfCaller(const CommandArguments& args, bool charactersToo)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    if (!pools)
        return std::string();
    const std::string callerId = args.String(0);
    // Without charactersToo only the item pool is searched, so a character's id finds nothing.
    const cl_Asset* caller =
        charactersToo ? pools->FindItemOrCharacter(callerId) : pools->GetItemPool()->FindAsset(callerId);
    const cl_AssetLogic* logic = caller ? caller->GetLogic() : nullptr;
    return logic ? logic->GetParam(args.String(1)) : std::string();
}

// With one argument, the item id; with two, the item named by the caller's parameter.
std::string ItemArgument(const CommandArguments& args, bool charactersToo)
{
    // For example, AddItem with "sword" gives the item "sword", while AddItem with "chest" and
    // "loot" gives whatever the "loot" parameter in the logic of "chest" holds.
    return args.Count() == 1 ? args.String(0) : ItemOfCaller(args, charactersToo);
}

struct InventoryCommandRow
{
    const char* name;
    const char* arguments;
    // The fixed result ExecuteCmd returns once the command has run, whatever the command achieved.
    bool answer;
    // A plain function pointer, so the lambdas in the table must not capture anything; they get
    // the inventory as an argument.
    void (*run)(cl_Inventory& inventory, const CommandArguments& args);
};

// The receiver "inventory". Item and character are the current character's unless given; a caller that
// names no asset, has no logic or no such parameter skips the work.
const InventoryCommandRow INVENTORY_COMMANDS[] = {
    // The caller, with a param, is a character or an item.
    {"AddItem", "string item id or caller, [string param]", true,
     [](cl_Inventory& inventory, const CommandArguments& args)
     {
         const std::string itemId = ItemArgument(args, true);
         if (!itemId.empty())
             inventory.AddItem(itemId, inventory.GetCurrentCharacter());
     }},
    {"ClearInventory", "[string character id]", true,
     [](cl_Inventory& inventory, const CommandArguments& args)
     { inventory.ClearInventory(args.Has(0) ? args.String(0) : inventory.GetCurrentCharacter()); }},
    // The caller, with a param, is an item.
    {"RemoveItem", "string item id or caller, [string param]", true,
     [](cl_Inventory& inventory, const CommandArguments& args)
     {
         const std::string itemId = ItemArgument(args, false);
         if (!itemId.empty())
             inventory.RemoveItem(itemId, inventory.GetCurrentCharacter());
     }},
    {"SetItemIconTag", "string item id, string tag", false,
     [](cl_Inventory& inventory, const CommandArguments& args)
     { inventory.SetItemIconTag(args.String(0), args.String(1)); }},
};
} // namespace

bool cl_Inventory::ExecuteCmd(cl_Command& cmd)
{
    const CommandArguments args(cmd, INVENTORY_RECEIVER);
    const InventoryCommandRow* row = args.Find(INVENTORY_COMMANDS, true);
    if (!row)
        return false;
    row->run(*this, args);
    // RemoveItem answers true even if the item was not carried, and SetItemIconTag answers false
    // even if the tag was set, so callers cannot read success from it.
    return row->answer;
}

void cl_Inventory::NotifyGameStateCleared()
{
    // Only the pointer is dropped, as the element belongs to the tree. Listeners hear nothing at
    // this point.
    m_inventoryElement = nullptr;
}

void cl_Inventory::NotifyChapterChanged()
{
    // Must come before the notice, so that listeners asking HasInventoryElement get false and do
    // not reach into the old tree.
    m_inventoryElement = nullptr;
    TellInventoryChanged();
}

void cl_Inventory::NotifyGameStateLoading() {}

void cl_Inventory::NotifyGameStateLoaded(cl_GameState* gameState)
{
    m_inventoryElement = gameState ? gameState->GetInventoryState() : nullptr;
    // Cleared before the element is looked at, so tags of the previous game do not survive a load
    // that brings no "icontags".
    m_iconTags.clear();
    const TiXmlElement* tags =
        m_inventoryElement ? m_inventoryElement->FirstChildElement(ICON_TAGS) : nullptr;
    for (const TiXmlElement* tag = tags ? tags->FirstChildElement() : nullptr; tag;
         tag = tag->NextSiblingElement())
    {
        // An element without a child, or whose first child is not text, is kept as an empty tag.
        const TiXmlNode* text = tag->FirstChild();
        m_iconTags[tag->ValueStr()] = text && text->ToText() ? text->ValueStr() : std::string();
    }
    TellInventoryChanged();
}

void cl_Inventory::NotifyGameStateSaving(cl_GameState* /*gameState*/)
{
    if (!m_inventoryElement)
        return;
    // Reusing the element keeps a single "icontags" however often the game is saved; Clear deletes
    // its old children, so tags removed since then vanish from the save too.
    TiXmlElement* tags = m_inventoryElement->FirstChildElement(ICON_TAGS);
    if (tags)
        tags->Clear();
    else
        tags = AppendChild(*m_inventoryElement, ICON_TAGS);
    for (const auto& entry : m_iconTags)
    {
        // The item id becomes the element name: "sword" with tag "new" is written as a "sword"
        // element holding the text "new". LinkEndChild takes ownership, so nothing is deleted
        // here.
        auto* tag = new TiXmlElement(entry.first);
        tag->LinkEndChild(new TiXmlText(entry.second));
        tags->LinkEndChild(tag);
    }
}
