/*
 * Gives a minigame a starting logic whose chart, on entering "again", sends "game" the command
 * StartMinigame. The receiver answers by passing this same logic to the minigame manager again.
 */
#include "support/RestartingChart.h"

#include "minigames/cl_MinigameManager.h"
#include "statechart/StateChartTemplate.h"
#include "support/AssetWorld.h"

#include <gtest/gtest.h>

RestartingChart::RestartingChart(AssetWorld& world, cl_MinigameManager& minigames,
                                 const std::string& minigame)
    : m_logic(StateChartTemplate::LoadFromText(R"(<scxml initialstate="first">
  <state id="first"><transition event="done" target="again"/></state>
  <state id="again">
    <onentry><script>sendcmd("game", "StartMinigame")</script></onentry>
    <transition event="done" target="over"/>
  </state>
  <state id="over"/>
</scxml>)",
                                               "restarting_chart"),
              "restarting_asset"),
      m_game(world.script, "game",
             [this, &minigames, minigame](cl_Command&)
             {
                 // The handler keeps a reference to the manager and the address of this object, so
                 // both must stay in place while the command can arrive.
                 minigames.StartMinigame(minigame, &m_logic);
                 return true;
             })
{
    if (!world.LoadGameState("<gamestate/>"))
        ADD_FAILURE() << "an empty game state did not load";
    m_logic.BindState(&world.gameState);
    m_logic.Start();
}
