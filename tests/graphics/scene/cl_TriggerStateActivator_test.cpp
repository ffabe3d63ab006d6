/*
 * Checks how a visual state switches triggers by name when it is entered. The entries are read
 * from XML into a bare cl_VisualStateHolder, and SetVisualState walks them in file order, looking
 * the names up among the triggers added beforehand.
 */
#include "graphics/scene/cl_TriggerStateActivator.h"

#include "common/cl_CommandDistributor.h"
#include "graphics/scene/cl_VisualStateHolder.h"
#include "graphics/triggers/cl_TriggerManager.h"
#include "support/LogCapture.h"
#include "support/VisualStatesText.h"

#include <gtest/gtest.h>

namespace
{
TEST(TriggerStates, TriggersAreEnabledByNameAndAMissingOneStopsTheRest)
{
    LogCapture log;
    cl_CommandDistributor distributor;
    cl_TriggerManager triggers(distributor);
    for (const char* name : {"step", "door", "bell"})
        triggers.AddTrigger(name, std::make_unique<cl_Trigger>());
    triggers.GetTrigger("step")->SetEnabled(false);
    cl_VisualStateHolder holder;
    ReadVisualStates(holder, R"(<visualstates><visualstate name="out">
        <trigger name="step" enabled="true"/><trigger name="door" enabled="yes"/>
        <trigger name="gone"/><trigger name="bell"/>
    </visualstate></visualstates>)");
    // The value yes is not true, so door is switched off; the missing gone then ends the walk.
    holder.SetVisualState("out");
    EXPECT_TRUE(triggers.GetTrigger("step")->IsEnabled());
    EXPECT_FALSE(triggers.GetTrigger("door")->IsEnabled());
    EXPECT_TRUE(log.Contains("The Trigger with the id 'gone' could not be found!", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(triggers.GetTrigger("bell")->IsEnabled()) << "not reached";
}
} // namespace
