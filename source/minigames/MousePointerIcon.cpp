/*
 * Fetches an item's pointer icon by passing "mpt" to cl_ItemManager.
 */
#include "minigames/MousePointerIcon.h"

#include "graphics/characters/cl_ItemManager.h"

std::string GetMousePointerIconMaterial(const std::string& itemId)
{
    return cl_ItemManager::CreateIconMaterial(itemId, "mpt");
}
