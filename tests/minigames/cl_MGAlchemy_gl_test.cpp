/*
 * Plays the cauldron minigame in a running game, from the shelf and the pointer to the finished
 * potion, and checks its recipe's states, overlays, particles, text and value sources. Clicks and
 * pointer moves go to the current minigame, and the recipe's state number tells how far the
 * brewing has come. AlchemyInTheGame starts it directly, mostly without a logic, so a mistake
 * restarts the recipe; BrewingAtTheCauldron can also start it through the cauldron's chart and
 * read the result from Lua's globals. Frames runs the whole game, whereas Update on the minigame
 * passes time to the brewing without drawing a game frame.
 */
#include "minigames/cl_MGAlchemy.h"

#include "TarqApp.h"
#include "assets/cl_AssetLogic.h"
#include "assets/cl_GameState.h"
#include "common/cl_Argument.h"
#include "common/cl_FloatNoise.h"
#include "common/cl_FloatTime.h"
#include "common/cl_ScriptSystem.h"
#include "common/cl_StaticFloat.h"
#include "common/cl_ValueSourceManager.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_TarqTextAreaOverlayElement.h"
#include "minigames/cl_AlchemyRecipe.h"
#include "minigames/cl_MinigameManager.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemFactory.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"
#include "statechart/StateChartTemplate.h"
#include "support/HallGame.h"

#include <OgreMaterialManager.h>
#include <OgreMath.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Also the end of the scene manager's name, "minigame_" plus this, by which the tests see whether
// the minigame's scene exists.
const char* const NAME = "minigames_kopftopf";

// The demo's chapter 1 in the game mode, with the cauldron minigame started without a logic.
class AlchemyInTheGame : public testing::Test
{
protected:
    void Frames(int count) { m_hall.Frames(count); }
    static cl_MinigameManager& Minigames() { return *cl_MinigameManager::GetInstance(); }
    static Ogre::OverlayElement* Element(const std::string& name)
    {
        Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
        // Asked for first because OGRE throws when an overlay element of that name does not exist;
        // the tests want null to say that it is gone.
        return overlays.hasOverlayElement(name) ? overlays.getOverlayElement(name) : nullptr;
    }
    // Clicks the middle of the element.
    static void ClickOn(Ogre::OverlayElement& element)
    {
        // The derived position includes the parents' offsets, as the pointer's coordinates need.
        // The element must use relative metrics, since getWidth and getHeight would give pixels
        // otherwise. With left 0.8 and width 0.1 the click lands at 0.85.
        Minigames().GetCurrentMinigame()->MouseReleased(element._getDerivedLeft() + element.getWidth() / 2.0f,
                                                        element._getDerivedTop() + element.getHeight() / 2.0f,
                                                        0);
    }
    // A fixed point that has to lie over the cauldron's opening; BrewingAtTheCauldron::Drop asks
    // the recipe for its centre instead.
    static void ClickInCauldron() { Minigames().GetCurrentMinigame()->MouseReleased(0.38f, 0.5f, 0); }
    static const cl_AlchemyRecipe* Recipe()
    {
        // The cast gives null for no minigame as well as for one of another kind, so callers need
        // a single check.
        const auto* brewing = dynamic_cast<const cl_MGAlchemy*>(Minigames().GetCurrentMinigame());
        return brewing ? brewing->GetRecipe() : nullptr;
    }
    // The recipe's state; below the intro's while nothing brews.
    static int State() { return Recipe() ? Recipe()->GetState() : -99; }
    // Frames until the intro's zoom and the shelf's slide are over, at most ten seconds of the game's;
    // whether they were.
    bool AwaitShelf()
    {
        for (int frame = 0; frame < 300 && State() < 0; ++frame)
            Frames(1);
        return State() >= 0;
    }

    HallGame m_hall;
};

// The study's cauldron brewed by its own chart, which ends the brewing on a mistake and keeps the potion.
class BrewingAtTheCauldron : public AlchemyInTheGame
{
protected:
    static void Run(const std::string& lua) { cl_ScriptSystem::GetInstance()->ExecuteString(lua); }
    // The value of an expression over _globals as Lua writes it.
    static std::string Global(const std::string& expression)
    {
        // The value goes through a global because GetGlobal reads by name, and through tostring so
        // that an unset one comes back as "nil". Only the front of the expression gets the
        // _globals prefix: "cauldron_mistakes == 2" compares inside Lua and gives "true" or
        // "false".
        Run("_read = tostring(_globals." + expression + ")");
        cl_Argument value;
        cl_ScriptSystem::GetInstance()->GetGlobal("_read", value);
        return value.GetString();
    }
    // The cauldron used: its chart starts the brewing; false when nothing runs then.
    bool UseCauldron()
    {
        Run("sendcmd('game', 'StartMinigame', 'items_cauldron', 'minigame')");
        Frames(1);
        // Each brewing starts from sector 0, so the first step goes to sector 1 clockwise and to
        // sector 7 counter-clockwise.
        m_sector = 0;
        return Minigames().IsMinigameActive() && Recipe();
    }
    // Needs a running minigame, as the pointer is followed unchecked.
    static cl_Minigame& Brewing() { return *Minigames().GetCurrentMinigame(); }
    // Takes the ingredient from the shelf and lets it fall into the middle of the cauldron.
    static void Drop(const std::string& itemId)
    {
        // Needs a recipe. The click on the shelf puts the ingredient at the pointer and the click
        // in the centre lets it go; with an id that no slot has, only the second click happens.
        for (const IngredientSlot& slot : Recipe()->GetSlots())
        {
            if (slot.itemId == itemId)
                ClickOn(*slot.panel);
        }
        Brewing().MouseReleased(Recipe()->GetCentreX(), Recipe()->GetCentreY(), 0);
    }
    // The pointer a sector further round the cauldron's centre, then a frame of the minigame.
    void Stir(bool clockwise)
    {
        // Adding 7 modulo 8 is one step back without going negative: from 0 to 7, from 7 to 6.
        m_sector = (m_sector + (clockwise ? 1 : 7)) % 8;
        // The half puts the pointer in the middle of its sector, away from the borders where
        // rounding could decide: sector 0 gives 22.5 degrees, sector 1 gives 67.5. With sine for x
        // and minus cosine for y, on a screen whose y grows downwards, the angle starts at the top
        // and grows clockwise.
        const Ogre::Real angle = Ogre::Math::TWO_PI * (static_cast<float>(m_sector) + 0.5f) / 8.0f;
        Brewing().MouseMoved(Recipe()->GetCentreX() + 0.2f * std::sin(angle),
                             Recipe()->GetCentreY() - 0.2f * std::cos(angle));
        // The recipe gets a small span of time with each move, so stirring is a matter of pace as
        // well as of direction.
        Brewing().Update(0.05f);
    }

    int m_sector = 0;
};

TEST_F(AlchemyInTheGame, IngredientsGoFromTheShelfIntoTheCauldronAndASecondStartBuildsAnew)
{
    // Overlay elements and scene managers have fixed names, and OGRE refuses a second one of the
    // same name, so anything left over from the first run would break the second.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        cl_Character* hero = cl_GameComponents::GetInstance()->GetCurrentCharacter();
        ASSERT_NE(hero, nullptr);
        const int32_t busy = hero->GetBusyCount();
        // Set to a value other than 0 so that the reset at the start can be seen.
        hero->SetIdleTime(5.0f);
        Minigames().StartMinigame(NAME, nullptr);
        EXPECT_EQ(hero->GetBusyCount(), busy) << "held and let go while the shelf is built";
        EXPECT_EQ(hero->GetIdleTime(), 0.0f);
        ASSERT_TRUE(Minigames().IsMinigameActive());
        EXPECT_TRUE(m_hall.App().GetRoot()->hasSceneManager(std::string("minigame_") + NAME));
        // The program knows the liquid's kinds from its start; the cauldron adds none.
        const particles::ParticleSystemManager& library = particles::ParticleSystemManager::getSingleton();
        EXPECT_NE(library.getEmitterFactory("FilledCircle"), nullptr);
        EXPECT_NE(library.getAffectorFactory("Liquid"), nullptr);
        ASSERT_TRUE(AwaitShelf());
        Ogre::OverlayElement* mushrooms = Element("1_items_geisterpilze");
        Ogre::OverlayElement* mint = Element("4_items_pfefferminze");
        ASSERT_NE(mushrooms, nullptr);
        ASSERT_NE(mint, nullptr);
        EXPECT_TRUE(mushrooms->isVisible());

        ClickOn(*mint);
        EXPECT_FALSE(mint->isVisible()) << "held at the pointer";
        // Only one ingredient is held at a time, so taking the mushrooms has to put the mint back.
        ClickOn(*mushrooms);
        EXPECT_TRUE(mint->isVisible()) << "back on the shelf";
        EXPECT_FALSE(mushrooms->isVisible());
        ClickInCauldron();
        Frames(2);
        EXPECT_FALSE(mushrooms->isVisible()) << "used";

        // After the mushrooms the recipe waits for clockwise stirring, which makes the mint a
        // mistake here.
        ClickOn(*mint);
        ClickInCauldron(); // wrong: without a logic the recipe starts again
        Frames(1);
        EXPECT_TRUE(mushrooms->isVisible());
        EXPECT_TRUE(mint->isVisible());

        Minigames().StopMinigame();
        Frames(1);
        EXPECT_EQ(Element("_container"), nullptr);
        EXPECT_EQ(Element("1_items_geisterpilze"), nullptr);
        EXPECT_FALSE(m_hall.App().GetRoot()->hasSceneManager(std::string("minigame_") + NAME));
    }
}

TEST_F(AlchemyInTheGame, TheSplashAndTheStirringRipplesLieOnTheLiquid)
{
    Minigames().StartMinigame(NAME, nullptr);
    ASSERT_TRUE(AwaitShelf());
    Ogre::OverlayElement* mushrooms = Element("1_items_geisterpilze");
    ASSERT_NE(mushrooms, nullptr);
    // The lookup asks for the particle system's factory type as well as the name, which is what
    // makes the static_cast valid.
    const auto* system = static_cast<const particles::ParticleSystem*>(
        m_hall.App()
            .GetRoot()
            ->getSceneManager(std::string("minigame_") + NAME)
            ->getMovableObject("suppe", particles::ParticleSystemFactory::FACTORY_TYPE_NAME));
    ClickOn(*mushrooms);
    ClickInCauldron();
    // The click has let an ingredient fall and this move stirs over the liquid. The positions are
    // read without a frame in between, so both calls have to place their effects at once.
    Minigames().GetCurrentMinigame()->MouseMoved(0.4f, 0.55f);
    // Relative to the liquid's node; the liquid's plane lies 10 below it and is 100 wide.
    const struct
    {
        const char* what;
        // The technique's index within the system, so the table depends on the order in which the
        // system holds them.
        size_t technique;
    } effects[] = {{"the splash ring", 2}, {"the ripples", 3}, {"the steam", 4}};
    for (const auto& effect : effects)
    {
        SCOPED_TRACE(effect.what);
        const Ogre::Vector3& at = system->getTechnique(effect.technique)->getEmitter(0)->getPosition();
        EXPECT_NEAR(at.y, -10.0f, 0.01f);
        // Half of the liquid's width: beyond 50 to either side of the node the effect would lie
        // outside it.
        EXPECT_LT(std::fabs(at.x), 50.0f);
        EXPECT_LT(std::fabs(at.z), 50.0f);
    }
    Minigames().StopMinigame();
    Frames(1);
}

TEST_F(AlchemyInTheGame, TheBrewingRunsOnALiquidMaterialWithoutAPass)
{
    const struct
    {
        const char* what;
        bool technique;
    } materials[] = {{"no technique", false}, {"a technique without a pass", true}};
    for (const auto& m : materials)
    {
        SCOPED_TRACE(m.what);
        // The pointer shares the manager's material, so the changes below reach the minigame,
        // which is started only afterwards. They also outlast the round, hence each round first
        // removes all techniques.
        Ogre::MaterialPtr liquid = Ogre::MaterialManager::getSingleton().getByName("mixture/base");
        ASSERT_TRUE(liquid);
        liquid->removeAllTechniques();
        if (m.technique)
            liquid->createTechnique()->removeAllPasses();
        Minigames().StartMinigame(NAME, nullptr);
        Frames(3);
        EXPECT_TRUE(Minigames().IsMinigameActive());
        Minigames().StopMinigame();
        Frames(1);
    }
}

TEST_F(BrewingAtTheCauldron, ThePotionBrewedToTheEndIsKeptAtTheFirstClick)
{
    ASSERT_TRUE(UseCauldron());
    // What the player does to get on: let an ingredient fall, stir one way or the other, or just
    // let time pass.
    enum Kind
    {
        DROP,
        CLOCKWISE,
        COUNTER_CLOCKWISE,
        WAIT
    };
    const struct
    {
        Kind kind;
        const char* item;
        // Checked after each move. The numbers need not be consecutive: one counter-clockwise
        // stirring leads from 4 to 7 and one wait from 12 to 20.
        int state; // the recipe's state it leads to
    } recipe[] = {
        {WAIT, nullptr, 0},
        {DROP, "items_geisterpilze", 1},
        {CLOCKWISE, nullptr, 2},
        {WAIT, nullptr, 3},
        {DROP, "items_schimmelschleim_extrakt", 4},
        {COUNTER_CLOCKWISE, nullptr, 7},
        {DROP, "items_schweissaxerln", 8},
        {WAIT, nullptr, 9},
        {CLOCKWISE, nullptr, 10},
        {WAIT, nullptr, 11},
        {DROP, "items_hirschkaefergeweihpulver", 12},
        {WAIT, nullptr, 20},
        {DROP, "items_knochenwuermer", 21},
        {DROP, "items_asthmatische_speckmaden", 22},
        {CLOCKWISE, nullptr, 23},
        {COUNTER_CLOCKWISE, nullptr, 24},
        {CLOCKWISE, nullptr, 25},
        {DROP, "items_pfefferminze", 26},
        {COUNTER_CLOCKWISE, nullptr, 27},
        {WAIT, nullptr, cl_AlchemyRecipe::DONE},
    };
    for (const auto& move : recipe)
    {
        SCOPED_TRACE(testing::Message() << "to state " << move.state);
        if (move.kind == DROP)
            Drop(move.item);
        // At most 400 steps, which is 40 seconds of waiting or 20 of stirring. For a drop the loop
        // does nothing, so the falling ingredient has to bring the new state at once.
        for (int step = 0; step < 400 && State() != move.state; ++step)
        {
            if (move.kind == WAIT)
                Brewing().Update(0.1f);
            else if (move.kind != DROP)
                Stir(move.kind == CLOCKWISE);
        }
        // Ends the test at the first state that is missed, as the later moves make sense only from
        // the right one.
        ASSERT_EQ(State(), move.state);
    }
    EXPECT_EQ(Global("cauldron_mistakes"), "nil");
    EXPECT_EQ(Global("potion"), "nil") << "not before a click";

    // Far from the cauldron and with another button than the ingredients need: once the potion is
    // done, the place and button of the click do not matter.
    Brewing().MouseReleased(0.1f, 0.1f, 1);
    Frames(1);
    EXPECT_EQ(Global("potion"), "brewed");
    EXPECT_FALSE(Minigames().IsMinigameActive());
}

TEST_F(BrewingAtTheCauldron, WithoutALogicAMissedStepPutsTheHeldIngredientBack)
{
    Minigames().StartMinigame(NAME, nullptr);
    // Repeats the move until the recipe is in the wanted state and tells whether it got there.
    // When the state holds already, the move is not made.
    const auto until = [](int state, const auto& move)
    {
        for (int step = 0; step < 400 && State() != state; ++step)
            move();
        return State() == state;
    };
    const auto wait = []() { Brewing().Update(0.1f); };
    ASSERT_TRUE(until(0, wait));
    // From here the moves follow the full recipe up to state 9, where clockwise stirring is due.
    Drop("items_geisterpilze");
    ASSERT_TRUE(until(2, [this]() { Stir(true); }));
    ASSERT_TRUE(until(3, wait));
    Drop("items_schimmelschleim_extrakt");
    ASSERT_TRUE(until(7, [this]() { Stir(false); }));
    Drop("items_schweissaxerln");
    ASSERT_TRUE(until(9, wait));
    Ogre::OverlayElement* powder = Element("3_items_hirschkaefergeweihpulver");
    Ogre::OverlayElement* tag = Element("_mousetag");
    ASSERT_NE(powder, nullptr);
    ASSERT_NE(tag, nullptr);
    // Taken but not dropped, so the ingredient is still at the pointer when the time for stirring
    // runs out.
    ClickOn(*powder);
    ASSERT_TRUE(tag->isVisible()) << "held at the pointer";
    // Waiting where stirring is due is the mistake: the state falls from 9 back to 0, and the held
    // ingredient must go back with it.
    ASSERT_TRUE(until(0, wait)) << "too slow stirring: step 1 again";
    EXPECT_TRUE(powder->isVisible()) << "back on the shelf";
    EXPECT_FALSE(tag->isVisible()) << "no longer at the pointer";
    Minigames().StopMinigame();
    Frames(1);
}

TEST_F(BrewingAtTheCauldron, AWrongIngredientSpoilsTheBrewAndTheCauldronBrewsAgain)
{
    // The chart's count lasts from one brewing to the next, so the second round has to find 2. It
    // also shows that the cauldron can be used again after a spoilt brew.
    for (int mistakes = 1; mistakes <= 2; ++mistakes)
    {
        SCOPED_TRACE(mistakes);
        ASSERT_TRUE(UseCauldron());
        // Ten seconds for the intro and the shelf. State 0 wants the mushrooms, which makes the
        // mint below a mistake.
        for (int frame = 0; frame < 100 && State() != 0; ++frame)
            Brewing().Update(0.1f);
        // The chart ends the brewing while the ingredient falls in.
        Drop("items_pfefferminze");
        Frames(1);
        EXPECT_FALSE(Minigames().IsMinigameActive());
        EXPECT_EQ(Element("4_items_pfefferminze"), nullptr);
        EXPECT_EQ(Global("cauldron_mistakes == " + std::to_string(mistakes)), "true");
    }
}

TEST_F(BrewingAtTheCauldron, AnAuthorsNoiseTakingTheNameOfACauldronNoiseIsNeitherChangedNorRemoved)
{
    // The potion's flicker and the pot's glow.
    for (const char* name : {"mixture_noise", "topf_noise"})
    {
        SCOPED_TRACE(name);
        Minigames().StartMinigame(NAME, nullptr);
        for (int frame = 0; frame < 100 && State() != 0; ++frame)
            Brewing().Update(0.1f);
        // A scene's value sources may hold a noise of that name; this one stays at 0.7.
        cl_ValueSourceManager& sources = *cl_ValueSourceManager::GetInstance();
        // Added only after the start, so it takes a name the cauldron is already using. A cauldron
        // that changed or removed its noise by name alone would hit this source instead.
        sources.AddFloatSource(name, std::make_unique<cl_FloatNoise>(0.7f, 0.7f, 0.0f));
        Drop("items_geisterpilze"); // taken: the cauldron's own noise flickers stronger for a while
        // The right ingredient was taken, so the stronger flicker really has begun; a mistake
        // would leave the rest of the test without meaning.
        ASSERT_EQ(State(), 1);
        for (int frame = 0; frame < 40; ++frame)
            Brewing().Update(0.1f); // past the flash's end, which calms the cauldron's noise again
        Frames(1);                  // the game's frame advances the value sources
        EXPECT_FLOAT_EQ(sources.GetValue(name), 0.7f);
        Minigames().StopMinigame();
        Frames(1);
        EXPECT_FLOAT_EQ(sources.GetValue(name), 0.7f) << "still there after the brewing";
    }
}

TEST_F(AlchemyInTheGame, AChartThatStartsTheBrewingAfreshOnAMistakeGetsANewCauldron)
{
    // A chart with a single state that answers "wrong" by starting the same minigame. The event
    // comes from a click, so the old brewing is replaced while its own click is still being
    // handled.
    cl_AssetLogic logic(StateChartTemplate::LoadFromText(R"(<scxml initialstate="cauldron">
  <state id="cauldron"><transition event="wrong"><script>sendcmd("game", "StartMinigame", "minigames_kopftopf")</script></transition></state>
</scxml>)",
                                                         "brew_again"),
                        "brew_again");
    logic.BindState(cl_GameState::GetInstance());
    logic.Start();
    Minigames().StartMinigame(NAME, &logic);
    ASSERT_TRUE(AwaitShelf());
    Ogre::OverlayElement* mint = Element("4_items_pfefferminze");
    ASSERT_NE(mint, nullptr);
    ClickOn(*mint);
    ClickInCauldron();
    // Asked for after the click, as the chart has begun another brewing by then.
    const auto* brewing = dynamic_cast<const cl_MGAlchemy*>(Minigames().GetCurrentMinigame());
    ASSERT_NE(brewing, nullptr);
    ASSERT_NE(brewing->GetRecipe(), nullptr);
    // No frame has been drawn since the click, so the new recipe must already exist and stand at
    // the start of its intro.
    EXPECT_EQ(brewing->GetRecipe()->GetState(), -2) << "the new brewing begins with its intro";
    Frames(1);
    // Stopped before the test ends, because the minigame was given the address of a logic that
    // lives only in this function.
    Minigames().StopMinigame();
    Frames(1);
}

TEST_F(AlchemyInTheGame, WithoutACurrentCharacterTheCauldronStartsAndEnds)
{
    cl_GameComponents::GetInstance()->SetCurrentCharacter("");
    ASSERT_EQ(cl_GameComponents::GetInstance()->GetCurrentCharacter(), nullptr);
    // Starting normally resets the hero's idle time and holds him for a while; with no hero both
    // the start and the end have to do without him.
    Minigames().StartMinigame(NAME, nullptr);
    Frames(2);
    EXPECT_NE(Element("1_items_geisterpilze"), nullptr);
    Minigames().StopMinigame();
    Frames(1);
    EXPECT_FALSE(Minigames().IsMinigameActive());
}

TEST_F(AlchemyInTheGame, TheInstructionsLinesUseTheWholeBoxAfterAFirstLineThatBreaksEarly)
{
    Minigames().StartMinigame(NAME, nullptr);
    Frames(1);
    auto* instruction = dynamic_cast<cl_TarqTextAreaOverlayElement*>(Element("activeStep"));
    ASSERT_NE(instruction, nullptr);
    const float box = instruction->getWidth();
    // Measures by setting the caption, so each call overwrites the text shown. The wrapped caption
    // is therefore copied before a line is measured.
    const auto width = [instruction](const Ogre::UTFString& line)
    {
        instruction->setCaption(line);
        return instruction->GetTextWidth();
    };
    // A word that no longer fits behind "I" on the first line, then many short ones.
    std::string word = "M";
    // Grows the word until it just no longer fits beside "I", which leaves "I" alone on the first
    // line and the word on the second. The short words then start on the third.
    while (width("I " + word) <= box + 0.01f) // beyond the wrap's tolerance
        word += "M";
    std::string text = "I " + word;
    for (int count = 0; count < 60; ++count)
        text += " a";
    instruction->setCaption(text);
    Frames(1);
    std::vector<Ogre::UTFString> lines;
    const Ogre::UTFString wrapped = instruction->getCaption();
    // Cuts the caption at its line breaks. When no further CR is found, the minimum turns the end
    // into the text's length, so the last line is kept too. In "I", CR LF, "MM", CR LF, "a" the
    // lines begin at 0, 3 and 7, and the next begin, 10, is past the size of 8 and ends the loop.
    for (size_t begin = 0; begin < wrapped.size();)
    {
        const size_t end =
            std::min(wrapped.find(static_cast<Ogre::UTFString::unicode_char>('\r'), begin), wrapped.size());
        lines.push_back(wrapped.substr(begin, end - begin));
        begin = end + 2; // past CR LF
    }
    // At least four, so that the third line is not the last, which may be short for want of words.
    ASSERT_GE(lines.size(), 4u) << "I / the long word / the short ones";
    EXPECT_GT(width(lines[2]), 0.75f * box) << "the short words fill the box's width";
    Minigames().StopMinigame();
    Frames(1);
}

TEST_F(AlchemyInTheGame, EachFrameOfTheBrewingAlsoAdvancesTheValueSources)
{
    Minigames().StartMinigame(NAME, nullptr);
    cl_ValueSourceManager& sources = *cl_ValueSourceManager::GetInstance();
    sources.AddFloatSource("brew_clock", std::make_unique<cl_FloatTime>());
    // A frame of the minigame's own, on top of the game time's: the cauldron's lights flicker at its pace.
    Minigames().GetCurrentMinigame()->Update(0.1f);
    EXPECT_FLOAT_EQ(sources.GetValue("brew_clock"), 0.1f);
    Minigames().StopMinigame();
    Frames(1);
}

TEST_F(AlchemyInTheGame, ASourceTakingTheNameOfTheMixtureNoiseIsLeftAsItIs)
{
    Minigames().StartMinigame(NAME, nullptr);
    ASSERT_TRUE(AwaitShelf());
    // A scene's value sources may use the name as well.
    cl_ValueSourceManager& sources = *cl_ValueSourceManager::GetInstance();
    // A cl_StaticFloat this time instead of a cl_FloatNoise, so the cauldron cannot count on the
    // name leading to a noise either.
    sources.AddFloatSource("mixture_noise", std::make_unique<cl_StaticFloat>(0.5f));
    Ogre::OverlayElement* mushrooms = Element("1_items_geisterpilze");
    ASSERT_NE(mushrooms, nullptr);
    ClickOn(*mushrooms);
    ClickInCauldron(); // taken: the potion's light flickers stronger for a while
    // Four seconds at thirty frames a second, long enough for the stronger flicker to begin and to
    // calm down again.
    Frames(4 * 30);
    EXPECT_FLOAT_EQ(sources.GetValue("mixture_noise"), 0.5f);
    Minigames().StopMinigame();
    Frames(1);
}
} // namespace
