/*
 * Wraps a controlled puppet as an object that can be placed, focused, given materials and light
 * masks, saved and looked up by name. The puppet is either owned or borrowed, and saving and owner
 * lookup work on an owned one alone. Placement setters funnel into one function that remembers the
 * place left, which a restore returns to. State goes to XML as submesh and slave entries, and
 * restoring applies just what the XML holds. The static functions at the end find objects through
 * the character and item managers, trying characters before items.
 */
#include "graphics/scene/cl_SceneObject.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlName.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_PuppetControl.h"
#include "graphics/puppets/ExistingMaterial.h"
#include "graphics/triggers/cl_PuppetEventTrigger.h"

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <tinyxml.h>

#include <cstdio>

namespace
{
const char* TrueOrFalse(bool value)
{
    return value ? "true" : "false";
}

// A missing attribute (null) and any text other than exactly "true" count as false, so "1" or
// "True" is false too.
bool IsTrue(const char* text)
{
    return text && std::string(text) == "true";
}

// The sub-entity of that index of the entity, or null.
Ogre::SubEntity* SubEntityOf(Ogre::Entity* entity, unsigned int index)
{
    return entity && index < entity->getNumSubEntities() ? entity->getSubEntity(index) : nullptr;
}

// The low 32 bits of the number taken as a 64-bit integer; 0 for a number no 64-bit integer holds.
uint32_t LowBits(double number)
{
    // 2^63 is a power of two and so exact as a double, whereas the largest 64-bit integer, 2^63 -
    // 1, is not.
    const double limit = 9223372036854775808.0; // 2^63
    // The test is written as a negation so that NaN, which fails both comparisons, also ends up at
    // 0.
    if (!(number > -limit && number < limit))
        return 0;
    // The step through a signed 64-bit integer gives negative numbers a defined result: -1.0
    // becomes 0xFFFFFFFF, and 4294967295.0 gives the same bits.
    return static_cast<uint32_t>(static_cast<int64_t>(number));
}

// The asset a pick on a part of owner stands for.
std::string OwnerAsset(const cl_SceneObject& owner, const std::string& assetRef)
{
    // The word "parent" as asset reference makes the part stand for the whole object; any other
    // reference, even an empty one, is returned as it is.
    return assetRef == "parent" ? owner.GetAssetId() : assetRef;
}
} // namespace

// Compares exactly, without tolerance: the slightest difference in position or orientation counts
// as another placement and so as a move.
bool st_ObjectPlacement::operator==(const st_ObjectPlacement& other) const
{
    return parent == other.parent && position == other.position && orientation == other.orientation;
}

cl_SceneObject::cl_SceneObject(Ogre::SceneManager& sceneManager, const std::string& name)
    : cl_SceneObject(sceneManager, std::make_unique<cl_ControlledPuppet>(sceneManager), nullptr, name)
{
    m_puppet->SetName(name);
}

// Borrows the puppet: the destructor leaves it alone, SaveState writes nothing for it and
// FindOwnerOfEntity passes over it. It must outlive this object, whose event trigger unregisters
// from it at the end.
cl_SceneObject::cl_SceneObject(Ogre::SceneManager& sceneManager, cl_ControlledPuppet* puppet,
                               const std::string& name)
    : cl_SceneObject(sceneManager, nullptr, puppet, name)
{
}

// The other two constructors end here, each giving one of the two puppets. m_puppet is initialised
// from m_ownPuppet, so m_ownPuppet has to be declared first in the class. The scene manager must
// outlive the object, as the destructor hands both helper nodes back to it.
cl_SceneObject::cl_SceneObject(Ogre::SceneManager& sceneManager,
                               std::unique_ptr<cl_ControlledPuppet> ownPuppet, cl_ControlledPuppet* puppet,
                               const std::string& name)
    : cl_VisualStateHolder(name), m_ownPuppet(std::move(ownPuppet)),
      m_puppet(m_ownPuppet ? m_ownPuppet.get() : puppet), m_sceneManager(sceneManager), m_name(name),
      m_assetId(name)
{
    m_eventTrigger = std::make_unique<cl_PuppetEventTrigger>(m_puppet, m_name);
    m_originNode = m_sceneManager.createSceneNode();
    m_focusNode = m_sceneManager.createSceneNode();
}

cl_SceneObject::~cl_SceneObject()
{
    m_sceneManager.destroySceneNode(m_originNode);
    m_sceneManager.destroySceneNode(m_focusNode);
    // The trigger unregisters from the puppet, so it goes first.
    m_eventTrigger.reset();
    m_ownPuppet.reset();
}

void cl_SceneObject::ListAnimations(TiXmlElement& element) const
{
    if (m_puppet)
        m_puppet->WriteAnimationList(element);
}

Ogre::SceneNode* cl_SceneObject::GetSceneNode() const
{
    return m_puppet ? m_puppet->GetSceneNode() : nullptr;
}

void cl_SceneObject::SetActive(bool active)
{
    if (m_puppet)
        m_puppet->SetActive(active);
}

void cl_SceneObject::SetScale(float scale)
{
    if (Ogre::SceneNode* node = GetSceneNode())
        node->setScale(scale, scale, scale);
}

// The placement is relative to the parent node, not to the world. Without a puppet it is a default
// placement.
st_ObjectPlacement cl_SceneObject::GetPlacement() const
{
    const Ogre::SceneNode* node = GetSceneNode();
    if (!node)
        return st_ObjectPlacement();
    return {node->getParentSceneNode(), node->getPosition(), node->getOrientation()};
}

// Puts the object where the node is, but under "_game" and not under the node itself: the place is
// copied once, and the object does not follow when the node moves later. Without a node or without
// "_game" nothing changes.
void cl_SceneObject::SetLocation(Ogre::SceneNode* node)
{
    if (!node || !m_sceneManager.hasSceneNode("_game"))
        return;
    Ogre::SceneNode* root = m_sceneManager.getSceneNode("_game");
    st_ObjectPlacement placement{root, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY};
    // A direct child of the root already holds its place in the root's frame, so its values are
    // copied unchanged. The root itself matches neither branch and gives the zero placement set
    // above.
    if (node->getParent() == root)
    {
        placement.position = node->getPosition();
        placement.orientation = node->getOrientation();
    }
    else if (node != root)
    {
        // The difference of the world positions, not turned or scaled into the root's frame: placements
        // made and saved this way rely on it.
        placement.position = node->_getDerivedPosition() - root->_getDerivedPosition();
        placement.orientation = node->_getDerivedOrientation() * root->_getDerivedOrientation().Inverse();
    }
    // The class name in front calls this class's own version, even where a derived class overrides
    // the function.
    cl_SceneObject::SetLocation(placement);
}

void cl_SceneObject::SetLocation(const std::string& locationName)
{
    // OGRE refuses even to look for a node without name.
    if (locationName.empty() || !m_sceneManager.hasSceneNode(locationName))
    {
        LOG_WARNING("Location '%s' could not be resolved! Nothing changed!", locationName.c_str());
        return;
    }
    cl_SceneObject::SetLocation(m_sceneManager.getSceneNode(locationName));
}

// The placement left is remembered just when the object really moves. Going from A to B and then
// to B again therefore keeps A remembered, and RestorePlacement still leads back to A. The result
// is true in either case.
bool cl_SceneObject::SetLocation(const st_ObjectPlacement& placement)
{
    const st_ObjectPlacement current = GetPlacement();
    if (current == placement)
        return true;
    m_rememberedPlacement = current;
    MoveNode(current, placement);
    return true;
}

// Returns false when the object already is at the remembered placement. That placement is kept,
// not swapped with the one being left, so a second call does not bring the object forward again.
bool cl_SceneObject::RestorePlacement()
{
    const st_ObjectPlacement current = GetPlacement();
    if (current == m_rememberedPlacement)
        return false;
    MoveNode(current, m_rememberedPlacement);
    return true;
}

// from must be the node's present placement, since its parent is the one the node is taken from.
void cl_SceneObject::MoveNode(const st_ObjectPlacement& from, const st_ObjectPlacement& to)
{
    Ogre::SceneNode* node = GetSceneNode();
    if (!node)
        return;
    // OGRE does not let a node have two parents, so the old one has to release it before the new
    // one takes it. With no new parent the node stays out of the scene graph and is not drawn.
    if (from.parent != to.parent)
    {
        if (from.parent)
            from.parent->removeChild(node);
        if (to.parent)
            to.parent->addChild(node);
    }
    node->setPosition(to.position);
    node->setOrientation(to.orientation);
    // A node was found above, so m_puppet cannot be null here.
    m_puppet->SetFinishFades(true);
}

void cl_SceneObject::SetFocus(const std::string& bone, const std::string& slave)
{
    m_focusBone = bone;
    m_focusSlave = slave;
    ApplySlaveTagPoints();
}

// Brings the focus node to the puppet's own node (no bone), to a bone of the puppet, or to a bone
// of one of its slaves. In the first case the values are copied once, so the call has to be
// repeated after the puppet has moved.
void cl_SceneObject::ApplySlaveTagPoints()
{
    if (!m_puppet)
        return;
    if (m_focusBone.empty())
    {
        m_focusNode->setOrientation(m_puppet->GetSceneNode()->getOrientation());
        m_focusNode->setPosition(m_puppet->GetSceneNode()->getPosition());
    }
    else if (m_focusSlave.empty())
        m_puppet->ApplyTagPointToSceneNode(m_focusBone, m_focusNode);
    else
        m_puppet->ApplyTagPointToSceneNode(m_focusSlave, m_focusBone, m_focusNode);
}

// An unknown submesh or an index beyond its sub-entities is ignored silently; a missing material
// is logged and the old one stays.
void cl_SceneObject::SetSubMeshMaterial(const std::string& subMesh, unsigned int subEntityIndex,
                                        const std::string& material)
{
    Ogre::SubEntity* subEntity =
        SubEntityOf(m_puppet ? m_puppet->GetSubMesh(subMesh).entity : nullptr, subEntityIndex);
    if (!subEntity)
        return;
    const Ogre::MaterialPtr found = Ogre::MaterialManager::getSingleton().getByName(material);
    if (!found)
    {
        LOG_WARNING("The material '%s' for the submesh '%s' of '%s' does not exist.", material.c_str(),
                    subMesh.c_str(), m_name.c_str());
        return;
    }
    subEntity->setMaterial(found);
}

void cl_SceneObject::SetSubEntityMaterial(const std::string& slave, unsigned int subEntityIndex,
                                          const std::string& material)
{
    Ogre::SubEntity* subEntity =
        SubEntityOf(m_puppet ? m_puppet->GetSlave(slave).entity : nullptr, subEntityIndex);
    if (subEntity && !SetExistingMaterial(*subEntity, material))
        LOG_WARNING(
            "The material '%s' for the slave '%s' of '%s' does not exist; the slave keeps its material.",
            material.c_str(), slave.c_str(), m_name.c_str());
}

// Changes the material itself and not a copy, so whatever else uses the same material turns
// transparent with it. Only the first technique is touched, and an index out of range changes
// nothing.
void cl_SceneObject::SetTransparency(const std::string& subMesh, unsigned int subEntityIndex,
                                     unsigned int passIndex, unsigned int textureUnitIndex, float alpha)
{
    const Ogre::SubEntity* subEntity =
        SubEntityOf(m_puppet ? m_puppet->GetSubMesh(subMesh).entity : nullptr, subEntityIndex);
    const Ogre::MaterialPtr material = subEntity ? subEntity->getMaterial() : Ogre::MaterialPtr();
    Ogre::Technique* technique =
        material && material->getNumTechniques() > 0 ? material->getTechnique(0) : nullptr;
    if (!technique || passIndex >= technique->getNumPasses())
        return;
    Ogre::Pass* pass = technique->getPass(passIndex);
    if (textureUnitIndex >= pass->getNumTextureUnitStates())
        return;
    // Without alpha blending the pass would ignore the alpha worked out below.
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    // Multiplies the fixed alpha by the texture's own: 0.5 on a texel of 0.8 gives 0.4. Parts the
    // texture leaves fully clear therefore stay clear whatever alpha is given.
    pass->getTextureUnitState(textureUnitIndex)
        ->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_MANUAL, Ogre::LBS_TEXTURE, alpha, 1.0f, 0.0f);
}

// Replaces the flags the objects had; to add a flag, the caller has to pass the old ones along.
void cl_SceneObject::SetQueryFlags(uint32_t flags)
{
    if (!m_puppet)
        return;
    for (Ogre::MovableObject* object : m_puppet->GetMovableObjects())
        object->setQueryFlags(flags);
}

// The first submesh speaks for the whole puppet. m_puppet must not be null here; AddLightMask and
// RemoveLightMask check it before they call.
uint32_t cl_SceneObject::GetLightMask() const
{
    const std::vector<std::string> names = m_puppet->GetSubMeshNames();
    const Ogre::Entity* first = names.empty() ? nullptr : m_puppet->GetSubMesh(names.front()).entity;
    // With no submesh to ask, each bit but the highest is set.
    return first ? first->getLightMask() : 0x7FFFFFFF;
}

// The result is built from the first submesh's mask and given to the puppet as a whole: with 0x1
// there, adding 0x4 sets 0x5, and removing 0x4 again sets 0x1.
void cl_SceneObject::AddLightMask(uint32_t mask)
{
    if (m_puppet)
        m_puppet->SetLightMask(GetLightMask() | mask);
}

void cl_SceneObject::RemoveLightMask(uint32_t mask)
{
    if (m_puppet)
        m_puppet->SetLightMask(GetLightMask() & ~mask);
}

// Without a puppet the element still gets its location, with parent "none", an empty puppet
// element and the focus; the controls are left out.
void cl_SceneObject::WriteDebugInfo(TiXmlElement& element) const
{
    element.SetAttribute("visualstate", GetCurrentVisualState());
    element.SetAttribute("assetref", m_name);
    const st_ObjectPlacement placement = GetPlacement();
    TiXmlElement* location = AppendChild(element, "location");
    location->SetAttribute("parent", placement.parent ? placement.parent->getName() : "none");
    location->SetAttribute("offset", Ogre::StringConverter::toString(placement.position));
    location->SetAttribute("rotation", Ogre::StringConverter::toString(placement.orientation));
    TiXmlElement* puppet = AppendChild(element, "puppet");
    if (m_puppet)
        m_puppet->SaveState(*puppet);
    TiXmlElement* focus = AppendChild(element, "focus");
    focus->SetAttribute("bone", m_focusBone);
    focus->SetAttribute("slave", m_focusSlave);
    if (!m_puppet)
        return;
    for (const std::string& name : m_puppet->GetControlNames())
    {
        TiXmlElement* control = AppendChild(*puppet, "control");
        control->SetAttribute("name", name);
        if (const cl_PuppetControl* found = m_puppet->GetControl(name))
            found->SaveToXml(*control);
    }
}

// Entries are found or appended, so saving into an element that already holds a state updates it
// instead of doubling it.
void cl_SceneObject::SaveState(TiXmlElement* element) const
{
    if (!element || !m_ownPuppet)
        return;
    TiXmlElement& subMeshes = FindOrAppendChild(*element, "submeshes");
    for (const std::string& name : m_ownPuppet->GetSubMeshNames())
    {
        // The name becomes an element name; another would make the saved game unreadable.
        if (!IsXmlName(name))
        {
            LOG_ERROR("The submesh '%s' of '%s' cannot name an element; its state is not saved.",
                      name.c_str(), m_name.c_str());
            continue;
        }
        const st_SubMesh subMesh = m_ownPuppet->GetSubMesh(name);
        TiXmlElement& state = FindOrAppendChild(subMeshes, name);
        // "attached" tells whether the submesh's node hangs in the scene graph, "visible" whether
        // its entity is shown; the two are restored separately.
        state.SetAttribute("attached", TrueOrFalse(subMesh.node->getParentSceneNode() != nullptr));
        state.SetAttribute("visible", TrueOrFalse(subMesh.entity->getVisible()));
        state.SetAttribute("assetref", subMesh.assetRef);
        // The mask is written as a decimal number, 0x7FFFFFFF as "2147483647.000000". A double
        // holds each 32-bit value exactly, so RestoreState gets the same bits back through
        // LowBits.
        state.SetAttribute("lightmask", Format("%f", static_cast<double>(subMesh.entity->getLightMask())));
    }
    TiXmlElement& slaves = FindOrAppendChild(*element, "slaves");
    for (const std::string& id : m_ownPuppet->GetSlaveIds())
    {
        TiXmlElement* state = slaves.FirstChildElement(id);
        // Only hidden slaves have an entry. One that is visible loses the entry an earlier save
        // may have left, which would otherwise hide it on the next load.
        if (m_ownPuppet->GetSlave(id).entity->getVisible())
        {
            if (state)
                slaves.RemoveChild(state);
        }
        else if (IsXmlName(id))
            FindOrAppendChild(slaves, id).SetAttribute("visible", "false");
        else
            LOG_ERROR("The slave '%s' of '%s' cannot name an element; its state is not saved.", id.c_str(),
                      m_name.c_str());
    }
}

// An attribute that is missing leaves that part of the state as it is, and so does a slave without
// an entry. Unlike SaveState, this also acts on a borrowed puppet.
void cl_SceneObject::RestoreState(const TiXmlElement* element)
{
    if (!element || !m_puppet)
        return;
    if (const TiXmlElement* subMeshes = element->FirstChildElement("submeshes"))
    {
        for (const TiXmlElement* state = subMeshes->FirstChildElement(); state;
             state = state->NextSiblingElement())
        {
            const std::string& name = state->ValueStr();
            if (const char* attached = state->Attribute("attached"))
                m_puppet->SetSubMeshVisible(name, IsTrue(attached));
            // Looked up after the submesh has been attached or detached, so that the steps below
            // work on its state from then on.
            const st_SubMesh subMesh = m_puppet->GetSubMesh(name);
            // The second argument passes the visibility on to the child nodes as well.
            if (const char* visible = state->Attribute("visible"); visible && subMesh.node)
                subMesh.node->setVisible(IsTrue(visible), true);
            if (const char* assetRef = state->Attribute("assetref"))
                m_puppet->SetSubMeshAssetRef(name, assetRef);
            if (const char* lightMask = state->Attribute("lightmask"); lightMask && subMesh.entity)
            {
                double mask = 0.0;
                // Text that is no number gives the mask 0, not an error.
                if (std::sscanf(lightMask, "%lf", &mask) != 1)
                    mask = 0.0;
                subMesh.entity->setLightMask(LowBits(mask));
            }
        }
    }
    if (const TiXmlElement* slaves = element->FirstChildElement("slaves"))
    {
        for (const TiXmlElement* state = slaves->FirstChildElement(); state;
             state = state->NextSiblingElement())
        {
            const char* visible = state->Attribute("visible");
            Ogre::SceneNode* node = visible ? m_puppet->GetSlave(state->ValueStr()).node : nullptr;
            if (node)
                node->setVisible(IsTrue(visible), true);
        }
    }
}

// An empty name or "avatar" means the current character, null when there is none. Otherwise a
// character hides an item of the same name. Nothing is loaded here, and the object stays owned by
// its manager.
cl_SceneObject* cl_SceneObject::ResolveByName(const std::string& name)
{
    if (name.empty() || name == "avatar")
    {
        const cl_GameComponents* hub = cl_GameComponents::GetInstance();
        return hub ? hub->GetCurrentCharacter() : nullptr;
    }
    if (const cl_CharacterManager* characters = cl_CharacterManager::GetInstance())
    {
        if (cl_Character* character = characters->GetCharacter(name))
            return character;
    }
    cl_ItemManager* items = cl_ItemManager::GetInstance();
    return items ? items->GetItemObject(name) : nullptr;
}

cl_SceneObject* cl_SceneObject::ResolveOrLoadByName(const std::string& name)
{
    if (cl_SceneObject* object = ResolveByName(name))
        return object;
    cl_ItemManager* items = cl_ItemManager::GetInstance();
    cl_ItemEntry* entry = items ? items->LoadItem(name) : nullptr;
    if (!entry)
        return nullptr;
    // Reached just for an item that had to be fetched through LoadItem; an object ResolveByName
    // finds is returned where it stands.
    items->ResetItemPlacement(*entry);
    return entry->sceneItem.get();
}

// Adds to what the set already holds and returns its total size, not the number added: a set of 2
// that gains 3 new objects gives 5. The pointers are not owned and are good only as long as the
// managers keep the objects.
size_t cl_SceneObject::CollectSceneObjects(std::set<cl_SceneObject*>& objects)
{
    if (const cl_CharacterManager* characters = cl_CharacterManager::GetInstance())
    {
        for (const auto& character : characters->GetCharacters())
            objects.insert(character.second.get());
    }
    if (const cl_ItemManager* items = cl_ItemManager::GetInstance())
    {
        for (const auto& item : items->GetItems())
        {
            // An item entry may exist without an object in the scene; such entries are skipped.
            if (item.second->sceneItem)
                objects.insert(item.second->sceneItem.get());
        }
    }
    return objects.size();
}

// Matches the name against submesh names first and then against the names of the slaves' entities,
// object by object. The set is ordered by address, so the answer is definite only while a name
// belongs to a single object. Empty when no object has it.
std::string cl_SceneObject::FindOwnerOfEntity(const std::string& entityName)
{
    std::set<cl_SceneObject*> objects;
    CollectSceneObjects(objects);
    for (const cl_SceneObject* object : objects)
    {
        const cl_ControlledPuppet* puppet = object->m_ownPuppet.get();
        if (!puppet)
            continue;
        const st_SubMesh subMesh = puppet->GetSubMesh(entityName);
        if (subMesh.entity)
            return OwnerAsset(*object, subMesh.assetRef);
        for (const st_SlaveObject& slave : puppet->GetSlaves())
        {
            if (slave.entity && slave.entity->getName() == entityName)
                return OwnerAsset(*object, slave.assetRef);
        }
    }
    return std::string();
}
