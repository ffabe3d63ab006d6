/*
 * Sets one visual state in every place that knows the given id, within a single Start call. The
 * asset, the scene object, the loaded item and the patch item are tried one after the other, and a
 * hit in one does not end the search, since the same thing can be present in several of them. Only
 * when all four miss is an error logged.
 */
#include "assets/sequences/cl_VisualStateSeqAction.h"

#include "assets/cl_CharacterPool.h"
#include "assets/cl_GameState.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_ItemPool.h"
#include "assets/cl_PoolManager.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/characters/cl_PatchItem.h"
#include "graphics/scene/cl_SceneObject.h"

#include <tinyxml.h>

namespace
{
// Characters go first, so an id in both pools means the character. The result is null when there
// is no pool manager, when neither pool has the id, or when the asset is not a cl_ItemAsset.
cl_ItemAsset* FindItemOrCharacterAsset(const std::string& id)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    if (!pools)
        return nullptr;
    cl_Asset* asset = pools->GetCharacterPool()->FindAsset(id);
    if (!asset)
        asset = pools->GetItemPool()->FindAsset(id);
    return dynamic_cast<cl_ItemAsset*>(asset);
}
} // namespace

cl_VisualStateSeqAction::cl_VisualStateSeqAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (!element)
        return;
    m_assetId = AttributeOrEmpty(*element, "assetid");
    m_visualState = AttributeOrEmpty(*element, "visualstate");
}

void cl_VisualStateSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("assetid", m_assetId);
    element.SetAttribute("visualstate", m_visualState);
}

void cl_VisualStateSeqAction::GetReferences(std::vector<ActionReference>& references) const
{
    references.push_back({"assetid", ActionReference::VISUAL_STATE_HOLDER, m_assetId});
}

void cl_VisualStateSeqAction::Start()
{
    NotifyStarted();
    std::string id = m_assetId;
    const cl_GameState* state = cl_GameState::GetInstance();
    // Only the local copy is replaced, so WriteXml and GetReferences keep "avatar" and a later run
    // follows the character current then. Without a game state the id stays "avatar".
    if (id == "avatar" && state)
        id = state->GetCurrentCharacterId();
    bool found = false;
    if (cl_ItemAsset* asset = FindItemOrCharacterAsset(id))
    {
        asset->SetVisualisation(m_visualState);
        found = true;
    }
    // This lookup takes the id as written, so "avatar" is passed on as it stands, while the
    // lookups around it use the replaced one.
    if (cl_SceneObject* object = cl_SceneObject::ResolveByName(m_assetId))
    {
        object->SetVisualState(m_visualState);
        found = true;
    }
    const cl_ItemManager* items = cl_ItemManager::GetInstance();
    // Without an item manager this is only an empty iterator that must not be compared or
    // followed; the test of items at the head of the next condition sees to that.
    const auto item =
        items ? items->GetItems().find(id) : std::map<std::string, cl_ItemEntry*>::const_iterator();
    // An entry may exist without a scene item. It then has nothing to change and does not count as
    // found.
    if (items && item != items->GetItems().end() && item->second->sceneItem)
    {
        item->second->sceneItem->SetVisualState(m_visualState);
        found = true;
    }
    // A patch item (a torch on the backdrop) changes its look at once too.
    if (cl_PatchItem* patchItem = items ? items->GetPatchItem(id) : nullptr)
    {
        patchItem->SetVisualState(m_visualState);
        found = true;
    }
    if (!found)
    {
        const std::string actionId = GetId();
        LOG_ERROR("SetVisualStateAction '%s' could not find an asset, character or item called '%s'!",
                  actionId.c_str(), m_assetId.c_str());
    }
    Finish(true);
}
