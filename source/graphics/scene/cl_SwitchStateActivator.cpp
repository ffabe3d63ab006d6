/*
 * Collects named on/off switches from XML and replays them: entering the state passes the entries
 * in turn to the subclass's Apply, which may use the puppet and node helpers, until one returns
 * false.
 */
#include "graphics/scene/cl_SwitchStateActivator.h"

#include "graphics/scene/cl_SceneObject.h"

#include <OgreSceneNode.h>
#include <tinyxml.h>

bool cl_SwitchStateActivator::AddEntry(const TiXmlElement& entry)
{
    const char* name = entry.Attribute("name");
    if (!name || (m_nameMustHaveText && !*name))
        return false;
    const char* flag = entry.Attribute(m_flagAttribute);
    // The null test comes first because a std::string cannot be built from null; a missing flag
    // therefore means off, as do "True" and "1".
    m_entries.push_back({name, flag && std::string(flag) == "true"});
    return true;
}

void cl_SwitchStateActivator::Activate(cl_VisualStateHolder& owner)
{
    for (const st_ElementSwitch& entry : m_entries)
    {
        if (!Apply(owner, entry))
            return;
    }
}

cl_ControlledPuppet* cl_SwitchStateActivator::PuppetOf(cl_VisualStateHolder& owner)
{
    const auto* object = dynamic_cast<const cl_SceneObject*>(&owner);
    return object ? object->GetPuppet() : nullptr;
}

bool cl_SwitchStateActivator::SetNodeVisible(Ogre::SceneNode* node, bool visible)
{
    if (!node)
        return false;
    node->setVisible(visible, true);
    return true;
}
