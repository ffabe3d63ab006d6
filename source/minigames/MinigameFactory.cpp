/*
 * Turns words into new minigames by way of two fixed tables, each row pairing a word with a
 * function that makes one class. Create and IsTypeWord look up the type table through FindType,
 * while CreateBuiltIns walks the other table whole. The tables are separate: a built-in's name
 * such as "default" is no type word, so Create gives null for it.
 */
#include "minigames/MinigameFactory.h"

#include "minigames/cl_Credits.h"
#include "minigames/cl_DefaultMinigame.h"
#include "minigames/cl_MGAlchemy.h"
#include "minigames/cl_MGAnim.h"
#include "minigames/cl_MGDance.h"
#include "minigames/cl_MGDummy.h"
#include "minigames/cl_MGEasy.h"
#include "minigames/cl_MGFortune.h"
#include "minigames/cl_MGLockpick.h"
#include "minigames/cl_MGMap.h"
#include "minigames/cl_MGPaint.h"
#include "minigames/cl_MGPanel.h"
#include "minigames/cl_MGRecipe.h"
#include "minigames/cl_MGScrollMap.h"
#include "minigames/cl_MGStoneWheels.h"
#include "minigames/cl_MGSymbolLock.h"
#include "minigames/cl_MGTable.h"
#include "minigames/cl_MGTest.h"
#include "minigames/cl_MGTravelMap.h"
#include "minigames/cl_Screensaver.h"
#include "minigames/cl_SplashScreen.h"

namespace
{
using Maker = std::unique_ptr<cl_Minigame> (*)();

// Gives the classes makers of one signature, so that a table can hold them as plain function
// pointers. A class must derive from cl_Minigame and be constructible without arguments, or its
// row does not compile.
template <class Minigame> std::unique_ptr<cl_Minigame> Make()
{
    return std::make_unique<Minigame>();
}

struct MinigameRow
{
    const char* word; // the type word, or the built-in minigame's name
    Maker make;       // null: this program does not have that minigame
};

// In the order the words are tested.
// clang-format off
const MinigameRow MINIGAME_TYPES[] = {
    {"dummy", Make<cl_MGDummy>},
    {"map", Make<cl_MGMap>},
    {"wheeloffortune", Make<cl_MGFortune>},
    {"scrollmap", Make<cl_MGScrollMap>},
    {"dance", Make<cl_MGDance>},
    {"panel", Make<cl_MGPanel>},
    {"stonewheel", Make<cl_MGStoneWheels>},
    {"splash", Make<cl_SplashScreen>},
    {"symbollock", Make<cl_MGSymbolLock>},
    {"paint", Make<cl_MGPaint>},
    {"lockpick", Make<cl_MGLockpick>},
    {"table", Make<cl_MGTable>},
    {"travelmap", Make<cl_MGTravelMap>},
    {"credits", Make<cl_Credits>},
    {"anim", Make<cl_MGAnim>},
};

// In the order the manager registers them.
const MinigameRow BUILT_INS[] = {
    {"default", Make<cl_DefaultMinigame>},
    {"minigames_kopftopf", Make<cl_MGAlchemy>},
    {"minigames_minigame_-_rezept", Make<cl_MGRecipe>},
    {"screensaver", Make<cl_Screensaver>},
    {"minigames_test", Make<cl_MGTest>},
    {"easy", Make<cl_MGEasy>},
};
// clang-format on

const MinigameRow* FindType(const std::string& type)
{
    // Compares the whole text, case included: "Map" does not find "map". The pointer returned is
    // into a constant table and stays valid.
    for (const MinigameRow& row : MINIGAME_TYPES)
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
    const MinigameRow* row = FindType(type);
    // Null has two causes, an unknown word or a row without a maker; IsTypeWord is true only for
    // the second.
    return row && row->make ? row->make() : nullptr;
}

// Every call makes a new set, which the caller owns.
std::vector<std::pair<std::string, std::unique_ptr<cl_Minigame>>> MinigameFactory::CreateBuiltIns()
{
    std::vector<std::pair<std::string, std::unique_ptr<cl_Minigame>>> builtIns;
    // A row without a maker is left out, so the result can be shorter than the table and a
    // position in it is no row number.
    for (const MinigameRow& row : BUILT_INS)
        if (row.make)
            builtIns.emplace_back(row.word, row.make());
    return builtIns;
}
