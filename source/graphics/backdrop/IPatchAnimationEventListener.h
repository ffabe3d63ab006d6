#pragma once

#include <string>

class cl_PatchItem;

// Hears the named events of a patch item's animations (an animation-event trigger).
class IPatchAnimationEventListener
{
public:
    // The animation passed the event's time. Called from the patch item's step; the listener may stop or
    // restart the patch item from here.
    virtual void OnAnimationEvent(const std::string& event) = 0;
    // The patch item is being destroyed: drop every pointer to it (there is no need to unregister).
    virtual void OnPatchItemDestroyed(cl_PatchItem* patchItem) = 0;

protected:
    // Listeners are never deleted through this interface; each unregisters from a patch item that
    // outlives it.
    ~IPatchAnimationEventListener() = default;
};
