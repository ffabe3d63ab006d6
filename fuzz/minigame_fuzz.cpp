// Feeds bytes to the data-file loader as a ".tdf" file whose `minigame` elements the minigame manager takes:
// every type word creates its minigame and hands it the element, and the same text read a second time
// configures the minigames it made in place. Whatever the bytes, each name the manager knows afterwards
// must answer with a minigame.
#include "FuzzTargets.h"
#include "common/cl_TarqdataLoader.h"
#include "minigames/cl_MinigameManager.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "minigame_fuzz: %s\n", what);
        std::abort();
    }
}
} // namespace

QUILLMERE_FUZZ_TARGET(minigame)
{
    cl_TarqdataLoader loader;
    cl_MinigameManager minigames;
    const std::string text(reinterpret_cast<const char*>(data), size);
    loader.ParseTdf("CHAPTERDATA", text, "fuzz.tdf", false);
    loader.ParseTdf("CHAPTERDATA", text, "fuzz.tdf", false);

    TiXmlDocument document;
    document.Parse(text.c_str());
    for (const TiXmlElement* element =
             document.RootElement() ? document.RootElement()->FirstChildElement("minigame") : nullptr;
         element; element = element->NextSiblingElement("minigame"))
    {
        const char* name = element->Attribute("name");
        if (name && minigames.IsRegistered(name))
            Require(minigames.FindMinigame(name) != nullptr, "a registered name has no minigame");
    }
    return 0;
}
