/*
 * Starts a walk to whatever the running sequence was triggered on. Start sorts out the cases where
 * no walk is wanted, then tries three sources for the target's place: the item manager, the scene
 * objects and last the locations in the scene's asset. The first that knows the id wins, and its
 * walk is handed to the inherited ExamineItem or Examine.
 */
#include "assets/sequences/cl_MoveToInteractionTargetSeqAction.h"

#include "assets/cl_Asset.h"
#include "assets/cl_SceneAsset.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "common/LogCall.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_Inventory.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneObject.h"

namespace
{
// Looks only in the inventory of the current character. Without the game components nothing counts
// as carried, and the walk is tried.
bool IsCarried(const std::string& itemId)
{
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    if (!hub)
        return false;
    const cl_Inventory& inventory = hub->GetInventory();
    return inventory.FindItem(inventory.GetCurrentCharacter(), itemId) != nullptr;
}
} // namespace

cl_MoveToInteractionTargetSeqAction::cl_MoveToInteractionTargetSeqAction(const TiXmlElement* element)
    : cl_BaseMoveToSeqAction(element)
{
}

void cl_MoveToInteractionTargetSeqAction::Start()
{
    const cl_SequenceAsset* sequence = GetSequence();
    const cl_Asset* target = sequence ? sequence->GetInteractionTarget() : nullptr;
    if (!target || IsCarried(target->GetId()))
    {
        if (!target)
            LOG_WARNING("MoveToInteractionTargetAction does nothing because no InteractionTarget is set!");
        else
            LOG_WARNING("MoveToInteractionTargetAction does nothing because the InteractionTarget is in the "
                        "inventory!");
        // A run without a walk still counts as begun, so the start is reported before the finish.
        // The failure branch below finishes without that report.
        NotifyStarted();
        Finish(true);
        return;
    }
    const cl_Scene* scene = cl_Camera::CurrentScene();
    if (!scene || !scene->GetAsset())
    {
        LogFailure();
        Finish(true);
        return;
    }
    const std::string id = target->GetId();
    cl_ItemManager* items = cl_ItemManager::GetInstance();
    // Items come first, so an id known both as an item and as a scene object is examined as an
    // item.
    if (cl_SceneObject* item = items ? items->GetItemObject(id) : nullptr)
    {
        ExamineItem(*item, id);
        return;
    }
    if (cl_SceneObject* object = cl_SceneObject::ResolveByName(id))
    {
        object->ApplySlaveTagPoints();
        Examine(object->GetSceneNode(), id, -1.0f);
        return;
    }
    // Nothing live answers to the id, so the recorded location is used; this is why the scene's
    // asset was checked above.
    Examine(scene->GetAsset()->FindObjectLocation(id), id, -1.0f);
}

void cl_MoveToInteractionTargetSeqAction::LogFailure() const
{
    LOG_ERROR("MoveToInteractionTargetAction failed to positon the avatar!");
}
