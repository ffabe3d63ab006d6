/*
 * Feeds the loading screen the callbacks that OGRE and the game's data loader would send, and
 * checks the progress, captions and texts that come out. RecordingScreen notes each report, so a
 * test can look at single steps as well as at the end value. SetShares comes first in each run: it
 * says which part of the bar belongs to the data and how many script groups, resource groups and
 * data loads to expect. Then the script groups, the resource groups and last the data pools fill
 * their parts. The percentage and flavour of the chapter screen are tested as plain functions of
 * the progress.
 */
#include "gui/cl_LoadingScreen.h"

#include "gui/cl_ChapterLoadingScreen.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A screen that notes each progress it is told of and each caption it is shown.
class RecordingScreen : public cl_LoadingScreen
{
public:
    void OnStart() override {}
    // One note per report, so the length of the list also shows whether a call moved or redrew the
    // bar at all.
    void OnProgress() override { progresses.push_back(GetProgress()); }
    void OnCaptionChanged() override { captions.push_back(GetCaption()); }
    void OnEnd() override {}

    // One resource group as OGRE reports it: its scripts parsed, then its resources loaded.
    void ParseGroup(size_t scripts)
    {
        resourceGroupScriptingStarted("group", scripts);
        for (size_t script = 0; script < scripts; ++script)
        {
            // OGRE passes this flag by reference for a listener to set, so a variable is needed
            // here. Its value is not looked at.
            bool skip = false;
            scriptParseStarted("script" + std::to_string(script), skip);
            scriptParseEnded("script" + std::to_string(script), false);
        }
        resourceGroupScriptingEnded("group");
    }
    void LoadGroup(size_t resources)
    {
        resourceGroupLoadStarted("group", resources);
        for (size_t resource = 0; resource < resources; ++resource)
        {
            // A null resource is enough to count a step. It has no name, so the caption noted for
            // it is empty.
            resourceLoadStarted(Ogre::ResourcePtr());
            resourceLoadEnded();
        }
        resourceGroupLoadEnded("group");
    }

    std::vector<float> progresses;
    std::vector<std::string> captions;
};

TEST(LoadingScreen, EachGroupFillsItsShareOfTheBar)
{
    // At start-up 0.7 over seven script groups and 0.3 over three resource groups give 0.1 for
    // each group, however many files it holds. A group with 0 files must still add its part, and
    // surplus groups must not push the bar past 1.
    const struct
    {
        const char* name;
        float dataShare;
        int scriptGroups;
        int loadGroups;
        std::vector<size_t> scripts;   // per group parsed
        std::vector<size_t> resources; // per group loaded
        float progress;
    } cases[] = {
        {"start-up: seven groups parsed fill 0.7", 0.0f, 7, 3, {9, 0, 3, 1, 12, 5, 2}, {}, 0.7f},
        {"start-up: and three loaded the rest", 0.0f, 7, 3, {9, 0, 3, 1, 12, 5, 2}, {4, 0, 20}, 1.0f},
        {"a chapter's two groups fill half", 0.5f, 2, 2, {3, 1}, {8, 2}, 0.5f},
        {"a group without scripts still adds its share", 0.0f, 1, 1, {0}, {}, 0.7f},
        {"a screen told of no groups does not move", 0.0f, 0, 0, {3}, {2}, 0.0f},
        {"groups beyond those foreseen leave the bar full", 0.0f, 1, 1, {3, 2}, {4, 1}, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingScreen screen;
        screen.SetShares(c.dataShare, c.scriptGroups, c.loadGroups, 0);
        for (size_t scripts : c.scripts)
            screen.ParseGroup(scripts);
        for (size_t resources : c.resources)
            screen.LoadGroup(resources);
        EXPECT_NEAR(screen.GetProgress(), c.progress, 1e-5f);
    }
}

// Many small steps of a share that has no exact binary value add up to a little less than the share: the
// bar of a load that is done must still stand full, at 100% and not 99%.
TEST(LoadingScreen, ALoadThatIsDoneFillsTheWholeBar)
{
    const struct
    {
        const char* name;
        float dataShare;
        int scriptGroups;
        int loadGroups;
        int dataLoads;
        std::vector<size_t> scripts;   // per group parsed
        std::vector<size_t> resources; // per group loaded
        int pools;
    } cases[] = {
        {"start-up", 0.0f, 7, 3, 0, {9, 0, 3, 1, 12, 5, 2}, {0, 0, 13}, 0},
        {"a chapter of ten pools", 0.5f, 2, 2, 1, {0, 0}, {0, 15}, 10},
        {"a chapter of six pools", 0.5f, 2, 2, 1, {3, 1}, {8, 2}, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingScreen screen;
        screen.SetShares(c.dataShare, c.scriptGroups, c.loadGroups, c.dataLoads);
        for (size_t scripts : c.scripts)
            screen.ParseGroup(scripts);
        for (size_t resources : c.resources)
            screen.LoadGroup(resources);
        if (c.pools > 0)
        {
            // Compared exactly: with a data share of 0.5 the pools have to start from 0.5 and not
            // from a sum slightly below it.
            EXPECT_EQ(screen.GetProgress(), 1.0f - c.dataShare) << "the groups fill exactly their share";
            screen.OnDataLoadStarted(c.pools);
            for (int pool = 0; pool < c.pools; ++pool)
                screen.OnDataLoaded();
        }
        EXPECT_EQ(screen.GetProgress(), 1.0f);
        // The percentage is cut and not rounded, so a progress a hair below 1 would read 99% here.
        EXPECT_EQ(cl_ChapterLoadingScreen::PercentageText(screen.GetProgress()), "100%");
    }
}

TEST(LoadingScreen, AScriptMovesTheBarByItsGroupsShare)
{
    // 0.7 / (9 + 1) / 7 per script of a group of nine, and once more at the group's end.
    RecordingScreen screen;
    screen.SetShares(0.0f, 7, 3, 0);
    screen.ParseGroup(9);
    // Nine scripts and the end of the group make ten steps of 0.01. The last brings the bar to
    // 0.1, the whole part of one of seven groups.
    ASSERT_EQ(screen.progresses.size(), 10u);
    EXPECT_NEAR(screen.progresses[0], 0.01f, 1e-6f);
    EXPECT_NEAR(screen.progresses[9], 0.1f, 1e-6f);
}

TEST(LoadingScreen, CaptionsSayWhatIsBeingDone)
{
    RecordingScreen screen;
    screen.SetShares(0.0f, 1, 1, 0);
    screen.ParseGroup(1);
    screen.LoadGroup(1);
    screen.worldGeometryStageStarted("terrain");
    // The ends of scripts, resources and groups change no caption. The empty text comes from the
    // null resource that LoadGroup passes.
    EXPECT_EQ(screen.captions, (std::vector<std::string>{"Parsing scripts...", "script0",
                                                         "Loading resources...", "", "terrain"}));
}

TEST(LoadingScreen, ThePoolsOfAChapterFillTheDataShare)
{
    // Ten pools share 0.5, which makes 0.05 each. The second case announces no data load in
    // SetShares and starts one all the same: it logs an error and is then treated as one load.
    const struct
    {
        const char* name;
        int dataLoads;
        int count;
        float perPool;
        bool complains;
    } cases[] = {
        {"ten pools: 0.05 each", 1, 10, 0.05f, false},
        {"a screen not prepared for data takes one load", 0, 10, 0.05f, true},
        {"no pools: no step and no division by zero", 1, 0, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        RecordingScreen screen;
        screen.SetShares(0.5f, 2, 2, c.dataLoads);
        screen.ParseGroup(2);
        screen.ParseGroup(0);
        screen.LoadGroup(3);
        screen.LoadGroup(1);
        // Counted before the data starts, because OnDataLoadStarted may only set the size of a
        // step and must not report progress.
        const size_t before = screen.progresses.size();
        screen.OnDataLoadStarted(c.count);
        EXPECT_EQ(screen.progresses.size(), before) << "the start of the data draws nothing";
        screen.OnDataLoaded();
        // The last two notes differ by the step of the one pool just loaded.
        EXPECT_NEAR(screen.progresses.back() - screen.progresses[screen.progresses.size() - 2], c.perPool,
                    1e-6f);
        // Counts from 1, since one pool is loaded already. With a count of 0 the loop does not
        // run.
        for (int pool = 1; pool < c.count; ++pool)
            screen.OnDataLoaded();
        EXPECT_EQ(log.Contains("Not prepared to load additional data!", cl_Logger::LEVEL_ERROR), c.complains);
        if (c.count > 0)
        {
            EXPECT_NEAR(screen.progresses.back(), 1.0f, 1e-5f);
            screen.OnDataLoaded();
            EXPECT_NEAR(screen.progresses.back(), 1.0f, 1e-5f) << "a pool more than told of";
        }
    }
}

TEST(ChapterLoadingScreen, FlavourAndPercentageFollowTheProgress)
{
    // The limits belong to the lower flavour: 0.3 is still 1 and 0.31 is 2, 0.6 is 2 and 0.61 is
    // 3, 0.95 is 3 and 0.96 is 4. 0.999 shows 99%, so 100% is kept for a full bar.
    const struct
    {
        float progress;
        int flavour;
        const char* percentage;
    } cases[] = {
        {0.0f, 1, "0%"},   {0.3f, 1, "30%"},  {0.31f, 2, "31%"},  {0.6f, 2, "60%"},  {0.61f, 3, "61%"},
        {0.95f, 3, "95%"}, {0.96f, 4, "96%"}, {0.999f, 4, "99%"}, {1.0f, 4, "100%"}, {0.5f, 2, "50%"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(cl_ChapterLoadingScreen::FlavourNumber(c.progress), c.flavour) << c.progress;
        EXPECT_EQ(cl_ChapterLoadingScreen::PercentageText(c.progress), c.percentage) << c.progress;
    }
}
} // namespace
