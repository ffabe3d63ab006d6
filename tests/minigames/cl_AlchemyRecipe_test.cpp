/*
 * Plays a potion recipe frame by frame without a renderer and checks its numbered states, its
 * stirring counts, the shelf layout and the marks on the ingredient slots. A fixture joins a
 * recording host, a mixture and the recipe; its helpers drop ingredients, stir one eighth of a
 * turn per frame or let time pass until a state is reached. The recipe reports to the host, whose
 * answer to a wrong step decides how play goes on. Helpers that play far into the recipe can fail
 * inside themselves, so tests look at the fatal-failure flag or at the reached state before going
 * on.
 */
#include "minigames/cl_AlchemyRecipe.h"

#include "minigames/cl_Mixture.h"

#include <OgreMath.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const float PLAIN = 4.0f / 3.0f;
const float RECIPE_WIDE = 16.0f / 9.0f;

// Stands in for the game around the recipe and keeps what it is told, so that tests can compare
// whole sequences. The recipe pointer must be set before a wrong step with hasLogic false, since
// OnWrong then calls back through it.
class RecordingHost : public cl_AlchemyRecipe::Host
{
public:
    void ShowInstructionStep(int step) override { steps.push_back(step); }
    // Covers three outcomes. With a logic the answer is true and the state is left alone; with
    // endsOnWrong it is false, as when the logic ended the minigame. Without a logic the recipe is
    // reset from inside its own callback, so the recipe has to cope with its state changing during
    // this call.
    bool OnWrong() override
    {
        ++wrongs;
        if (!hasLogic)
        {
            recipe->ResetRecipe();
            return true;
        }
        return !endsOnWrong;
    }
    void OnIngredientAccepted(const Ogre::Vector3&) override { ++accepted; }
    void SetIntroZoom(float zoom) override { zooms.push_back(zoom); }
    void SetShelfX(float x) override { shelfX = x; }

    cl_AlchemyRecipe* recipe = nullptr;
    bool hasLogic = true;
    bool endsOnWrong = false;
    std::vector<int> steps;
    int wrongs = 0;
    int accepted = 0;
    std::vector<float> zooms;
    float shelfX = 0.0f;
};

// The recipe over a mixture that has no particles (its maths run all the same).
class AlchemyRecipeTest : public testing::Test
{
protected:
    AlchemyRecipeTest() { m_host.recipe = &m_recipe; }

    // The small margin keeps a sum of steps that rounds slightly low from adding one more frame:
    // 0.3 s in steps of 0.1 s gives exactly three updates.
    void Frames(float seconds, float dt = 0.1f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            m_recipe.Update(dt);
    }
    void Drop(const char* itemId) { m_recipe.DropIngredient(itemId, Ogre::Vector3(348, 90, -274)); }
    // One sector further either way at a fifth of the screen from the centre, then a frame.
    void StirStep(bool clockwise)
    {
        // Adding 7 modulo 8 is one step back without a negative remainder: from sector 0 it gives
        // 7.
        m_sector = (m_sector + (clockwise ? 1 : 7)) % 8;
        // The half sector aims at the middle, away from the boundaries where rounding could tip
        // the result. Sector 0 gives 22.5 degrees, a point about 0.077 right of the centre and
        // 0.185 above it; y grows downwards, hence the minus sign on the cosine.
        const float theta = Ogre::Math::TWO_PI * (m_sector + 0.5f) / 8.0f;
        m_recipe.Stir(m_recipe.GetCentreX() + 0.2f * std::sin(theta),
                      m_recipe.GetCentreY() - 0.2f * std::cos(theta));
        m_recipe.Update(0.05f);
    }
    // Stirs until the recipe is in state; false when it does not get there in 200 steps.
    bool StirUntil(int state, bool clockwise)
    {
        // The state is checked before each step, so nothing is stirred when it is already reached,
        // and m_sector stays where the last needed step left it.
        for (int step = 0; step < 200 && m_recipe.GetState() != state; ++step)
            StirStep(clockwise);
        return m_recipe.GetState() == state;
    }
    // The limit bounds how late the state may come, not how early. States are looked at between
    // frames of 0.1 s, so one that came and went within a single update would be missed.
    bool WaitUntil(int state, float most = 20.0f)
    {
        for (float t = 0.0f; t < most && m_recipe.GetState() != state; t += 0.1f)
            m_recipe.Update(0.1f);
        return m_recipe.GetState() == state;
    }
    // Past the intro, in state 0 with the shelf in.
    void StartPastIntro(float aspect = PLAIN)
    {
        m_recipe.Start(aspect);
        // A fatal assertion in a helper leaves just that helper; the calling test runs on unless
        // it checks for the failure itself.
        ASSERT_TRUE(WaitUntil(0));
    }
    // Through the recipe up to state 9 (bubbles, waiting for fast stirring).
    void ReachState9()
    {
        // Start also takes a recipe left in a later state back to the beginning, which lets a test
        // call this repeatedly. m_sector is not reset, so stirring carries on from the last
        // sector.
        StartPastIntro();
        Drop("items_geisterpilze");
        ASSERT_TRUE(StirUntil(2, true));
        ASSERT_TRUE(WaitUntil(3));
        Drop("items_schimmelschleim_extrakt");
        ASSERT_TRUE(StirUntil(7, false));
        Drop("items_schweissaxerln");
        ASSERT_TRUE(WaitUntil(9));
    }

    // The recipe played right from the start up to the stirring of state 22.
    void PlayToState22()
    {
        m_recipe.Start(PLAIN);
        EXPECT_EQ(m_recipe.GetState(), -2);
        Drop("items_geisterpilze"); // accepted during the intro
        EXPECT_EQ(m_recipe.GetState(), -2);
        // State 0 needs no second drop here: the ingredient taken during the intro already fulfils
        // it, and the recipe moves on to state 1 once the shelf is in.
        ASSERT_TRUE(WaitUntil(1, 5.0f));
        EXPECT_NEAR(m_host.zooms.front(), 1.2f, 0.01f) << "the intro zooms from 1.2";
        EXPECT_FLOAT_EQ(m_host.shelfX, m_recipe.GetColumnShownX());
        ASSERT_TRUE(StirUntil(2, true)) << "a turn of more than 120 degrees either way";
        EXPECT_EQ(m_mixture.GetTargetColour(), Ogre::ColourValue(0, 1, 0, 1));
        ASSERT_TRUE(WaitUntil(3)) << "the liquid calms down";
        Drop("items_schimmelschleim_extrakt");
        ASSERT_TRUE(StirUntil(7, false)) << "three turns of 60 degrees counter-clockwise";
        Drop("items_schweissaxerln");
        ASSERT_TRUE(WaitUntil(9, 5.1f));
        ASSERT_TRUE(StirUntil(10, true)) << "fast stirring";
        ASSERT_TRUE(WaitUntil(11, 4.1f));
        Drop("items_hirschkaefergeweihpulver");
        const struct
        {
            int state;
            Ogre::ColourValue colour;
        } sequence[] = {{13, Ogre::ColourValue::Blue},  {14, Ogre::ColourValue::Green},
                        {15, Ogre::ColourValue::Red},   {16, Ogre::ColourValue::Blue},
                        {17, Ogre::ColourValue::Green}, {18, Ogre::ColourValue::Red},
                        {19, Ogre::ColourValue::Green}, {20, Ogre::ColourValue::Blue}};
        // No input is given in this stretch: time alone drives the states, each within about five
        // seconds, and the colour is read in the frame in which its state is first seen.
        for (const auto& s : sequence)
        {
            ASSERT_TRUE(WaitUntil(s.state, 5.1f));
            EXPECT_EQ(m_mixture.GetTargetColour(), s.colour) << "state " << s.state;
        }
        // Both drops happen without a frame between them, so an accepted ingredient has to advance
        // the state at once for the second one to be the expected one.
        Drop("items_knochenwuermer");
        Drop("items_asthmatische_speckmaden");
        EXPECT_EQ(m_recipe.GetState(), 22);
    }

    // The host and the mixture are declared before the recipe because its constructor takes them.
    // Tests reset the host by assigning to it, which keeps the object the recipe reports to in
    // place.
    RecordingHost m_host;
    cl_Mixture m_mixture;
    cl_AlchemyRecipe m_recipe{m_host, m_mixture};
    int m_sector = 0;
};

TEST_F(AlchemyRecipeTest, TheWholeRecipeReachesTheEndWithoutAWrongStep)
{
    PlayToState22();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StirUntil(23, true));
    // A count starts at -1, so n steps count n - 1. m_sector is the net of all steps since the
    // fixture was made, modulo 8, so the 7 expected here also relies on the earlier stirring
    // adding up to a multiple of eight.
    EXPECT_EQ(m_sector, 31 % 8) << "31 steps count 30";
    ASSERT_TRUE(StirUntil(24, false));
    ASSERT_TRUE(StirUntil(25, true));
    Drop("items_pfefferminze");
    ASSERT_TRUE(StirUntil(27, false));
    ASSERT_TRUE(WaitUntil(28, 6.1f));
    Frames(1.0f);
    EXPECT_EQ(m_recipe.GetState(), cl_AlchemyRecipe::DONE);
    EXPECT_EQ(m_host.steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(m_host.wrongs, 0);
    EXPECT_EQ(m_host.accepted, 7);
    for (const IngredientSlot& slot : m_recipe.GetSlots())
        EXPECT_EQ(slot.state, IngredientSlot::USED) << slot.itemId;
}

TEST_F(AlchemyRecipeTest, AWrongIngredientTellsOnceAndKeepsTheState)
{
    const struct
    {
        const char* what;
        bool hasLogic;
        bool ends;
        int state;
        size_t zooms; // the intro goes on only while the minigame runs
    } cases[] = {
        {"with a logic", true, false, -2, 2},
        {"the logic ends the minigame", true, true, -2, 1},
        {"without a logic: step 1 again", false, false, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fresh host has a null recipe pointer and default flags, so both have to be set again
        // before the recipe is started.
        m_host = RecordingHost();
        m_host.recipe = &m_recipe;
        m_host.hasLogic = c.hasLogic;
        m_host.endsOnWrong = c.ends;
        m_recipe.Start(PLAIN);
        m_recipe.Update(0.1f);
        Drop("items_pfefferminze");
        EXPECT_EQ(m_host.wrongs, 1);
        EXPECT_EQ(m_host.accepted, 0);
        EXPECT_EQ(m_recipe.GetState(), c.state);
        // No update follows the drop, so the second zoom of the first case comes out of
        // DropIngredient itself. A false answer from the host, or a reset during the callback,
        // must suppress it.
        EXPECT_EQ(m_host.zooms.size(), c.zooms);
        EXPECT_EQ(m_recipe.GetSlots()[3].state, IngredientSlot::NORMAL) << "it stays on the shelf";
    }
}

TEST_F(AlchemyRecipeTest, AMistakeWhileTheShelfSlidesInWithoutALogicLeavesTheShelfIn)
{
    m_host.hasLogic = false;
    m_recipe.Start(PLAIN);
    ASSERT_TRUE(WaitUntil(-1));
    Frames(0.3f);
    // The shelf comes in from the right, from 1.0 to 0.75 at this aspect, so a larger x means it
    // is still on its way. The reset must then place it fully in without waiting for a frame.
    ASSERT_GT(m_host.shelfX, m_recipe.GetColumnShownX()) << "half way in";
    Drop("items_pfefferminze");
    EXPECT_EQ(m_recipe.GetState(), 0);
    EXPECT_FLOAT_EQ(m_host.shelfX, m_recipe.GetColumnShownX());
}

TEST_F(AlchemyRecipeTest, ATimedOutStepTellsOnce)
{
    const struct
    {
        const char* what;
        bool hasLogic;
        int state;
        std::vector<int> steps;
    } cases[] = {
        {"with a logic: one wrong, the state waits", true, 9, {1, 2, 3}},
        {"without: back to step 1", false, 0, {1, 2, 3, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_host = RecordingHost();
        m_host.recipe = &m_recipe;
        m_host.hasLogic = c.hasLogic;
        ReachState9();
        // Ten seconds outlast the time limit of state 9. With a logic the recipe stays in the
        // expired state and must not report again on each frame; without one it spends the
        // remaining time in state 0, where nothing times out.
        Frames(10.0f);
        EXPECT_EQ(m_host.wrongs, 1);
        EXPECT_EQ(m_recipe.GetState(), c.state);
        EXPECT_EQ(m_host.steps, c.steps);
    }
}

TEST_F(AlchemyRecipeTest, StirringTheWrongWayTellsOnceWhileTheStateWaits)
{
    PlayToState22();
    ASSERT_FALSE(HasFatalFailure());
    // Twelve steps go well past the point of the first report, so a check that fired on each
    // further step would show up as more than one wrong.
    for (int step = 0; step < 12; ++step)
        StirStep(false);
    EXPECT_EQ(m_host.wrongs, 1);
    EXPECT_EQ(m_recipe.GetState(), 22);
    EXPECT_TRUE(StirUntil(23, true)) << "the right way still goes on";
}

TEST_F(AlchemyRecipeTest, EachNewStirringTheWrongWayTellsAgain)
{
    // A chart that lets the player go on after a "wrong" hears of every new mistake, not only the first.
    PlayToState22();
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        int state;
        bool wrongWayClockwise;
    } cases[] = {{22, false}, {23, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(StirUntil(c.state, true));
        for (int mistake = 1; mistake <= 2; ++mistake)
        {
            m_host.wrongs = 0;
            // Six steps are enough for one report and must not give two. The second round passes
            // only if the single step back between the rounds has made the recipe ready to report
            // again.
            for (int step = 0; step < 6; ++step)
                StirStep(c.wrongWayClockwise);
            EXPECT_EQ(m_host.wrongs, 1) << "mistake " << mistake;
            // Corrected: a step the right way starts the wrong way's count afresh.
            StirStep(!c.wrongWayClockwise);
            EXPECT_EQ(m_recipe.GetState(), c.state);
        }
    }
}

TEST_F(AlchemyRecipeTest, StirringCountsSectorsClockwiseFromTheTop)
{
    m_recipe.Start(PLAIN);
    const float cx = m_recipe.GetCentreX();
    const float cy = m_recipe.GetCentreY();
    const struct
    {
        float dx, dy;
        // Sector k begins at k times 45 degrees, and a point on a boundary is expected in the
        // sector starting there: equal offsets right and down lie at 135 degrees and give 3. The
        // angle is taken from plain screen fractions, without the aspect ratio.
        int sector;
    } points[] = {{0, -0.1f, 0}, {0.01f, -0.1f, 0}, {0.1f, -0.1f, 1}, {0.1f, 0, 2},      {0.1f, 0.1f, 3},
                  {0, 0.1f, 4},  {-0.1f, 0.1f, 5},  {-0.1f, 0, 6},    {-0.01f, -0.1f, 7}};
    for (const auto& p : points)
        EXPECT_EQ(m_recipe.GetStirSector(cx + p.dx, cy + p.dy), p.sector) << p.dx << ", " << p.dy;

    const struct
    {
        int from, to;
        int clockwise, counterClockwise;
        float spin;
    } steps[] = {
        {0, 1, 0, -1, -0.07f}, {0, 2, 1, -1, -0.14f}, {7, 1, 1, -1, -0.14f}, {0, 7, -1, 0, 0.07f},
        {1, 7, -1, 1, 0.14f},  {0, 3, -1, -1, 0.0f},  {0, 4, -1, -1, 0.0f},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(testing::Message() << s.from << " to " << s.to);
        cl_Mixture mixture;
        cl_AlchemyRecipe recipe(m_host, mixture);
        recipe.Start(PLAIN);
        // Going to the opposite sector and back is two jumps of four, which leaves the wanted
        // sector as the last one seen with both counts at -1 and no spin.
        recipe.CountStirStep((s.from + 4) % 8); // jumps count nothing
        recipe.CountStirStep(s.from);
        ASSERT_EQ(recipe.GetClockwiseCount(), -1);
        ASSERT_EQ(recipe.GetCounterClockwiseCount(), -1);
        recipe.CountStirStep(s.to);
        EXPECT_EQ(recipe.GetClockwiseCount(), s.clockwise);
        EXPECT_EQ(recipe.GetCounterClockwiseCount(), s.counterClockwise);
        EXPECT_FLOAT_EQ(mixture.GetSpin(), s.spin);
    }
}

TEST_F(AlchemyRecipeTest, TheCauldronIsRoundInPixelsAndTheShelfKeepsInsideThePicture)
{
    const struct
    {
        float aspect;
        float hidden, shown, centreX;
    } layouts[] = {
        {PLAIN, 1.0f, 0.75f, 0.3725f},
        {RECIPE_WIDE, 0.95f, 0.7625f, 0.404375f},
    };
    for (const auto& l : layouts)
    {
        SCOPED_TRACE(l.aspect);
        m_recipe.Start(l.aspect);
        EXPECT_NEAR(m_recipe.GetColumnHiddenX(), l.hidden, 1e-5f);
        EXPECT_NEAR(m_recipe.GetColumnShownX(), l.shown, 1e-5f);
        EXPECT_NEAR(m_recipe.GetCentreX(), l.centreX, 1e-5f);
        const float cx = m_recipe.GetCentreX();
        // The radius is 0.4 of the screen height, so across the width it is divided by the aspect:
        // 0.3 at 4:3. The cauldron then ends at 0.3725 + 0.3 = 0.6725, left of the shelf at 0.75.
        EXPECT_TRUE(m_recipe.IsInCauldron(cx + 0.39f / l.aspect, 0.5f));
        EXPECT_FALSE(m_recipe.IsInCauldron(cx + 0.41f / l.aspect, 0.5f));
        EXPECT_TRUE(m_recipe.IsInCauldron(cx, 0.5f - 0.39f));
        EXPECT_FALSE(m_recipe.IsInCauldron(cx, 0.5f + 0.41f));
        const IngredientSlot& first = m_recipe.GetSlots().front();
        EXPECT_NEAR(first.width * l.aspect, first.height, 1e-5f) << "square on screen";
    }
}

TEST_F(AlchemyRecipeTest, ClickingAnotherSlotPutsTheHeldIngredientBack)
{
    m_recipe.Start(PLAIN);
    m_recipe.Hover(2);
    EXPECT_EQ(m_recipe.GetSlots()[2].state, IngredientSlot::HOVERED);
    // At most one slot is held: picking up another returns the earlier one to NORMAL, and hovering
    // must not overwrite the HELD mark. Releasing hands back the item id and empties the held one.
    m_recipe.PickUp(0);
    EXPECT_EQ(m_recipe.GetSlots()[2].state, IngredientSlot::NORMAL) << "hover marks go";
    m_recipe.PickUp(1);
    EXPECT_EQ(m_recipe.GetHeld(), "items_schimmelschleim_extrakt");
    EXPECT_EQ(m_recipe.GetSlots()[0].state, IngredientSlot::NORMAL);
    EXPECT_EQ(m_recipe.GetSlots()[1].state, IngredientSlot::HELD);
    m_recipe.Hover(-1);
    EXPECT_EQ(m_recipe.GetSlots()[1].state, IngredientSlot::HELD) << "the held one keeps its mark";
    EXPECT_EQ(m_recipe.ReleaseHeld(), "items_schimmelschleim_extrakt");
    EXPECT_EQ(m_recipe.GetHeld(), "");
    EXPECT_EQ(m_recipe.GetSlots()[1].state, IngredientSlot::NORMAL);
}
} // namespace
