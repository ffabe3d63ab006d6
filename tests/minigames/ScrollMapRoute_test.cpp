#include "minigames/ScrollMapRoute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One tile with three targets side by side on the top row (logic "1", "2", "3"), each 0.1 wide, and a
// fourth with logic "01" below the first.
ScrollMapTiles Tiles()
{
    ScrollMapTiles tiles;
    tiles.push_back(std::make_unique<ScrollMapPart>());
    const char* logics[] = {"1", "2", "3"};
    for (int index = 0; index < 3; ++index)
    {
        const float left = 0.1f + 0.2f * index;
        auto area = std::make_unique<ScrollMapArea>(PicArea::Rect(left, 0.1f, left + 0.1f, 0.2f));
        area->logic = logics[index];
        area->action = std::string("right") + logics[index];
        area->elseaction = std::string("wrong") + logics[index];
        tiles[0]->areas.push_back(std::move(area));
    }
    auto zero = std::make_unique<ScrollMapArea>(PicArea::Rect(0.1f, 0.5f, 0.2f, 0.6f));
    zero->logic = "01";
    zero->action = "zero";
    tiles[0]->areas.push_back(std::move(zero));
    return tiles;
}

// The middle of target 1, 2 or 3; a point beside every target; the "01" area.
const float TARGET[4][2] = {{0.15f, 0.15f}, {0.35f, 0.15f}, {0.55f, 0.15f}, {0.15f, 0.55f}};
const float BESIDE[2] = {0.9f, 0.9f};

class ScrollMapRouteTest : public testing::Test
{
protected:
    void SetUp() override { m_route.SetNumKlicks(3); }

    // Clicks and notes the event ("-" for none), falling back as the minigame does.
    RouteClick Click(const float point[2])
    {
        const RouteClick click = m_route.Click(point[0], point[1], m_tiles);
        m_events.push_back(click.fire ? click.event : "-");
        if (click.fallBack)
            m_route.FallBack();
        return click;
    }

    ScrollMapTiles m_tiles = Tiles();
    ScrollMapRoute m_route;
    std::vector<std::string> m_events;
};

TEST_F(ScrollMapRouteTest, ThreeRightClicksDrawTheRouteAndAFourthDoesNothing)
{
    EXPECT_TRUE(Click(TARGET[0]).newRoute);
    EXPECT_FALSE(Click(TARGET[1]).newRoute);
    Click(TARGET[2]);
    EXPECT_FALSE(Click(TARGET[0]).counted);
    EXPECT_EQ(m_events, (std::vector<std::string>{"right1", "right2", "right3", "-"}));
    const std::vector<RouteSegment>& line = m_route.GetSegments();
    ASSERT_EQ(line.size(), 3u);
    EXPECT_FLOAT_EQ(line[0].toX, 0.15f); // the start's marker
    EXPECT_FLOAT_EQ(line[1].fromX, 0.15f);
    EXPECT_FLOAT_EQ(line[1].toX, 0.35f);
    EXPECT_FLOAT_EQ(line[2].fromX, 0.35f);
    EXPECT_FLOAT_EQ(line[2].toX, 0.55f);
}

TEST_F(ScrollMapRouteTest, AWrongFirstClickDoesNotCountAndTheNextStartsAfresh)
{
    const RouteClick wrong = Click(BESIDE);
    EXPECT_TRUE(wrong.counted);
    EXPECT_FLOAT_EQ(wrong.line.toX, 0.9f); // its marker stays until the next click
    EXPECT_EQ(m_route.GetClickCount(), 0);
    EXPECT_TRUE(Click(TARGET[0]).newRoute);
    EXPECT_EQ(m_route.GetClickCount(), 1);
    EXPECT_EQ(m_route.GetSegments().size(), 1u);
    EXPECT_EQ(m_events, (std::vector<std::string>{"wrong1", "right1"}));
}

TEST_F(ScrollMapRouteTest, AWrongSecondClickCountsAndAWrongLastOneFallsBackToTheStart)
{
    Click(TARGET[0]);
    const RouteClick second = Click(BESIDE);
    EXPECT_FALSE(second.fallBack);
    EXPECT_FLOAT_EQ(second.line.fromX, 0.15f);
    EXPECT_FLOAT_EQ(second.line.toX, 0.9f);
    EXPECT_EQ(m_route.GetClickCount(), 2);
    EXPECT_TRUE(Click(BESIDE).fallBack);
    EXPECT_EQ(m_events, (std::vector<std::string>{"right1", "wrong2", "wrong3"}));
    // One line of no length on the start; the next click is the second again.
    ASSERT_EQ(m_route.GetSegments().size(), 1u);
    EXPECT_FLOAT_EQ(m_route.GetSegments()[0].fromX, 0.15f);
    EXPECT_FLOAT_EQ(m_route.GetSegments()[0].toX, 0.15f);
    EXPECT_EQ(m_route.GetClickCount(), 1);
    Click(TARGET[1]);
    EXPECT_EQ(m_events.back(), "right2");
    EXPECT_FLOAT_EQ(m_route.GetSegments().back().fromX, 0.15f);
}

TEST_F(ScrollMapRouteTest, LogicIsTheClickNumberAsWrittenAndAnUnmatchedNumberStillDraws)
{
    // "01" is not click 1: the click misses target 1.
    Click(TARGET[3]);
    EXPECT_EQ(m_events, (std::vector<std::string>{"wrong1"}));

    // Click 4 of 5 has no area of its number: nothing fires, the line still grows.
    m_route.SetNumKlicks(5);
    m_route.Restart();
    m_events.clear();
    for (int index = 0; index < 3; ++index)
        Click(TARGET[index]);
    const RouteClick fourth = Click(BESIDE);
    EXPECT_TRUE(fourth.counted);
    EXPECT_FALSE(fourth.fire);
    EXPECT_FALSE(fourth.fallBack);
    EXPECT_EQ(m_route.GetSegments().size(), 4u);
}
} // namespace
