#include "FuzzTargets.h"

#include <map>

namespace
{
// Built on first use: the targets add themselves from static initialisers, in no set order.
std::map<std::string, FuzzTargets::Entry>& Targets()
{
    static std::map<std::string, FuzzTargets::Entry> targets;
    return targets;
}
} // namespace

bool FuzzTargets::Add(const std::string& name, Entry entry)
{
    return Targets().emplace(name, entry).second;
}

FuzzTargets::Entry FuzzTargets::Find(const std::string& name)
{
    const auto found = Targets().find(name);
    return found == Targets().end() ? nullptr : found->second;
}

std::string FuzzTargets::Names()
{
    std::string names;
    for (const auto& [name, entry] : Targets())
        names += (names.empty() ? "" : " ") + name;
    return names;
}
