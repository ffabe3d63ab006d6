/*
 * Records which event words reach a state chart, in the order they arrive. Listen generates a
 * chart with one transition per word, whose script appends the word to a Lua table; Heard reads
 * that table back. RestartOn arms one word to start the minigame again.
 */
#include "support/MinigameEvents.h"

#include "assets/cl_AssetLogic.h"
#include "common/cl_ArgList.h"
#include "common/cl_Argument.h"
#include "statechart/StateChartTemplate.h"

#include <sstream>

// The world reference binds to the object m_ownWorld holds, so m_ownWorld must be declared before
// it.
MinigameEvents::MinigameEvents(const std::vector<std::string>& words, const std::string& chapterFolder)
    : m_ownWorld(std::make_unique<AssetWorld>()), world(*m_ownWorld)
{
    if (!chapterFolder.empty())
        world.LoadChapter(chapterFolder);
    Listen(words);
}

MinigameEvents::MinigameEvents(AssetWorld& shared, const std::vector<std::string>& words) : world(shared)
{
    Listen(words);
}

void MinigameEvents::Listen(const std::vector<std::string>& words)
{
    std::string chart = "<scxml initialstate='listening'><state id='listening'>";
    // Words go unescaped into both XML and Lua, so they must hold no quotes or markup. Clearing
    // restart_on before sending makes the restart happen once per RestartOn call.
    for (const std::string& word : words)
        chart += "<transition event='" + word + "'><script>heard_words[#heard_words + 1] = '" + word +
                 "' if restart_on == '" + word +
                 "' then restart_on = nil sendcmd('game', 'StartMinigame') end</script></transition>";
    chart += "</state></scxml>";
    world.script.ExecuteString("heard_words = {}");
    m_logic = std::make_unique<cl_AssetLogic>(StateChartTemplate::LoadFromText(chart, "mg_listener"),
                                              "mg_listener");
    world.LoadGameState("<gamestate/>");
    m_logic->BindState(&world.gameState);
    m_logic->Start();
}

void MinigameEvents::RestartOn(const std::string& word)
{
    world.script.ExecuteString("restart_on = '" + word + "'");
    // The receiver from an earlier call still serves; only the word changes.
    if (m_game)
        return;
    m_game = std::make_unique<FunctionReceiver>(world.script, "game",
                                                [this](cl_Command&)
                                                {
                                                    minigames.StartMinigame(m_name, m_logic.get());
                                                    return true;
                                                });
}

MinigameEvents::~MinigameEvents()
{
    // The logic was handed over as a plain pointer, so the game stops while it still exists.
    minigames.StopMinigame();
}

std::vector<std::string> MinigameEvents::Heard()
{
    cl_ArgList results;
    world.script.ExecuteString("return table.concat(heard_words, ' ')", results);
    std::istringstream text(results.GetSize() > 0 ? results.GetArg(0)->GetString() : "");
    std::vector<std::string> heard;
    // Splits at whitespace: "won lost" gives two entries, and an empty table gives none.
    for (std::string word; text >> word;)
        heard.push_back(word);
    return heard;
}
