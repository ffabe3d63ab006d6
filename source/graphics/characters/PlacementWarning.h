#pragma once

#include <string>

class ISyncedActionInitiator;

// The warning that an object is placed from outside while it carries out an action: it names the object
// and the action, and is given once per action, since a script may place the object every frame.
class PlacementWarning
{
public:
    // Warns unless this action (its initiator, null for one without) was warned about last.
    void Warn(const char* kind, const std::string& name, const ISyncedActionInitiator* initiator);

private:
    bool m_warned = false;
    const ISyncedActionInitiator* m_warnedFor = nullptr;
};
