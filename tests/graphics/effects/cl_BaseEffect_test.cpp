/*
 * Checks the bookkeeping of the effect base class without drawing anything. A subclass that only
 * records its SetEnabled calls shows when the active flag reaches an effect, while the parameter
 * and XML tests read back the flag, the log and the bindings.
 */
#include "graphics/effects/cl_BaseEffect.h"

#include "common/cl_Argument.h"
#include "common/cl_LuaScriptSystem.h"
#include "common/cl_StaticFloat.h"
#include "common/cl_ValueSourceManager.h"
#include "support/LogCapture.h"
#include "support/ManualGameTime.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Records what it is told to do.
class RecordingEffect : public cl_BaseEffect
{
public:
    explicit RecordingEffect(bool active) : cl_BaseEffect("test", "recorder", active) {}
    void Unload() override {}
    void SetEnabled(bool enabled) override { calls.push_back(enabled); }

    std::vector<bool> calls;
};

TEST(BaseEffect, SetEnabledRunsOnlyWhenTheActiveFlagChanges)
{
    // In the third row an active effect is told false, false, true, true: the first false and the
    // first true change the flag and are recorded, the repeats are not.
    const struct
    {
        bool startsActive;
        std::vector<bool> settings;
        std::vector<bool> calls;
    } cases[] = {
        {true, {true}, {}},
        {false, {true}, {true}},
        {true, {false, false, true, true}, {false, true}},
    };
    for (const auto& c : cases)
    {
        RecordingEffect effect(c.startsActive);
        for (bool active : c.settings)
            effect.SetActive(active);
        EXPECT_EQ(effect.calls, c.calls);
    }
}

TEST(BaseEffect, TheActiveParameterTakesABoolAndWarnsForAnythingElse)
{
    LogCapture log;
    RecordingEffect effect(true);
    cl_Argument number;
    // The effect starts active, so finding it inactive afterwards shows that the int changed the
    // flag besides logging the warning.
    number.SetInt(0);
    effect.SetParameter("active", number);
    EXPECT_FALSE(effect.IsActive());
    EXPECT_TRUE(log.Contains("Stored data-type is not a 'bool'.", cl_Logger::LEVEL_WARNING));
    cl_Argument yes;
    yes.SetBool(true);
    // Parameter names are case-sensitive: "Active" leaves the flag down although the value is a
    // proper bool.
    effect.SetParameter("Active", yes);
    EXPECT_FALSE(effect.IsActive());
    effect.SetParameter("active", yes);
    EXPECT_TRUE(effect.IsActive());
    effect.SetParameter("speed", 0.0f);
    EXPECT_TRUE(effect.IsActive());
}

TEST(BaseEffect, FloatSourceChildrenBindByTargetTheLaterWinningAndUnknownNamesBindNothing)
{
    cl_LuaScriptSystem script;
    ManualGameTime gameTime(script);
    cl_ValueSourceManager sources(script, gameTime);
    sources.AddFloatSource("wave", std::make_unique<cl_StaticFloat>(1.0f));
    sources.AddFloatSource("flicker", std::make_unique<cl_StaticFloat>(2.0f));
    TiXmlDocument document;
    document.Parse(R"(<effect><floatsource target="rate">wave</floatsource>
        <floatsource target="rate">flicker</floatsource><floatsource target="size">nothing</floatsource>
        <floatsource>wave</floatsource></effect>)");
    RecordingEffect effect(true);
    effect.LoadFromXml(*document.RootElement(), nullptr);
    const auto& bindings = effect.GetFloatSourceBindings();
    // Four elements make three bindings: the two for "rate" share one entry, and the one without a
    // target is kept under the empty name.
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings.at("rate").Get(), sources.GetFloatSource("flicker"));
    // An unknown source name still makes an entry, but one that holds null.
    EXPECT_EQ(bindings.at("size").Get(), nullptr);
    EXPECT_EQ(bindings.at("").Get(), sources.GetFloatSource("wave"));
}
} // namespace
