/*
 * Compares the distance between the current character's body and a point with two ranges and hands
 * the result to the base, which runs the scripts on a change. Loading fills in the ranges and
 * either fixed coordinates or a node name. With a node name, an Update that finds the node
 * overwrites the point first, so the trigger follows the node.
 */
#include "graphics/triggers/cl_ProximityTrigger.h"

#include "common/XmlNumbers.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"

#include <OgreSceneNode.h>
#include <tinyxml.h>

bool cl_ProximityTrigger::LoadFromXml(const TiXmlElement* element)
{
    if (element)
    {
        if (const TiXmlElement* range = element->FirstChildElement("range"))
        {
            m_activateRange = NumberAttribute(*range, "activate", m_activateRange);
            m_deactivateRange = NumberAttribute(*range, "deactivate", m_deactivateRange);
        }
        if (const TiXmlElement* position = element->FirstChildElement("position"))
        {
            m_position.x = NumberAttribute(*position, "x", m_position.x);
            m_position.y = NumberAttribute(*position, "y", m_position.y);
            m_position.z = NumberAttribute(*position, "z", m_position.z);
            // The node name is taken just from the first child: text behind a comment or a child
            // element is not seen.
            const TiXmlNode* first = position->FirstChild();
            if (first && first->ToText())
                m_node = first->ValueStr();
        }
    }
    return cl_ScriptTrigger::LoadFromXml(element);
}

void cl_ProximityTrigger::Update(float)
{
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    const cl_Character* character = hub ? hub->GetCurrentCharacter() : nullptr;
    const cl_ControlledPuppet* puppet = character ? character->GetPuppet() : nullptr;
    // Out of the scene (an inactive puppet) his body waits, unhooked, at the origin: it stands nowhere.
    if (!puppet || !puppet->IsActive())
        return;
    const Ogre::SceneNode* body = puppet->GetSceneNode();
    if (!m_node.empty())
    {
        const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
        const cl_Scene* scene = scenes ? scenes->GetLoadedScene() : nullptr;
        const Ogre::SceneNode* node =
            scene && scene->GetSceneManager() ? scene->GetSceneNode(m_node) : nullptr;
        // Derived positions include the parents' transforms, so node and body are compared in the
        // same world space.
        if (node)
            m_position = node->_getDerivedPosition();
    }
    const float distance = m_position.distance(body->_getDerivedPosition());
    // With ranges 5 and 8, an approaching character switches the trigger on at 5; it stays on at 7
    // and goes off at 8. On the way back, 7 is not near enough to switch it on again.
    if (IsTriggered())
        ApplyCondition(!(distance >= m_deactivateRange));
    else
        ApplyCondition(distance <= m_activateRange);
}
