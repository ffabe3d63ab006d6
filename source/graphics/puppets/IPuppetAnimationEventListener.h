#pragma once

#include <string>

class cl_Puppet;

// Told the name of an event that an animation of a puppet has fired (a footstep, a hit, a sound cue).
class IPuppetAnimationEventListener
{
public:
    virtual void OnAnimationEvent(const std::string& event) = 0;
    // The puppet is being destroyed: drop every pointer to it (there is no need to unregister).
    virtual void OnPuppetDestroyed(cl_Puppet* puppet) = 0;

protected:
    // Listeners are never deleted through this interface; each unregisters from a puppet that
    // outlives it.
    ~IPuppetAnimationEventListener() = default;
};
