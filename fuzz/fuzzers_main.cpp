// libFuzzer's entry points for the one program that holds every fuzz target: the build links it under each
// target's name, "<name>_fuzz", and that name picks the target that receives the inputs.
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
FuzzTargets::Entry g_target = nullptr;

std::string TargetName(const char* program)
{
    std::string name = program;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::string suffix = "_fuzz";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    return name;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const std::string name = *argc > 0 ? TargetName((*argv)[0]) : std::string();
    g_target = FuzzTargets::Find(name);
    if (!g_target)
    {
        std::fprintf(stderr, "There is no fuzz target '%s'; start one of these as <name>_fuzz: %s\n",
                     name.c_str(), FuzzTargets::Names().c_str());
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return g_target(data, size);
}
