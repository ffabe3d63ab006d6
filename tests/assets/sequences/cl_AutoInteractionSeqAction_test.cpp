/*
 * Checks which event the interaction actions send to the logic of an item, and which item goes
 * along as event data. AutoInteractionAction takes the target, the item used and the name of the
 * event from its sequence, while InteractAction has them in its own attributes. The chart that
 * receives the event writes into a Lua string, which the test reads once the sequence has been
 * started.
 */
#include "assets/sequences/cl_AutoInteractionSeqAction.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_ItemPool.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/cl_Logger.h"
#include "statechart/StateChartTemplate.h"
#include "support/ArgumentText.h"
#include "support/AssetWorld.h"
#include "support/SequenceStandIns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The demo chapter and an item "items_probe" whose chart notes the interaction events "take" and "look"
// in the Lua string "heard", each with its event data ("eventdata" is "none" before each case).
class InteractionEvents : public testing::Test
{
protected:
    InteractionEvents()
    {
        m_world.LoadChapter(DemoChapterFolder());
        EXPECT_TRUE(m_world.LoadGameState(DemoNewGameState()));
        // The pool keeps the probe and the fixture only points to it, so the pointer is good as
        // long as the asset stays in the pool.
        m_probe = m_world.poolManager.GetItemPool()->AddNewAsset("items_probe");
        // The transitions have no target, so the chart stays in "s" and can hear several events.
        // "take" with the key appends "take:items_key ", and the blank at the end keeps entries
        // apart should an action send more than one.
        m_probe->SetLogic(std::make_unique<cl_AssetLogic>(
            StateChartTemplate::LoadFromText("<scxml initialstate='s'><state id='s'>"
                                             "<transition event='take'><script>heard = heard .. 'take:' .. "
                                             "eventdata .. ' '</script></transition>"
                                             "<transition event='look'><script>heard = heard .. 'look:' .. "
                                             "eventdata .. ' '</script></transition>"
                                             "</state></scxml>",
                                             "probe.scxml"),
            "items_probe"));
        // Puts the chart into "s", where the two transitions are, before an event is sent.
        m_probe->GetLogic()->Start();
    }

    AssetWorld m_world;
    cl_SequencePool m_pool;
    cl_Asset* m_probe = nullptr;
};
} // namespace

TEST_F(InteractionEvents, TheInteractionActionsSendTheirEventWithTheItemUsed)
{
    const struct
    {
        const char* name;
        const char* action;
        // The InteractAction cases leave this, the item and the caller unset, which shows that
        // they need nothing from the sequence.
        bool target;
        bool usedKey;
        // AutoInteractionAction uses the caller's name as its event, so "look" is heard as "look".
        const char* caller;
        const char* heard;
    } cases[] = {
        {"the interaction with the item used", "<action type='AutoInteractionAction'/>", true, true, "take",
         "take:items_key "},
        {"the interaction without item", "<action type='AutoInteractionAction'/>", true, false, "look",
         "look:none "},
        {"no interaction target: no event", "<action type='AutoInteractionAction'/>", false, true, "take",
         ""},
        {"an event of its own",
         "<action type='InteractAction' itemref='items_probe' handitemref='items_key' "
         "interactionmode='take'/>",
         false, false, "", "take:items_key "},
        {"an event of its own without item",
         "<action type='InteractAction' itemref='items_probe' "
         "interactionmode='look'/>",
         false, false, "", "look:none "},
        {"an item the items pool lacks",
         "<action type='InteractAction' itemref='items_nowhere' "
         "interactionmode='take'/>",
         false, false, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both are Lua globals that outlive a case. Without the reset, "heard" would go on
        // growing, and an event without an item could show the data of an earlier one instead of
        // "none".
        ASSERT_TRUE(m_world.script.ExecuteString("heard = '' eventdata = 'none'"));
        m_world.log.Clear();
        std::unique_ptr<cl_SequenceAsset> sequence =
            ReadSequence(m_pool, std::string("<asset id='s'>") + c.action + "</asset>");
        // Target, item and caller have to be set before Start, because the action already runs
        // inside it; the test does not update the sequence afterwards.
        sequence->SetInteractionTarget(c.target ? m_probe : nullptr);
        sequence->SetUsedItem(c.usedKey ? &m_world.Asset("items_key") : nullptr);
        sequence->SetCallerName(c.caller);
        sequence->Start();
        // ReturnedText puts the type in front of the value, so a case in which nothing was heard
        // gives "string " and not an empty text.
        EXPECT_EQ(ReturnedText("return heard"), std::string("string ") + c.heard);
        // The action is done at once, even if it found nobody to send to, so it cannot hold up the
        // sequence.
        EXPECT_TRUE(sequence->GetActions().front()->IsDone());
        // A missing target and an unknown item are passed over silently, with neither an error nor
        // a warning.
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 0u);
    }
}
