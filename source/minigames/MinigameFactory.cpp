#include "minigames/MinigameFactory.h"

#include "minigames/cl_DefaultMinigame.h"
#include "minigames/cl_MGEasy.h"
#include "minigames/cl_MGLockpick.h"
#include "minigames/cl_MGPaint.h"

namespace
{
using Maker = std::unique_ptr<cl_Minigame> (*)();

template <class Minigame> std::unique_ptr<cl_Minigame> Make()
{
    return std::make_unique<Minigame>();
}

struct Row
{
    const char* word; // the type word, or the built-in minigame's name
    Maker make;       // null: this program does not have that minigame
};

// In the order the words are tested.
const Row TYPES[] = {
    {"dummy", nullptr},
    {"map", nullptr},
    {"wheeloffortune", nullptr},
    {"scrollmap", nullptr},
    {"dance", nullptr},
    {"panel", nullptr},
    {"stonewheel", nullptr},
    {"splash", nullptr},
    {"symbollock", nullptr},
    {"paint", Make<cl_MGPaint>},
    {"lockpick", Make<cl_MGLockpick>},
    {"table", nullptr},
    {"travelmap", nullptr},
    {"credits", nullptr},
    {"anim", nullptr},
};

// In the order the manager registers them.
const Row BUILT_INS[] = {
    {"default", Make<cl_DefaultMinigame>},
    {"minigames_kopftopf", nullptr},
    {"minigames_minigame_-_rezept", nullptr},
    {"screensaver", nullptr},
    {"minigames_test", nullptr},
    {"easy", Make<cl_MGEasy>},
};

const Row* FindType(const std::string& type)
{
    for (const Row& row : TYPES)
        if (type == row.word)
            return &row;
    return nullptr;
}
} // namespace

bool MinigameFactory::IsTypeWord(const std::string& type)
{
    return FindType(type) != nullptr;
}

std::unique_ptr<cl_Minigame> MinigameFactory::Create(const std::string& type)
{
    const Row* row = FindType(type);
    return row && row->make ? row->make() : nullptr;
}

std::vector<std::pair<std::string, std::unique_ptr<cl_Minigame>>> MinigameFactory::CreateBuiltIns()
{
    std::vector<std::pair<std::string, std::unique_ptr<cl_Minigame>>> builtIns;
    for (const Row& row : BUILT_INS)
        if (row.make)
            builtIns.emplace_back(row.word, row.make());
    return builtIns;
}
