/*
 * Runs a puppet's controls each frame and shares the animation channels between them. During
 * RunControls a control asks for channels through QueueRequest; GrantRequests then moves the queue
 * aside, and ProcessRequest either enters a request in m_active or refuses it, asking weaker
 * holders off. A holder leaves m_active in a later pass, when its OnUpdate answers false, and the
 * refused control has to ask again. Deactivating the puppet in mid-frame resets the controls and
 * empties both lists, so the frame keeps checking IsActive.
 */
#include "graphics/controls/cl_ControlledPuppet.h"

#include "common/LogCall.h"
#include "common/MapKeys.h"
#include "common/cl_SyncManager.h"

#include <algorithm>

cl_ControlledPuppet::cl_ControlledPuppet(Ogre::SceneManager& sceneManager) : cl_Puppet(sceneManager) {}

cl_ControlledPuppet::~cl_ControlledPuppet()
{
    DeleteControls();
}

void cl_ControlledPuppet::Update(float dt)
{
    ++m_frameNumber;
    RunControls(0.0f);
    RunControls(0.0f);
    if (!IsActive())
        return;
    GrantRequests();
    RunControls(0.0f);
    if (!IsActive())
        return;
    GrantRequests();
    RunControls(dt);
    if (!IsActive())
        return;
    cl_Puppet::Update(dt);
}

void cl_ControlledPuppet::RunControls(float dt)
{
    if (IsActive())
    {
        for (const auto& entry : m_controls)
        {
            if (!IsActive())
                break;
            cl_PuppetControl& control = *entry.second;
            const bool busy = control.OnUpdate(dt);
            // The channels stay as they are if the puppet went inactive (ResetControls has emptied
            // m_active already), if the control is still busy, or if it holds nothing.
            if (!IsActive() || busy || !control.IsActive())
                continue;
            control.ConfirmDeactivaton();
            m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                          [&control](const st_ActivationRequest& granted)
                                          { return granted.control == &control; }),
                           m_active.end());
        }
    }
    // Done after the loop, so the flags reflect the tokens as the finished pass left them; without
    // a sync manager each flag is false.
    const cl_SyncManager* sync = cl_SyncManager::GetInstance();
    for (const auto& entry : m_controls)
    {
        const SyncToken& token = entry.second->GetSyncToken();
        entry.second->SetSyncReady(sync && sync->HasToken(token) && sync->IsGroupReady(token));
    }
}

void cl_ControlledPuppet::GrantRequests()
{
    std::stable_sort(m_requests.begin(), m_requests.end(),
                     [](const st_ActivationRequest& one, const st_ActivationRequest& other)
                     { return one.priority > other.priority; });
    // Swapping leaves m_requests empty, so a request queued while granting cannot disturb the
    // vector this loop walks.
    m_granting.swap(m_requests);
    for (const st_ActivationRequest& request : m_granting)
        ProcessRequest(request);
    m_granting.clear();
}

void cl_ControlledPuppet::ProcessRequest(const st_ActivationRequest& request)
{
    cl_PuppetControl& control = *request.control;
    // Refusing it would clear the flags of a control whose channels stay granted for good.
    if (control.IsActive())
        return;
    // Masks that share a bit conflict: a holder with mask 4 and priority 50 is asked off by a
    // request with mask 6 and priority 60, but stays if the request has priority 50. A mask of 0
    // never conflicts.
    bool conflict = false;
    for (const st_ActivationRequest& granted : m_active)
    {
        if ((granted.mask & request.mask) == 0)
            continue;
        conflict = true;
        if (request.priority > granted.priority)
            granted.control->RequestDeactivation();
    }
    if (conflict)
    {
        // Refused even if every holder was asked off, because their channels come free only once a
        // later pass confirms the deactivation.
        control.DenyActivation();
        return;
    }
    control.GrantActivation(request);
    // Entered at once, so later requests of the same batch already find these channels taken.
    m_active.push_back(request);
}

void cl_ControlledPuppet::QueueRequest(const st_ActivationRequest& request)
{
    // Two passes run before the first grant, so a control may ask twice; the newer request goes to
    // the back, which decides ties in priority.
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(),
                                    [&request](const st_ActivationRequest& queued)
                                    { return queued.control == request.control; }),
                     m_requests.end());
    m_requests.push_back(request);
}

void cl_ControlledPuppet::SetActive(bool active)
{
    const bool wasActive = IsActive();
    cl_Puppet::SetActive(active);
    if (IsActive() != wasActive)
        ResetControls();
}

bool cl_ControlledPuppet::Unload()
{
    DeleteControls();
    return cl_Puppet::Unload();
}

bool cl_ControlledPuppet::AddControl(const std::string& name, std::unique_ptr<cl_PuppetControl>&& control)
{
    if (m_controls.count(name))
    {
        LOG_WARNING("A PuppetControl with this name is allready registered!");
        return false;
    }
    // Taken before the move, after which control is null; control must not be null on entry.
    cl_PuppetControl& added = *control;
    m_controls[name] = std::move(control);
    added.SetPuppet(this);
    added.OnAttached(*this);
    return true;
}

cl_PuppetControl* cl_ControlledPuppet::GetControl(const std::string& name) const
{
    const auto found = m_controls.find(name);
    return found == m_controls.end() ? nullptr : found->second.get();
}

std::string cl_ControlledPuppet::GetControlName(const cl_PuppetControl* control) const
{
    for (const auto& entry : m_controls)
    {
        if (entry.second.get() == control)
            return entry.first;
    }
    return "unknown";
}

std::vector<std::string> cl_ControlledPuppet::GetControlNames() const
{
    return KeysOf(m_controls);
}

void cl_ControlledPuppet::ResetControls()
{
    for (const auto& entry : m_controls)
        entry.second->Reset();
    m_active.clear();
    m_requests.clear();
}

bool cl_ControlledPuppet::DeleteControls()
{
    // The controls give their weights back as they go; they find none of their own lists left.
    const std::map<std::string, std::unique_ptr<cl_PuppetControl>> controls = std::move(m_controls);
    // A moved-from map has unspecified contents, hence the clear. The controls die with the local
    // map on return, once the lists are empty.
    m_controls.clear();
    m_active.clear();
    m_requests.clear();
    return true;
}

void cl_ControlledPuppet::ForgetListenerAndOwner(const IPuppetControlListener* listener,
                                                 const cl_VisualStateHolder* owner)
{
    for (const auto& entry : m_controls)
    {
        cl_PuppetControl& control = *entry.second;
        if (control.GetListener() == listener)
            control.SetListener(nullptr);
        if (control.GetOwner() == owner)
            control.SetOwner(nullptr);
    }
}
