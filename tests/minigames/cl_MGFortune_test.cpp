/*
 * Tests a wheel of fortune by itself and as run by the minigame manager on a scene node. The bare
 * tests build a wheel from generated XML, spin it to a 0-based colour and add up the turns until
 * it stands; the scene tests take the answer from script globals and read the field off the node's
 * roll. A field's colour is its number modulo the colours, which holds across the wheel's seam
 * because the field count is a multiple of them. Loading already logs, so checks of its messages
 * need the log capture set up first.
 */
#include "minigames/cl_MGFortune.h"

#include "support/LogCapture.h"
#include "support/MinigameEvents.h"
#include "support/SceneWorld.h"

#include <OgreMath.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>

namespace
{
constexpr int FORTUNE_KEY_1 = 2; // OIS::KC_1; KC_2 to KC_4 follow

// The wheel has colours times repeats fields, twelve by default, so the two default rounds are 24
// fields. The values go in unchecked, which lets the tests write wheels that must be refused.
std::string Wheel(int startField, float speed, float maxFieldSpeed, int colours = 4, int repeats = 3,
                  int rounds = 2)
{
    return "<minigame name='mg' type='wheeloffortune'><wheelnode nodename='wheel' rounds='" +
           std::to_string(rounds) + "' speed='" + std::to_string(speed) + "' startfield='" +
           std::to_string(startField) + "' maxfieldspeed='" + std::to_string(maxFieldSpeed) + "'><colors>" +
           std::to_string(colours) + "</colors><repeatcolors>" + std::to_string(repeats) +
           "</repeatcolors></wheelnode></minigame>";
}

// The document dies with this function, so the wheel has to take what it needs out of the element
// while it loads. A refused wheel is returned too; IsConfigured tells the two apart.
std::unique_ptr<cl_MGFortune> MakeWheel(const std::string& xml)
{
    auto wheel = std::make_unique<cl_MGFortune>();
    TiXmlDocument document;
    document.Parse(xml.c_str());
    wheel->LoadFromXml(document.RootElement());
    return wheel;
}

// Spins to the colour in frames of dt; the field under the pointer where the wheel stands.
struct SpinRun
{
    int field = -1;
    int updates = 0;
    int ticks = 0;
    // In radians, like the wheel's angles.
    float largestTurn = 0.0f;
};

// Calls Spin itself, so a test may call Spin with the same colour beforehand just to read the
// field count: with no Advance between, the second call starts from the same place.
SpinRun SpinToStop(cl_MGFortune& wheel, int colour, float dt)
{
    SpinRun run;
    // The angle is summed up here because the wheel's own goes back to its start angle once the
    // spin ends and would no longer tell where it stopped.
    float angle = wheel.GetWheelAngle();
    wheel.Spin(colour);
    // The bound keeps a wheel that never stops from hanging the tests.
    while (wheel.IsSpinning() && run.updates < 100000)
    {
        const cl_MGFortune::Step step = wheel.Advance(dt);
        angle += step.delta;
        run.ticks += step.ticked ? 1 : 0;
        run.largestTurn = std::max(run.largestTurn, step.delta);
        ++run.updates;
    }
    // The sum is not wrapped and still holds the full rounds. From the middle of field 0, 26
    // fields on is 26.5 field angles; the floor gives 26, and 26 % 12 is field 2.
    run.field = static_cast<int>(std::floor(angle / wheel.GetFieldAngle())) % wheel.GetFieldCount();
    return run;
}

// The field under the pointer as the node shows it: the start field's middle turned by the node's roll
// since the spin left its first orientation, the identity.
int ShownField(const cl_MGFortune& wheel, const Ogre::SceneNode& node)
{
    const float roll = node.getOrientation().getRoll().valueRadians();
    // The roll lies between minus and plus half a turn, so a full turn is added to keep fmod's
    // result from going negative. With twelve fields of 30 degrees, start field 1 stands at 45; a
    // roll of -90 gives 315 degrees, which is field 10.
    const float angle = std::fmod(wheel.StartAngle() + roll + Ogre::Math::TWO_PI, Ogre::Math::TWO_PI);
    return static_cast<int>(angle / wheel.GetFieldAngle()) % wheel.GetFieldCount();
}

TEST(MGFortune, StandsOnAFieldOfTheAnswersColourAfterTheRounds)
{
    const struct
    {
        int startField;
        int answer;
        int fieldsToGo;
    } cases[] = {
        {0, 1, 24}, {0, 2, 25}, {0, 3, 26}, {0, 4, 27}, {5, 1, 23}, {5, 2, 24}, {5, 3, 25}, {5, 4, 26},
    };
    // The count is the rounds plus the step from the start field's colour to the answer's, and
    // that step may be negative. Start field 5 has colour 1, so answer 1, colour 0, needs 24 + 0 -
    // 1 = 23 fields and ends on (5 + 23) % 12 = 4, a field of colour 0.
    for (const auto& c : cases)
    {
        auto wheel = MakeWheel(Wheel(c.startField, 1.0f, 100.0f));
        wheel->Spin(c.answer - 1);
        EXPECT_EQ(wheel->GetFieldsToGo(), c.fieldsToGo) << "start " << c.startField << " answer " << c.answer;
        const SpinRun run = SpinToStop(*wheel, c.answer - 1, 1.0f / 60.0f);
        EXPECT_EQ(run.field, (c.startField + c.fieldsToGo) % 12);
        EXPECT_EQ(run.field % 4, c.answer - 1) << "start " << c.startField << " answer " << c.answer;
        EXPECT_FLOAT_EQ(wheel->GetWheelAngle(), wheel->StartAngle()) << "the next spin starts from here";
    }
}

TEST(MGFortune, AStartFieldOffTheWheelIsLoggedAndWrappedOntoIt)
{
    // Twelve fields: -1 is the last one, 17 the sixth. Read back from the pointer's angle, a field below 0
    // came back one too high and one far from 0 was lost.
    const struct
    {
        int startField;
        int wrapped;
    } cases[] = {{-1, 11}, {-14, 10}, {17, 5}, {16777217, 5}, {INT_MAX, 7}, {INT_MIN, 4}};
    // The wrap is a modulo that never comes out negative: -14 is -2 past a full turn, thus 10.
    // 16777217 is the first whole number a float cannot hold, so it comes to 5 only if it is
    // wrapped as an integer. INT_MIN leaves -8, thus 4.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.startField);
        for (int colour = 0; colour < 4; ++colour)
        {
            LogCapture log;
            auto wheel = MakeWheel(Wheel(c.startField, 1.0f, 100.0f));
            EXPECT_TRUE(log.Contains("'wheel'", cl_Logger::LEVEL_WARNING));
            EXPECT_TRUE(log.Contains("startfield", cl_Logger::LEVEL_WARNING));
            // The pointer stands inside the field, not on its edge, so the floor of the angle in
            // fields is the field's number.
            EXPECT_FLOAT_EQ(std::floor(wheel->GetWheelAngle() / wheel->GetFieldAngle()),
                            static_cast<float>(c.wrapped));
            EXPECT_EQ(SpinToStop(*wheel, colour, 1.0f / 60.0f).field % 4, colour);
        }
    }
}

TEST(MGFortune, OneUpdateTurnsAtMostTheCapAndTicksAtMostOnce)
{
    auto wheel = MakeWheel(Wheel(0, 50.0f, 2.5f));
    // Colour 2 from field 0 is 24 + 2 = 26 fields, the number the ticks are held against below.
    const SpinRun run = SpinToStop(*wheel, 2, 0.1f);
    // The factor leaves room for float rounding. The lower bound after it shows that the cap was
    // really reached, as otherwise this check would prove nothing.
    EXPECT_LE(run.largestTurn, 2.5f * wheel->GetFieldAngle() * 1.0001f);
    EXPECT_GT(run.largestTurn, 2.0f * wheel->GetFieldAngle());
    EXPECT_LE(run.ticks, run.updates);
    EXPECT_LT(run.ticks, 26) << "updates that pass several fields tick once";
}

TEST(MGFortune, AWheelTurningFarInItsLastUpdateStillStandsOnItsField)
{
    // Long frames at a fast wheel: the last update turns more than half a field, up to several.
    const float maxFieldSpeeds[] = {0.75f, 1.0f, 2.5f, 7.0f};
    for (const float maxFieldSpeed : maxFieldSpeeds)
        for (const int startField : {0, 5})
            for (int colour = 0; colour < 4; ++colour)
            {
                SCOPED_TRACE("maxfieldspeed " + std::to_string(maxFieldSpeed) + " start " +
                             std::to_string(startField) + " colour " + std::to_string(colour));
                auto wheel = MakeWheel(Wheel(startField, 50.0f, maxFieldSpeed));
                wheel->Spin(colour);
                // The exact field is compared, not just its colour: a wheel four fields too far
                // would still show the right colour.
                const int target = (startField + wheel->GetFieldsToGo()) % wheel->GetFieldCount();
                EXPECT_EQ(SpinToStop(*wheel, colour, 0.1f).field, target);
            }
}

TEST(MGFortune, AWheelWithoutRoundsTurnsOnToTheAnswersColour)
{
    // Start field 5 is of colour 1: colour 0 lies three fields on, colour 1 is where the wheel stands.
    const int fieldsToGo[] = {3, 0, 1, 2};
    // With no rounds to take it from, a backward step is turned into a forward one by adding the
    // four colours: from colour 1 to colour 0 is -1, thus 3 fields on to field 8. Colour 1 needs
    // no field at all, and its spin must come to an end too.
    for (int colour = 0; colour < 4; ++colour)
    {
        SCOPED_TRACE("colour " + std::to_string(colour));
        auto wheel = MakeWheel(Wheel(5, 1.0f, 0.5f, 4, 3, 0));
        wheel->Spin(colour);
        EXPECT_EQ(wheel->GetFieldsToGo(), fieldsToGo[colour]);
        EXPECT_EQ(SpinToStop(*wheel, colour, 1.0f / 60.0f).field % 4, colour);
    }
}

TEST(MGFortune, AnUpdatePassingEveryRemainingFieldStillEndsTheSpin)
{
    // speed x dt of 1: the first update's whole fields reach the count at once.
    auto wheel = MakeWheel(Wheel(0, 1.0f, 1000.0f));
    wheel->Spin(0);
    // The cap of 1000 fields is far above the 24 to go, so it does not hold this update back.
    const cl_MGFortune::Step step = wheel->Advance(1.0f);
    EXPECT_TRUE(step.done);
    EXPECT_FALSE(wheel->IsSpinning());
}

TEST(MGFortune, AWheelWithoutColoursOrRepeatsIsRefused)
{
    const struct
    {
        int colours;
        int repeats;
    } cases[] = {{0, 3}, {4, 0}, {-1, 3}};
    // A zero in either factor makes a wheel of no fields, which has no field angle, and -1 times 3
    // gives a count below zero.
    for (const auto& c : cases)
    {
        LogCapture log;
        auto wheel = MakeWheel(Wheel(0, 1.0f, 2.0f, c.colours, c.repeats));
        EXPECT_FALSE(wheel->IsConfigured());
        EXPECT_TRUE(log.Contains("'wheel'", cl_Logger::LEVEL_ERROR));
        // A refused wheel must take a Spin without starting; there is no field it could stop on.
        wheel->Spin(0);
        EXPECT_FALSE(wheel->IsSpinning());
    }
    LogCapture log;
    // Without a node name the message has no wheel to name, so it must name the missing attribute.
    EXPECT_FALSE(MakeWheel("<minigame><wheelnode rounds='2'><colors>4</colors><repeatcolors>3</repeatcolors>"
                           "</wheelnode></minigame>")
                     ->IsConfigured());
    EXPECT_TRUE(log.Contains("nodename", cl_Logger::LEVEL_ERROR));
}

TEST(MGFortune, AWheelWhoseSpeedsDoNotTurnItIsRefused)
{
    const struct
    {
        float speed;
        float maxFieldSpeed;
    } cases[] = {{0.0f, 2.0f}, {-1.0f, 2.0f}, {1.0f, 0.0f}, {1.0f, -2.0f}};
    // Each case spoils one of the two values and leaves the other good, so both are shown to be
    // checked. A wheel that stands still or turns backwards would never cover its fields.
    for (const auto& c : cases)
    {
        LogCapture log;
        auto wheel = MakeWheel(Wheel(0, c.speed, c.maxFieldSpeed));
        EXPECT_FALSE(wheel->IsConfigured()) << c.speed << " " << c.maxFieldSpeed;
        EXPECT_TRUE(log.Contains("'wheel'", cl_Logger::LEVEL_ERROR)) << c.speed << " " << c.maxFieldSpeed;
    }
}

TEST(MGFortune, RoundsBelowZeroAreRefused)
{
    // They would leave the wheel standing on its start field whatever the answer.
    for (const int rounds : {-1, INT_MIN})
    {
        LogCapture log;
        auto wheel = MakeWheel(Wheel(0, 1.0f, 2.0f, 4, 3, rounds));
        EXPECT_FALSE(wheel->IsConfigured()) << rounds;
        EXPECT_TRUE(log.Contains("'wheel'", cl_Logger::LEVEL_ERROR)) << rounds;
        EXPECT_TRUE(log.Contains("rounds", cl_Logger::LEVEL_ERROR)) << rounds;
    }
}

TEST(MGFortune, EveryLineOfAWrongWheelNamesItsMinigame)
{
    // A chapter may hold several wheels: the author must tell which one is wrong.
    const struct
    {
        const char* what;
        std::string xml;
        int level;
    } cases[] = {
        {"no wheelnode", "<minigame name='mg' type='wheeloffortune'/>", cl_Logger::LEVEL_ERROR},
        {"no colours", Wheel(0, 1.0f, 2.0f, 0, 3), cl_Logger::LEVEL_ERROR},
        {"no nodename",
         "<minigame name='mg'><wheelnode rounds='2'><colors>4</colors><repeatcolors>3</repeatcolors>"
         "</wheelnode></minigame>",
         cl_Logger::LEVEL_ERROR},
        {"no speed", Wheel(0, 0.0f, 2.0f), cl_Logger::LEVEL_ERROR},
        {"rounds below 0", Wheel(0, 1.0f, 2.0f, 4, 3, -1), cl_Logger::LEVEL_ERROR},
        {"a startfield off the wheel", Wheel(-1, 1.0f, 2.0f), cl_Logger::LEVEL_WARNING},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // The wheel is dropped at once; only what its loading logged counts.
        MakeWheel(c.xml);
        EXPECT_TRUE(log.Contains("'mg'", c.level));
    }
    auto wheel = MakeWheel(Wheel(0, 1.0f, 0.5f, 3, 2));
    // Set up after the wheel is loaded, so the warning can come only from the key. The wheel has
    // three colours and the key is the fourth.
    LogCapture log;
    wheel->KeyPressed(FORTUNE_KEY_1 + 3);
    EXPECT_TRUE(log.Contains("'mg'", cl_Logger::LEVEL_WARNING)) << "a key beyond the colours";
}

TEST(MGFortune, AnAnswerOffTheColoursIsLoggedAndWrappedOntoThem)
{
    SceneWorld world;
    world.scenes.CreateCurtain(&world.SceneManager(), world.ogreCamera);
    world.SceneManager().getRootSceneNode()->createChildSceneNode("wheel");
    MinigameEvents events{world.assets, {"gameDone"}};
    // Four colours: 0 is the last, 5 the first; one less than the smallest int overflowed.
    const struct
    {
        // Kept as text because it is pasted into the script as a number.
        const char* answer;
        int colour; // 0-based
        bool logged;
    } cases[] = {{"3", 2, false}, {"0", 3, true}, {"5", 0, true}, {"-2147483648", 3, true}};
    // The answer counts from 1, so the colour is the answer less one, wrapped onto the four: 0
    // becomes -1 and thus 3, and 5 becomes 4 and thus 0. The smallest int is a multiple of four,
    // so it ends on 3 as 0 does.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer);
        world.assets.log.Clear();
        // Set before the run, as the wheel takes its answer and spins right at the start. Lua
        // lists count from 1, so round 1 is the single entry.
        world.assets.script.ExecuteString(std::string("_globals = {gluecksrad = {answers = {") + c.answer +
                                          "}, round = 1}}");
        const cl_MGFortune& wheel = events.Run(MakeWheel(Wheel(0, 1.0f, 100.0f)));
        ASSERT_TRUE(wheel.IsSpinning());
        EXPECT_EQ(wheel.GetFieldsToGo(), 24 + c.colour) << "two rounds of twelve fields from field 0";
        EXPECT_EQ(world.assets.log.Contains("'mg'", cl_Logger::LEVEL_WARNING), c.logged);
        // Stopped while still turning, so that the next case starts a run of its own.
        events.minigames.StopMinigame();
    }
}

TEST(MGFortune, AKeyPressedWhileTheWheelTurnsStandsItOnTheKeysColour)
{
    SceneWorld world;
    world.scenes.CreateCurtain(&world.SceneManager(), world.ogreCamera);
    Ogre::SceneNode* node = world.SceneManager().getRootSceneNode()->createChildSceneNode("wheel");
    MinigameEvents events{world.assets, {"gameDone"}};
    world.assets.script.ExecuteString("_globals = {gluecksrad = {answers = {3}, round = 1}}");
    constexpr float DT = 1.0f / 60.0f;
    // Half a field an update at first: the key comes while the pointer is on a field of another colour
    // than the start field's 1.
    const struct
    {
        int colour; // 0-based, the key's
        int updates;
    } cases[] = {{0, 4}, {1, 6}, {2, 10}, {3, 14}};
    for (const auto& c : cases)
    {
        // ShownField counts the roll from the identity, and the case before left the node turned.
        node->resetOrientation();
        cl_MGFortune& wheel = events.Run(MakeWheel(Wheel(1, 4.0f, 0.5f)));
        // At half a field an update, four updates bring the pointer from 1.5 to 3.5 fields, so the
        // first key is pressed on field 3.
        for (int update = 0; update < c.updates; ++update)
            events.minigames.Update(DT);
        ASSERT_TRUE(wheel.IsSpinning());
        const int pressedOn = ShownField(wheel, *node);
        SCOPED_TRACE("colour " + std::to_string(c.colour) + " pressed on field " + std::to_string(pressedOn));
        // The list goes on growing over the cases, so the count before the key is kept. Exactly
        // one more shows that the spin cut short sends no gameDone of its own.
        const size_t heard = events.Heard().size();
        wheel.KeyPressed(FORTUNE_KEY_1 + c.colour);
        for (int update = 0; wheel.IsSpinning() && update < 100000; ++update)
            events.minigames.Update(DT);
        EXPECT_EQ(ShownField(wheel, *node) % 4, c.colour);
        EXPECT_EQ(events.Heard().size(), heard + 1) << "one gameDone, when the key's spin stands";
        events.minigames.StopMinigame();
    }
}

TEST(MGFortune, AWheelWhoseNodeWentWithItsSceneInTheSpinStandsOnTheAnswerOrSpinsOnWithoutIt)
{
    SceneWorld world;
    world.scenes.CreateCurtain(&world.SceneManager(), world.ogreCamera);
    MinigameEvents events{world.assets, {"gameDone"}};
    world.assets.script.ExecuteString("_globals = {gluecksrad = {answers = {3}, round = 1}}");
    constexpr float DT = 1.0f / 60.0f;
    const struct
    {
        const char* what;
        bool madeAnew; // the scene loaded again has the node, at its start orientation
    } cases[] = {{"the node made anew", true}, {"the node gone", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.assets.log.Clear();
        Ogre::SceneManager& ogre = world.SceneManager();
        // Made for each case, since each one destroys its node.
        ogre.getRootSceneNode()->createChildSceneNode("wheel");
        const cl_MGFortune& wheel = events.Run(MakeWheel(Wheel(1, 4.0f, 0.5f)));
        for (int update = 0; update < 10; ++update)
            events.minigames.Update(DT);
        ASSERT_TRUE(wheel.IsSpinning());
        // Taken away in the middle of the spin: from here on a pointer kept to the old node would
        // dangle.
        ogre.destroySceneNode("wheel");
        // The new node has the same name but none of the turn made so far, so its roll must still
        // come to show the whole way from the start field. Answer 3 is colour 2.
        Ogre::SceneNode* node = c.madeAnew ? ogre.getRootSceneNode()->createChildSceneNode("wheel") : nullptr;
        const size_t heard = events.Heard().size();
        for (int update = 0; wheel.IsSpinning() && update < 100000; ++update)
            events.minigames.Update(DT);
        // Losing the node ends neither the spin nor the run; the run lasts until it is stopped
        // below.
        EXPECT_TRUE(events.minigames.IsMinigameActive());
        EXPECT_EQ(events.Heard().size(), heard + 1) << "the spin ends with its gameDone";
        if (node)
        {
            EXPECT_EQ(ShownField(wheel, *node) % 4, 2) << "the answer's colour";
        }
        // The warning is for a node that cannot be found again; one made anew must be taken up
        // without a word.
        EXPECT_EQ(world.assets.log.Contains("went with its scene", cl_Logger::LEVEL_WARNING), !c.madeAnew);
        EXPECT_EQ(world.assets.log.Contains("'mg'", cl_Logger::LEVEL_WARNING), !c.madeAnew);
        events.minigames.StopMinigame();
        if (node)
            ogre.destroySceneNode(node);
    }
}

TEST(MGFortune, AKeyBeyondTheWheelsColoursIsLoggedAndTakenAroundThem)
{
    const struct
    {
        int colours;
        int key; // 0-based
        int colour;
        bool logged;
    } cases[] = {{3, 0, 0, false}, {3, 2, 2, false}, {3, 3, 0, true}, {2, 3, 1, true}, {1, 2, 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.colours) + " colours, key " + std::to_string(c.key + 1));
        auto wheel = MakeWheel(Wheel(0, 1.0f, 0.5f, c.colours, 2));
        LogCapture log;
        // A key starts the spin on a wheel that no manager has started, so no scene is needed
        // here.
        wheel->KeyPressed(FORTUNE_KEY_1 + c.key);
        EXPECT_EQ(log.Contains("'wheel'", cl_Logger::LEVEL_WARNING), c.logged);
        ASSERT_TRUE(wheel->IsSpinning());
        // Whole rounds are multiples of the colours and drop out of the remainder. Two colours
        // with two repeats make 4 fields: key 4 is 3 % 2 = colour 1, the count is 8 + 1 = 9, and 9
        // % 2 is 1 again.
        EXPECT_EQ(wheel->GetFieldsToGo() % c.colours, c.colour) << "from the start field 0";
    }

    auto refused = MakeWheel(Wheel(0, 1.0f, 0.5f, 0, 2));
    // This wheel has no colours, so taking the key around them would divide by zero; the refusal
    // has to be looked at first.
    refused->KeyPressed(FORTUNE_KEY_1 + 3);
    EXPECT_FALSE(refused->IsSpinning());
}

TEST(MGFortune, AnUnknownNodeIsLoggedAndEndsTheRunAndEscapeStopsIt)
{
    MinigameEvents events({"gameDone"});
    events.world.script.ExecuteString("_globals = {gluecksrad = {answers = {3}, round = 1}}");
    // No scene node was made here, so the wheel finds nothing to turn. The error comes at the
    // start, but the run is checked to be over only after the next update.
    events.Run(MakeWheel(Wheel(0, 1.0f, 2.0f)));
    EXPECT_TRUE(events.world.log.Contains("'wheel'", cl_Logger::LEVEL_ERROR));
    events.minigames.Update(0.05f);
    EXPECT_FALSE(events.minigames.IsMinigameActive());

    cl_MGFortune& wheel = events.Run(MakeWheel(Wheel(0, 1.0f, 2.0f)));
    // Escape, unlike the unknown node, needs no update: the run is over when the call returns.
    // Neither way out sends gameDone, which the empty list at the end shows for both runs.
    wheel.KeyPressed(cl_MGFortune::KEY_ESCAPE);
    EXPECT_FALSE(events.minigames.IsMinigameActive());
    EXPECT_TRUE(events.Heard().empty());
}
} // namespace
