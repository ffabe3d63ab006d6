/*
 * Builds triggers from a scene's data, keeps them in a map by name and updates them with the game
 * time. Loading picks the class from a type table, lets the trigger read its own element and then
 * adds it to the map. Scripts run by triggers can come back here and add or remove triggers in the
 * middle of an update or a load, so the update works on a copy of the names, and a trigger removed
 * while a script runs is parked until a later update.
 */
#include "graphics/triggers/cl_TriggerManager.h"

#include "common/CommandArguments.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/cl_Command.h"
#include "common/cl_GameTime.h"
#include "graphics/scene/cl_SceneManager.h"
#include "graphics/triggers/cl_AnimationEventTrigger.h"
#include "graphics/triggers/cl_ProximityTrigger.h"
#include "graphics/triggers/cl_ScenePatchEventTrigger.h"
#include "graphics/triggers/cl_ScriptTrigger.h"
#include "graphics/triggers/cl_ValueSrcTrigger.h"

#include <tinyxml.h>

namespace
{
const char* const TRIGGER_MANAGER_RECEIVER = "triggermanager";

// Gives each class a maker with the same signature, so that the table below can hold plain
// function pointers.
template <class Trigger> std::unique_ptr<cl_Trigger> Make()
{
    return std::make_unique<Trigger>();
}

// A new kind of trigger needs a row here to be available to scene data; the type text is compared
// exactly, including case.
const struct
{
    const char* type;
    std::unique_ptr<cl_Trigger> (*make)();
} TRIGGER_TYPES[] = {
    {"proximity", &Make<cl_ProximityTrigger>},
    {"animationevent", &Make<cl_AnimationEventTrigger>},
    {"patchevent", &Make<cl_ScenePatchEventTrigger>},
    {"valuesrc", &Make<cl_ValueSrcTrigger>},
};

std::unique_ptr<cl_Trigger> CreateTrigger(const std::string& type)
{
    for (const auto& entry : TRIGGER_TYPES)
    {
        if (type == entry.type)
            return entry.make();
    }
    LOG_ERROR("Unknown trigger type '%s'... creating a matching Trigger failed!", type.c_str());
    return nullptr;
}
} // namespace

cl_TriggerManager::cl_TriggerManager(cl_CommandDistributor& distributor)
    : m_receiver(distributor, TRIGGER_MANAGER_RECEIVER, this),
      m_gameTime(cl_GameTime::GetInstance(), this, "default", 0)
{
}

// Members are destroyed in reverse order of declaration, so the game time and receiver
// registrations go before the triggers they lead to.
cl_TriggerManager::~cl_TriggerManager() = default;

bool cl_TriggerManager::ExecuteCmd(cl_Command& cmd)
{
    const CommandArguments args(cmd, TRIGGER_MANAGER_RECEIVER);
    if (const CommandEntry* command = args.Find(COMMANDS, true))
        (this->*command->run)(args);
    return false;
}

void cl_TriggerManager::CmdSetEnabled(const CommandArguments& args)
{
    // A disabled trigger is still updated; it is the base's condition and pulse handling that
    // ignores it. A patch event trigger therefore keeps following the time while off, and does not
    // fire for times passed meanwhile when it is switched on again.
    if (cl_Trigger* trigger = GetTrigger(args.String(0)))
        trigger->SetEnabled(args.Bool(1));
}

void cl_TriggerManager::Update(float dt)
{
    // The scene's build lets the game time run zero steps; until its character stands in it he is not where
    // it put him, and its patches, effects and nodes are not all there. A rebuild in place takes them down
    // and puts them up again the same way.
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    if (scenes && scenes->IsBuilding())
        return;
    // A scene rebuilt by a trigger's script updates the triggers while that trigger still runs.
    if (!cl_ScriptTrigger::IsRunningScript())
        m_removed.clear();
    // Iterating over the map itself would break when a script erases the current entry. With
    // triggers a, b and c, if a's script removes b and adds d, then b is skipped, c is updated and
    // d waits for the next update.
    std::vector<std::string> names;
    names.reserve(m_triggers.size());
    for (const auto& trigger : m_triggers)
        names.push_back(trigger.first);
    for (const std::string& name : names)
    {
        // Looked up again: an earlier trigger's script may have removed this one.
        if (cl_Trigger* trigger = GetTrigger(name))
            trigger->Update(dt);
    }
}

void cl_TriggerManager::LoadFromXml(const TiXmlElement* triggers)
{
    if (!triggers)
        return;
    if (triggers->ValueStr() != "triggers")
    {
        LOG_ERROR("Couldn't load triggers from xml - triggers node expected.");
        return;
    }
    for (const TiXmlElement* element = triggers->FirstChildElement("trigger"); element;
         element = element->NextSiblingElement("trigger"))
    {
        const char* type = element->Attribute("type");
        const char* name = element->Attribute("name");
        if (!type || !name)
        {
            LOG_ERROR("Incomplete trigger definition in xml.");
            continue;
        }
        std::unique_ptr<cl_Trigger> trigger = CreateTrigger(type);
        // The trigger is not in the map yet, so an activate script that runs during this call
        // cannot reach its own trigger by name.
        if (trigger)
            trigger->LoadFromXml(element);
        // An unknown type arrives here as null, which AddTrigger rejects with a second log entry;
        // the loop goes on with the next element.
        AddTrigger(name, std::move(trigger));
    }
}

void cl_TriggerManager::RemoveByXml(const TiXmlElement* triggers)
{
    if (!triggers)
        return;
    if (triggers->ValueStr() != "triggers")
    {
        LOG_ERROR("Couldn't remove triggers from xml - triggers node expected.");
        return;
    }
    for (const TiXmlElement* element = triggers->FirstChildElement("trigger"); element;
         element = element->NextSiblingElement("trigger"))
    {
        // A missing name is treated like an unknown one, because building the map's string key
        // from a null pointer is not allowed.
        const auto found =
            element->Attribute("name") ? m_triggers.find(element->Attribute("name")) : m_triggers.end();
        if (found == m_triggers.end())
            continue;
        // A trigger's script may be what takes the scene down: that trigger must outlive its script.
        if (cl_ScriptTrigger::IsRunningScript())
        {
            // Disabling comes first so that a pulse in progress stops after its activate script
            // instead of running the deactivation too.
            found->second->SetEnabled(false);
            // Moving the pointer out leaves a null entry in the map, which the erase below removes
            // at once; the trigger lives on in the parked list, where GetTrigger no longer finds
            // it.
            m_removed.push_back(std::move(found->second));
        }
        m_triggers.erase(found);
    }
}

void cl_TriggerManager::AddTrigger(const std::string& name, std::unique_ptr<cl_Trigger> trigger)
{
    if (!trigger)
    {
        LOG_ERROR("Can't add a NULL ptr, stupid!");
        return;
    }
    // Checked before anything is stored, so the trigger that already has the name stays untouched
    // and the new one is deleted when the parameter goes out of scope.
    if (m_triggers.count(name))
    {
        LOG_ERROR("Trigger with the name '%s' does allready exist!", name.c_str());
        return;
    }
    trigger->SetName(name);
    m_triggers[name] = std::move(trigger);
}

cl_Trigger* cl_TriggerManager::GetTrigger(const std::string& name) const
{
    const auto found = m_triggers.find(name);
    return found == m_triggers.end() ? nullptr : found->second.get();
}
