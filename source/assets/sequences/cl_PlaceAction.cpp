/*
 * Moves an item or a character within a single Start call. The name is tried as an item first and
 * as a character second. Each attempt reads the same helper name in the same order: nowhere, the
 * avatar, then a named place. Its return value tells whether the name was of its kind, not whether
 * the placing worked.
 */
#include "assets/sequences/cl_PlaceAction.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/characters/cl_ItemManager.h"

#include <OgreSceneManager.h>
#include <tinyxml.h>

namespace
{
bool IsNowhere(const std::string& helper)
{
    return helper.empty() || helper == "void";
}

// Null when there is no avatar as well as when the avatar has no node.
Ogre::SceneNode* AvatarNode()
{
    const cl_Character* avatar = cl_SeqAction::FindCharacter("avatar");
    return avatar ? avatar->GetSceneNode() : nullptr;
}
} // namespace

cl_PlaceAction::cl_PlaceAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (!element)
        return;
    m_objRef = AttributeOrEmpty(*element, "objref");
    m_posHelper = AttributeOrEmpty(*element, "poshelper");
}

void cl_PlaceAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("objref", m_objRef);
    element.SetAttribute("poshelper", m_posHelper);
}

void cl_PlaceAction::GetReferences(std::vector<ActionReference>& references) const
{
    // Only the object is listed as a reference; the helper is not.
    references.push_back({"objref", ActionReference::SCENE_ITEM_OR_CHARACTER, m_objRef});
}

void cl_PlaceAction::Start()
{
    NotifyStarted();
    // The character attempt runs only when the item attempt returns false, so a name known to both
    // moves the item alone.
    if (!PlaceItem() && !PlaceCharacter())
    {
        const std::string id = GetId();
        LOG_ERROR("PlaceAction '%s' failed to place '%s' because it is neither an item nor a character!",
                  id.c_str(), m_objRef.c_str());
    }
    Finish(true);
}

bool cl_PlaceAction::PlaceItem() const
{
    cl_ItemManager* items = cl_ItemManager::GetInstance();
    cl_ItemEntry* entry = items ? items->LoadItem(m_objRef) : nullptr;
    // An entry without a scene item, such as one that holds only a patch item, has nothing to
    // place here, and the name is then tried as a character.
    if (!entry || !entry->sceneItem)
        return false;
    if (IsNowhere(m_posHelper))
        items->RemoveFromScene(*entry, m_objRef);
    else if (m_posHelper == "avatar")
    {
        // Only the parent is filled in; the other fields keep the defaults of the placement.
        st_ObjectPlacement placement;
        placement.parent = AvatarNode();
        items->AddItem(m_objRef, placement);
    }
    else
        items->AddItem(m_objRef, m_posHelper);
    return true;
}

bool cl_PlaceAction::PlaceCharacter() const
{
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    cl_Character* character = characters ? characters->GetCharacter(m_objRef) : nullptr;
    if (!character)
        return false;
    if (IsNowhere(m_posHelper))
    {
        // Taking a character out needs both steps: the empty placement replaces its location, and
        // the deactivation switches it off.
        character->SetLocation(st_ObjectPlacement{});
        character->SetActive(false);
    }
    else if (m_posHelper == "avatar")
    {
        character->SetLocation(AvatarNode());
        character->SetActive(true);
    }
    else if (character->GetSceneManager().hasSceneNode(m_posHelper))
    {
        // Reached only when the scene manager knows the node, so an unknown name never gets here
        // as a location.
        character->SetLocation(m_posHelper);
        character->SetActive(true);
    }
    else
    {
        // The location is left as it was, but the character is switched off rather than kept
        // active at its old place.
        character->SetActive(false);
        const std::string id = GetId();
        LOG_ERROR("PlaceAction '%s' failed to place '%s' at '%s' because '%s' could not be resolved!",
                  id.c_str(), m_objRef.c_str(), m_posHelper.c_str(), m_posHelper.c_str());
    }
    // True even for an unresolved helper: the name was a character, and Start must not add its
    // message that it is neither.
    return true;
}
