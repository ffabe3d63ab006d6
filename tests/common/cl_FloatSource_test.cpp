/*
 * Checks what float sources have in common and how the simple ones get their values. A source
 * keeps a list of listeners, tells them of the old and new value when its value changes, and tells
 * them once more when it is destroyed. Listeners may take themselves or others off that list from
 * inside such a call, so several tests change it while the source is walking it. The rest covers
 * starting values, waves and the running time.
 */
#include "common/cl_FloatNoise.h"
#include "common/cl_FloatTime.h"
#include "common/cl_FloatWave.h"
#include "common/cl_StaticFloat.h"
#include "common/cl_UnstableFloatNoise.h"
#include "platform/GameRand.h"
#include "support/RecordingFloatListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
TEST(FloatSource, TellsEachListenerOnceInOrderAndOnlyOfRealChanges)
{
    RecordingFloatListener first;
    RecordingFloatListener second;
    cl_StaticFloat source(1.0f); // dies first: it tells its listeners of its end
    source.AddListener(&first);
    source.AddListener(&second);
    // A second registration of the same listener must not count twice, and a null listener must be
    // ignored: first ends up with two changes, not four.
    source.AddListener(&first);
    source.AddListener(nullptr);

    source.SetValue(1.0f); // equal: nobody hears of it
    source.SetValue(2.0f);
    // second has heard of the step from 1 to 2 and leaves before the step to 3, so it keeps a
    // single change.
    source.RemoveListener(&second);
    source.SetValue(3.0f);

    ASSERT_EQ(first.changes.size(), 2u);
    EXPECT_EQ(first.changes[0].source, &source);
    EXPECT_EQ(first.changes[0].oldValue, 1.0f);
    EXPECT_EQ(first.changes[0].newValue, 2.0f);
    EXPECT_EQ(first.changes[1].oldValue, 2.0f);
    EXPECT_EQ(first.changes[1].newValue, 3.0f);
    ASSERT_EQ(second.changes.size(), 1u);
    EXPECT_EQ(second.changes[0].newValue, 2.0f);
}

// Takes the listeners named in gone (itself too, when asked) from the source when it is told of a change.
class LeavingListener final : public IFloatSourceListener
{
public:
    LeavingListener(cl_FloatSource& source, std::vector<IFloatSourceListener*> gone, bool leavesItself)
        : m_source(source), m_gone(std::move(gone))
    {
        // The listener itself goes last, so in the case with both, the earlier one is removed
        // while this one is still registered.
        if (leavesItself)
            m_gone.push_back(this);
    }

    void OnValueChanged(cl_FloatSource*, float, float) override
    {
        ++told;
        // Runs while the source is still inside its loop over the listeners. This loop walks the
        // listener's own vector, which the removals do not touch.
        for (IFloatSourceListener* listener : m_gone)
            m_source.RemoveListener(listener);
    }
    void OnSourceDestroyed(cl_FloatSource*) override {}

    int told = 0;

private:
    cl_FloatSource& m_source;
    std::vector<IFloatSourceListener*> m_gone;
};

TEST(FloatSource, ListenersThatLeaveWhileToldSkipNoOther)
{
    // Three listeners in order; the middle one leaves when told, alone or with another.
    const struct
    {
        const char* name;
        bool takesFirst;
        bool takesItself;
        bool takesLast;
        int firstTold;
        int lastTold;
    } cases[] = {
        {"a listener that leaves itself", false, true, false, 1, 1},
        {"a listener that takes an earlier one with it", true, true, false, 1, 1},
        {"a listener that takes an earlier one and stays", true, false, false, 1, 1},
        {"a listener that takes a later one", false, false, true, 1, 0},
    };
    // Once first and leaving are both gone, last has moved from index 2 to index 0; a loop that
    // just counted on would miss it. A later listener that is taken out before its turn must not
    // be told at all.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingFloatListener first;
        RecordingFloatListener last;
        cl_StaticFloat source(0.0f);
        std::vector<IFloatSourceListener*> gone;
        if (c.takesFirst)
            gone.push_back(&first);
        if (c.takesLast)
            gone.push_back(&last);
        LeavingListener leaving(source, gone, c.takesItself);
        source.AddListener(&first);
        source.AddListener(&leaving);
        source.AddListener(&last);

        source.SetValue(1.0f);

        EXPECT_EQ(static_cast<int>(first.changes.size()), c.firstTold);
        EXPECT_EQ(leaving.told, 1);
        EXPECT_EQ(static_cast<int>(last.changes.size()), c.lastTold);
        // leaving is declared after the source and so dies before it. Without these removals the
        // source would tell a dead listener of its end.
        source.RemoveListener(&first);
        source.RemoveListener(&leaving);
        source.RemoveListener(&last);
    }
}

TEST(FloatSource, TellsItsListenersOfItsEnd)
{
    RecordingFloatListener listener;
    cl_FloatSource* address = nullptr;
    {
        cl_FloatTime source;
        // The address is kept for comparison alone; after the block it points to a dead object and
        // must not be read through.
        address = &source;
        source.AddListener(&listener);
    }
    EXPECT_EQ(listener.destroyed, std::vector<cl_FloatSource*>{address});
}

// Another listener that the first one takes out (and could delete) as the source ends must not be called.
TEST(FloatSource, AListenerTakenOutAsTheSourceEndsIsNotToldOfTheEnd)
{
    struct TakesOutAtTheEnd final : IFloatSourceListener
    {
        void OnValueChanged(cl_FloatSource*, float, float) override {}
        // Calls back into a source that is in the middle of its destructor, so the list must still
        // be usable and its walk must notice the removal.
        void OnSourceDestroyed(cl_FloatSource* source) override { source->RemoveListener(other); }
        IFloatSourceListener* other = nullptr;
    } first;
    RecordingFloatListener last;
    // first is registered ahead of last, so it is told first and can take last out before its turn
    // comes.
    first.other = &last;
    {
        cl_StaticFloat source(0.0f);
        source.AddListener(&first);
        source.AddListener(&last);
    }
    EXPECT_TRUE(last.destroyed.empty());
}

TEST(FloatSource, StartingValues)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<cl_FloatSource>()> make;
        float before; // NAN: a random value
    } cases[] = {
        {"static holds its value at once", [] { return std::make_unique<cl_StaticFloat>(2.5f); }, 2.5f},
        {"time starts at 0", [] { return std::make_unique<cl_FloatTime>(); }, 0.0f},
        {"sine reads 0 until updated", [] { return std::make_unique<cl_FloatSine>(1.0f, 1.0f, 5.0f, 1.0f); },
         0.0f},
        {"cosine reads 0 until updated",
         [] { return std::make_unique<cl_FloatCosine>(1.0f, 1.0f, 5.0f, 0.0f); }, 0.0f},
        {"noise reads 0 until updated", [] { return std::make_unique<cl_FloatNoise>(2.0f, 3.0f, 1.0f); },
         0.0f},
        {"unstable noise starts at a random value",
         []
         { return std::make_unique<cl_UnstableFloatNoise>(2.0f, 3.0f, 1.0f, 1.0f, 1.0f, 1.0f, false, 0.0f); },
         NAN},
    };
    // The zeros are not results of the formulas: at time 0 the sine would give sin(1) + 5, about
    // 5.84, and the cosine 6, while the noise has no 0 in its range of 2 to 3.
    for (const Case& c : cases)
    {
        const std::unique_ptr<cl_FloatSource> source = c.make();
        // A random start cannot be named exactly, so such a row is checked against the range of
        // the noise instead.
        if (std::isnan(c.before))
        {
            EXPECT_GE(source->GetValue(), 2.0f) << c.name;
            EXPECT_LE(source->GetValue(), 3.0f) << c.name;
        }
        else
            EXPECT_EQ(source->GetValue(), c.before) << c.name;
        EXPECT_EQ(source->GetActive(), 1.0f) << c.name;
    }
}

TEST(FloatSource, WavesFollowTheirTimeAndSetValueSetsTheTime)
{
    // amplitude * wave((time + phase) * frequency) + offset
    cl_FloatSine sine(2.0f, 3.0f, 1.0f, 0.5f);
    // The arguments are frequency, amplitude, offset and phase. At time 0.25 the angle is (0.25 +
    // 0.5) * 2 = 1.5, and after another 0.25 it is 2.
    cl_FloatCosine cosine(2.0f, 3.0f, 1.0f, 0.5f);
    sine.Update(0.25f);
    cosine.Update(0.25f);
    EXPECT_NEAR(sine.GetValue(), 3.0f * std::sin(1.5f) + 1.0f, 1e-5f);
    EXPECT_NEAR(cosine.GetValue(), 3.0f * std::cos(1.5f) + 1.0f, 1e-5f);
    sine.Update(0.25f);
    EXPECT_NEAR(sine.GetValue(), 3.0f * std::sin(2.0f) + 1.0f, 1e-5f);

    // The argument is a time, not the value to be read: the angle becomes (1 + 0.5) * 2 = 3,
    // whatever time had been counted before.
    sine.SetValue(1.0f);
    cosine.SetValue(1.0f);
    EXPECT_NEAR(sine.GetValue(), 3.0f * std::sin(3.0f) + 1.0f, 1e-5f) << "evaluated at once";
    EXPECT_NEAR(cosine.GetValue(), 3.0f * std::cos(3.0f) + 1.0f, 1e-5f) << "evaluated at once";
    sine.Update(0.0f);
    EXPECT_NEAR(sine.GetValue(), 3.0f * std::sin(3.0f) + 1.0f, 1e-5f) << "a step of 0 stays";
}

TEST(FloatSource, TimeCountsWhatItIsHanded)
{
    cl_FloatTime time;
    time.Update(0.5f);
    time.Update(0.25f);
    time.Update(0.0f);
    EXPECT_FLOAT_EQ(time.GetValue(), 0.75f);
    // Replaces the counted time, and later steps add to it: 10 + 1 = 11.
    time.SetValue(10.0f);
    time.Update(1.0f);
    EXPECT_FLOAT_EQ(time.GetValue(), 11.0f);
}
} // namespace
