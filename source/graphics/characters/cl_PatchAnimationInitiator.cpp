/*
 * Plays one patch item's animation and keeps the item's id rather than a pointer, looking the item
 * up anew at each use; OnDone ends the wait and clears the id.
 */
#include "graphics/characters/cl_PatchAnimationInitiator.h"

#include "graphics/characters/cl_ItemManager.h"
#include "graphics/characters/cl_PatchItem.h"

namespace
{
cl_PatchItem* FindPatchItem(const std::string& id)
{
    cl_ItemManager* items = cl_ItemManager::GetInstance();
    return items && !id.empty() ? items->GetPatchItem(id) : nullptr;
}
} // namespace

cl_PatchAnimationInitiator::~cl_PatchAnimationInitiator()
{
    if (m_done)
        return;
    if (cl_PatchItem* item = FindPatchItem(m_id))
        item->StopAnimation();
}

void cl_PatchAnimationInitiator::PlayPatchAnimation(const std::string& id, const std::string& animation)
{
    // Set before the call, since a failed start reports OnDone from inside PlayAnimation.
    m_done = false;
    m_id = id;
    if (cl_PatchItem* item = FindPatchItem(id))
        item->PlayAnimation(animation, this);
}

void cl_PatchAnimationInitiator::OnDone(int)
{
    m_done = true;
    m_id.clear();
}
