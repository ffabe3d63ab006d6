// The minigame manager's share of a frame: the game time's update with a minigame running (the manager
// hands it the "minigame" group's step, the minigame counts its cheat window) against the same update with
// no minigame, where the manager's listener returns at once. The frame around them holds the listeners a
// game frame has besides, so the ratio says what a running minigame's frame costs more.
#include "common/IGameTimeListener.h"
#include "common/cl_CommandDistributor.h"
#include "common/cl_OgreGameTime.h"
#include "minigames/cl_Minigame.h"
#include "minigames/cl_MinigameManager.h"
#include "support/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Stands for the per-frame listeners of a running game (curtain, sound, controls...), each doing a little.
class BusyListener final : public IGameTimeListener
{
public:
    void Update(float dt) override { benchmark::DoNotOptimize(m_sum += dt); }

private:
    float m_sum = 0.0f;
};

class FixedClock final : public cl_OgreGameTime
{
public:
    using cl_OgreGameTime::cl_OgreGameTime;
    uint32_t GetMilliseconds() const override { return 0; }
};

constexpr int OTHER_LISTENERS = 40;
constexpr float FRAME = 1.0f / 60.0f;

void Frame(benchmark::State& state, bool minigameRunning)
{
    cl_CommandDistributor distributor;
    FixedClock time(distributor);
    std::vector<BusyListener> others(OTHER_LISTENERS);
    for (BusyListener& listener : others)
        time.AddListener(&listener, "default", 0);
    cl_MinigameManager minigames;
    minigames.ReplaceMinigame("puzzle", std::make_unique<cl_Minigame>());
    if (minigameRunning)
        minigames.StartMinigame("puzzle", nullptr);
    for (auto _ : state)
        time.Update(FRAME);
    for (BusyListener& listener : others)
        time.RemoveListener(&listener);
}

void BM_FrameWithMinigame(benchmark::State& state)
{
    Frame(state, true);
}
BENCHMARK(BM_FrameWithMinigame);

void BM_FrameWithoutMinigame(benchmark::State& state)
{
    Frame(state, false);
}
BENCHMARK(BM_FrameWithoutMinigame);

const BenchRatio RUNNING_RATIO("frame with a minigame running / the same frame without one",
                               "BM_FrameWithMinigame", "BM_FrameWithoutMinigame", BenchRatio::AT_MOST, 1.1);
} // namespace
