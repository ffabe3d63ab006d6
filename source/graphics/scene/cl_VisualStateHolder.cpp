/*
 * Builds visual states from XML and switches a holder between them. Loading turns each named
 * `visualstate` into elements, one for each kind of child present, filed under the state's name.
 * Setting a state deactivates the elements of the current name, changes the name, then activates
 * those of the new one. An element's script can set further states or delete the holder, so a
 * counter shared by the holders limits the nesting and entering watches the holder's lifetime.
 */
#include "graphics/scene/cl_VisualStateHolder.h"

#include "common/LogCall.h"
#include "common/NestingCap.h"
#include "graphics/scene/cl_CtrlStateActivator.h"
#include "graphics/scene/cl_EffectStateActivator.h"
#include "graphics/scene/cl_EmoStateActivator.h"
#include "graphics/scene/cl_LightStateActivator.h"
#include "graphics/scene/cl_MeshStateActivator.h"
#include "graphics/scene/cl_PatchStateActivator.h"
#include "graphics/scene/cl_ScriptStateActivator.h"
#include "graphics/scene/cl_SlaveStateActivator.h"
#include "graphics/scene/cl_TriggerStateActivator.h"

#include <tinyxml.h>

namespace
{
// States being set, counted across all holders: a state's script may set one of another object, which
// sets the first again.
NestingCap g_stateChanges(cl_VisualStateHolder::MAX_NESTED_STATES);

template <class T> std::unique_ptr<IVisualStateElement> Create()
{
    return std::make_unique<T>();
}

template <class T> bool AddEntry(IVisualStateElement& element, const TiXmlElement& entry)
{
    // The cast is unchecked: element must come from Create with the same T, which Kind ensures by
    // pairing both functions in one table row.
    return static_cast<T&>(element).AddEntry(entry);
}

// One kind of child of a `visualstate`: the element class that reads it and the message for an entry it
// cannot read.
struct ElementKind
{
    const char* name;
    const char* readError;
    std::unique_ptr<IVisualStateElement> (*create)();
    bool (*addEntry)(IVisualStateElement& element, const TiXmlElement& entry);
};

template <class T> constexpr ElementKind Kind(const char* name, const char* readError)
{
    return {name, readError, &Create<T>, &AddEntry<T>};
}

// In the order a state's elements run.
const ElementKind KINDS[] = {
    Kind<cl_SlaveStateActivator>("slave", "Could not load a slavestate in vs '%s'."),
    Kind<cl_MeshStateActivator>("mesh", "Could not load a meshstate in vs '%s'."),
    Kind<cl_PatchStateActivator>("patch", "Could not load a patchstate in vs '%s'."),
    Kind<cl_EffectStateActivator>("effect", "Could not load an effectstate in vs '%s'."),
    Kind<cl_TriggerStateActivator>("trigger", "Could not load an triggerstate in vs '%s'."),
    Kind<cl_LightStateActivator>("light", "Could not load an lightstate in vs '%s',"),
    Kind<cl_CtrlStateActivator>("ctrl", "Could not load a controlerstate in vs '%s'."),
    Kind<cl_ScriptStateActivator>("script", ""),
    Kind<cl_EmoStateActivator>("emo", "Could not load a emotion in vs '%s'."),
};
} // namespace

cl_VisualStateHolder::cl_VisualStateHolder(const std::string& name) : m_name(name) {}

cl_VisualStateHolder::~cl_VisualStateHolder()
{
    ClearVisualStates();
}

void cl_VisualStateHolder::SetVisualState(const std::string& name)
{
    // Counted outside the holder: a script of the state may delete it.
    const NestingCap::Call change(g_stateChanges);
    if (change.Cuts())
        LOG_ERROR(
            "The visual states of '%s' keep setting each other: states set %i deep; '%s' is not entered "
            "and the rest of this chain is cut.",
            m_name.c_str(), g_stateChanges.Limit(), name.c_str());
    // Returning here keeps the current state and its name, since neither the deactivation nor the
    // assignment has run yet.
    if (!change.Runs())
        return;
    LeaveVisualState();
    m_currentVisualState = name.empty() ? "default" : name;
    // Must stay the last step that uses the holder: a script may have deleted it by the time this
    // returns.
    EnterVisualState();
}

void cl_VisualStateHolder::SaveVisualState(TiXmlElement& element) const
{
    // upper_bound jumps past the other elements of the same name, so a state with slave, mesh and
    // script elements yields one `vs`, not three.
    for (auto state = m_visualStates.begin(); state != m_visualStates.end();
         state = m_visualStates.upper_bound(state->first))
    {
        auto* vs = new TiXmlElement("vs");
        vs->SetAttribute("name", state->first);
        element.LinkEndChild(vs);
    }
}

void cl_VisualStateHolder::LoadVisualStatesFromXml(const TiXmlElement* element, cl_VisualStateHolder& holder)
{
    if (!element || element->ValueStr() != "visualstates")
    {
        LOG_ERROR("Couldn't load visualstates from xml - visualstates node expected.");
        return;
    }
    for (const TiXmlElement* state = element->FirstChildElement("visualstate"); state;
         state = state->NextSiblingElement("visualstate"))
    {
        const char* stateName = state->Attribute("name");
        if (!stateName)
            continue;
        // Walking the kinds rather than the children fixes the run order: a `script` written
        // before a `slave` still runs after it, because elements under one name keep their
        // insertion order.
        for (const ElementKind& kind : KINDS)
        {
            const TiXmlElement* entry = state->FirstChildElement(kind.name);
            if (!entry)
                continue;
            std::unique_ptr<IVisualStateElement> stateElement = kind.create();
            for (; entry; entry = entry->NextSiblingElement(kind.name))
            {
                if (!kind.addEntry(*stateElement, *entry))
                    LOG_ERROR(kind.readError, stateName);
            }
            // An unreadable entry is only logged, so the element is added with whatever entries it
            // accepted, even none.
            holder.AddVisualStateElement(stateName, std::move(stateElement));
        }
    }
}

void cl_VisualStateHolder::AddVisualStateElement(const std::string& stateName,
                                                 std::unique_ptr<IVisualStateElement> element)
{
    m_visualStates.emplace(stateName, std::move(element));
}

void cl_VisualStateHolder::EnterVisualState()
{
    // This local weak pointer outlives the holder; once it has expired, the map and the iterator
    // are gone too, so the loop must return before advancing.
    const std::weak_ptr<const void> lifetime = GetLifetime();
    // A name without elements gives an empty range: the state is current, but nothing is activated
    // or logged.
    const auto range = m_visualStates.equal_range(m_currentVisualState);
    for (auto element = range.first; element != range.second; ++element)
    {
        element->second->Activate(*this);
        if (lifetime.expired())
            return;
    }
}

void cl_VisualStateHolder::LeaveVisualState()
{
    const auto range = m_visualStates.equal_range(m_currentVisualState);
    for (auto element = range.first; element != range.second; ++element)
        element->second->Deactivate(*this);
}

void cl_VisualStateHolder::ClearVisualStates()
{
    m_visualStates.clear();
}
