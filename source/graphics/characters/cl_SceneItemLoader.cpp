/*
 * Fills a scene item from an `item` element. Load checks the element, creates the item and hands
 * it to LoadFromXml, which applies the parts one after the other. The puppet is read before the
 * controls, because controls are looked up on that puppet and added to it. A reload runs the same
 * steps on a built item but leaves the puppet model alone, so a control found by name is read
 * again instead of being added.
 */
#include "graphics/characters/cl_SceneItemLoader.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/characters/cl_SceneItem.h"
#include "graphics/controls/cl_AutoActionControl.h"
#include "graphics/controls/cl_AutoAnimationControl.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_IdleAnimationControl.h"
#include "graphics/controls/cl_PuppetControlFactory.h"
#include "graphics/controls/cl_SpecialAnimationControl.h"
#include "graphics/triggers/cl_EventTrigger.h"

#include <tinyxml.h>

#include <algorithm>
#include <limits>

namespace
{
bool IsItemControlType(const std::string& type)
{
    // The comparison is case-sensitive, and a name that fails here never reaches the factory.
    return type == "idlectrl" || type == "specialctrl" || type == "autoactionctrl" || type == "autoanimctrl";
}

// A new control of the type under name, heard by the item and kept as its control of that kind; null for a
// type a scene item does not have.
cl_PuppetControl* AddControl(const std::string& type, const std::string& name, cl_SceneItem& item)
{
    if (!IsItemControlType(type))
        return nullptr;
    // If the factory gives null, each cast below yields null too: no setter runs and LoadControls
    // gets the null.
    cl_PuppetControl* control = cl_PuppetControlFactory::Add(type, name, *item.GetPuppet(), &item, &item);
    if (auto* idle = dynamic_cast<cl_IdleAnimationControl*>(control))
        item.SetIdleControl(idle);
    else if (auto* special = dynamic_cast<cl_SpecialAnimationControl*>(control))
        item.SetSpecialControl(special);
    else if (auto* autoAction = dynamic_cast<cl_AutoActionControl*>(control))
        item.SetAutoActionControl(autoAction);
    else if (auto* autoAnimation = dynamic_cast<cl_AutoAnimationControl*>(control))
        item.SetAutoAnimationControl(autoAnimation);
    return control;
}

void LoadControls(cl_SceneItem& item, const TiXmlElement& controls)
{
    for (const TiXmlElement* child = controls.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        // The name alone decides whether a control is reused; the element's own name only matters
        // when a new one must be made.
        const std::string name = AttributeOrEmpty(*child, "name");
        cl_PuppetControl* control = item.GetPuppet()->GetControl(name);
        if (!control)
            control = AddControl(child->ValueStr(), name, item);
        if (!control)
        {
            LOG_ERROR("A control type was unknown and couldn't be added!");
            continue;
        }
        // Found and new controls both read their settings here, which is how a reload refreshes
        // them.
        control->FromXml(child);
    }
}

void LoadFocus(cl_SceneItem& item, const TiXmlElement& element)
{
    // The item's own `focustarget` wins, but only with a `bone` attribute that isn't empty;
    // otherwise the puppets are searched.
    const TiXmlElement* focus = element.FirstChildElement("focustarget");
    if (focus && !AttributeOrEmpty(*focus, "bone").empty())
    {
        item.SetFocus(AttributeOrEmpty(*focus, "bone"), AttributeOrEmpty(*focus, "slave"));
        return;
    }
    for (const TiXmlElement* puppet = element.FirstChildElement("puppet"); puppet;
         puppet = puppet->NextSiblingElement("puppet"))
    {
        // Here the bone is a child element's text, not an attribute, and no slave is given. The
        // first puppet that has such an element ends the search.
        const TiXmlElement* target = puppet->FirstChildElement("focustarget");
        if (target && target->FirstChildElement("bone"))
        {
            item.SetFocus(ChildText(*target, "bone"), "");
            return;
        }
    }
}
} // namespace

std::unique_ptr<cl_SceneItem> cl_SceneItemLoader::Load(Ogre::SceneManager* sceneManager,
                                                       const TiXmlElement* element)
{
    if (!element || element->ValueStr() != "item" || AttributeOrEmpty(*element, "assetref").empty())
    {
        LOG_ERROR("Couldn't load sceneitem from xml - item node including 'assetref' expected.");
        return nullptr;
    }
    if (!sceneManager)
        return nullptr;
    auto item = std::make_unique<cl_SceneItem>(*sceneManager, AttributeOrEmpty(*element, "assetref"));
    if (!LoadFromXml(*item, *element, false))
    {
        LOG_ERROR("Loading SceneItem failed!");
        // The unique_ptr deletes the partly filled item on this return.
        return nullptr;
    }
    return item;
}

bool cl_SceneItemLoader::LoadFromXml(cl_SceneItem& item, const TiXmlElement& element, bool reload)
{
    // This only ever sets the flag: a reload without the attribute leaves a persistent item
    // persistent.
    if (IsTrueAttribute(element, "persistent"))
        item.SetPersistent(true);
    cl_ControlledPuppet* puppet = item.GetPuppet();
    if (!reload)
    {
        if (const TiXmlElement* model = element.FirstChildElement("puppet"))
            puppet->FromXml(model);
    }
    // Written either way, so unlike `persistent` a reload can also take this back.
    item.SetQueryFlags(IsTrueAttribute(element, "pickable") ? 1u : 0u);
    if (const TiXmlElement* controls = element.FirstChildElement("controls"))
        LoadControls(item, *controls);
    if (element.FirstChildElement("examinedistance"))
    {
        float value = 0.0f;
        ReadNumber(ChildText(element, "examinedistance"), value);
        // Cut toward zero, held within what an int holds.
        const float limit = static_cast<float>(std::numeric_limits<int>::max() / 2);
        // 250.9 becomes 250 and -3.7 becomes -3. Half the int maximum is the limit because the
        // full maximum rounds up to 2147483648 as a float, which no int holds; the half becomes
        // 1073741824, which fits.
        item.SetExamineDistance(static_cast<int>(std::clamp(value, -limit, limit)));
    }
    if (const TiXmlElement* states = element.FirstChildElement("visualstates"))
        cl_VisualStateHolder::LoadVisualStatesFromXml(states, item);
    if (const TiXmlElement* trigger = element.FirstChildElement("trigger"))
        item.GetEventTrigger().LoadFromXml(trigger);
    LoadFocus(item, element);
    return true;
}
