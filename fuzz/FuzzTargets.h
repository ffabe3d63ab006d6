#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Every fuzz target is built into one program, linked once rather than once a target. Each target file names
// its entry with QUILLMERE_FUZZ_TARGET; the program runs the target whose name it was started under.
class FuzzTargets
{
public:
    using Entry = int (*)(const uint8_t* data, size_t size);

    // Adds a target; called by QUILLMERE_FUZZ_TARGET while the program starts. A second target of one name
    // is refused (false), as only one of them could ever run.
    static bool Add(const std::string& name, Entry entry);
    // The target of that name, or null when there is none.
    static Entry Find(const std::string& name);
    // Every target's name, sorted and separated by spaces, to tell a person the names there are.
    static std::string Names();
};

// Opens the definition of a target's entry, which receives each input: QUILLMERE_FUZZ_TARGET(scene) { ... }.
#define QUILLMERE_FUZZ_TARGET(name)                                                                          \
    static int FuzzOneInput(const uint8_t* data, size_t size);                                               \
    [[maybe_unused]] static const bool fuzzTargetAdded = FuzzTargets::Add(#name, &FuzzOneInput);             \
    static int FuzzOneInput(const uint8_t* data, size_t size)
