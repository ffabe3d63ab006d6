/*
 * Checks a credits roll: pictures that fade from one to the next, text that scrolls once through,
 * music that fades at the end, and the word sent to the chart. Most tests load the roll from XML,
 * rewind it and step its clock without building overlays; those about panels, materials or the
 * manager first set up a headless OGRE with named textures. The roll's clock and the sound
 * system's frames are advanced separately, so a music fade needs its own waiting after the roll
 * has ended. Broken input must be logged and must not leave a chart waiting.
 */
#include "minigames/cl_Credits.h"

#include "assets/cl_AssetLogic.h"
#include "minigames/cl_MinigameManager.h"
#include "sound/cl_SoundMixer.h"
#include "sound/cl_SoundPool.h"
#include "statechart/StateChartTemplate.h"
#include "support/AssetWorld.h"
#include "support/HeadlessOverlays.h"
#include "support/MinigameClock.h"
#include "support/RestartingChart.h"

#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>
#include <Overlay/OgreOverlayElement.h>
#include <Overlay/OgreOverlayManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace
{
// Runs the roll's clock without a screen, over a sound system without a device and a chart that goes to
// the state named after the word the roll fires.
class CreditsTest : public testing::Test
{
protected:
    // Makes Rewind callable from the tests, so that the clock, the fades and the music can run
    // without Start and the overlays it needs.
    class Probe : public cl_Credits
    {
    public:
        using cl_Credits::Rewind;
    };

    // The sounds are loaded before a roll asks for them by id, and the chart is started so that it
    // already sits in "rolling" when an event arrives.
    CreditsTest()
    {
        TiXmlDocument sounds;
        sounds.Parse("<sounds><sound id='menu' src='menu.wav'/><sound id='roll' src='roll.wav'/></sounds>");
        m_world.sound.GetSoundPool().Load(*sounds.RootElement());
        m_logic.Start();
        m_credits.SetStartingLogic(&m_logic);
    }

    void Load(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        m_credits.LoadFromXml(document.RootElement());
    }
    // Runs the clock on by that long in steps of at most 0.1 s; false once ended.
    bool Run(float seconds) { return RunMinigameTo(m_credits, m_clock, m_clock + seconds, 0.1f); }
    // The sound system's frames of 1/16 s for that long.
    void RunSound(float seconds)
    {
        // A step of 1/16 s is exact in binary, so the sum does not drift, but the wait is rounded
        // up to whole frames: 3.1 s becomes 50 frames, or 3.125 s.
        for (float waited = 0.0f; waited < seconds; waited += 0.0625f)
            m_world.sound.Update(0.0625f);
    }
    cl_SoundMixer& Mixer() { return m_world.sound.GetMixer(); }

    // Declared first, so the sound system and the log exist before the chart and the roll are made
    // and are destroyed after them.
    AssetWorld m_world;
    cl_AssetLogic m_logic{StateChartTemplate::LoadFromText(R"(<scxml initialstate="rolling">
  <state id="rolling">
    <transition event="done" target="done"/>
    <transition event="cancel" target="cancel"/>
  </state>
  <state id="done"/>
  <state id="cancel"/>
</scxml>)",
                                                           "credits_chart"),
                          "credits_asset"};
    Probe m_credits;
    // Runs on across successive calls of Run, which take a length and not a point in time: 1.25 s
    // followed by 0.35 s stops at 1.6 s.
    float m_clock = 0.0f;
};

// The first picture stands for 1 s and fades over 0.5 s, the second changes without a fade, and
// the third would last longer than the 4 s of text, so the text is what ends the roll.
const char* const ROLL = "<minigame name='credits' type='credits' duration='4'><music>roll</music>"
                         "<credits width='300' height='1200' offset='0.5'>credits_text.png</credits>"
                         "<image time='1' fadetime='0.5' width='16' height='9'>one.png</image>"
                         "<image time='1' fadetime='0' width='4' height='3'>two.png</image>"
                         "<image time='5' fadetime='0' width='4' height='3'>three.png</image>"
                         "</minigame>";

TEST(CreditsLayout, PicturesAreFittedWholeAndCentred)
{
    struct Case
    {
        float width, height; // of the picture
        float vw, vh;
        Ogre::Vector2 size;
        Ogre::Vector2 position;
    };
    // The tighter side sets the scale and the rest is split evenly. On 800 x 600 a 16:9 picture is
    // 800 wide and 800 * 9 / 16 = 450 high, leaving 75 above; on 1280 x 720 a 4:3 picture is 720
    // high and 960 wide, leaving 160 at the left.
    const Case cases[] = {
        {16.0f, 9.0f, 800.0f, 600.0f, {800.0f, 450.0f}, {0.0f, 75.0f}},
        {4.0f, 3.0f, 1280.0f, 720.0f, {960.0f, 720.0f}, {160.0f, 0.0f}},
        {4.0f, 3.0f, 800.0f, 600.0f, {800.0f, 600.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        CreditsImage image;
        image.width = c.width;
        image.height = c.height;
        const Ogre::Vector2 size = cl_Credits::ImageSize(image, c.vw, c.vh);
        const Ogre::Vector2 position = cl_Credits::ImagePosition(image, c.vw, c.vh);
        EXPECT_NEAR(size.x, c.size.x, 1e-3f) << c.width << ":" << c.height << " on " << c.vw;
        EXPECT_NEAR(size.y, c.size.y, 1e-3f) << c.width << ":" << c.height << " on " << c.vw;
        EXPECT_NEAR(position.x, c.position.x, 1e-3f) << c.width << ":" << c.height << " on " << c.vw;
        EXPECT_NEAR(position.y, c.position.y, 1e-3f) << c.width << ":" << c.height << " on " << c.vw;
    }
}

TEST_F(CreditsTest, PicturesFadeIntoTheNextOnesAndTheTextEndsTheRollWithDone)
{
    Load(ROLL);
    Load(ROLL);
    ASSERT_EQ(m_credits.GetImages().size(), 3u); // read again: replaced, not added
    ASSERT_TRUE(m_credits.Rewind("credits"));
    EXPECT_TRUE(m_credits.IsMusicStarted());
    EXPECT_EQ(Mixer().GetCurrentMusicName(), "roll");

    EXPECT_TRUE(Run(1.25f));
    EXPECT_EQ(m_credits.GetCurrentIndex(), 0);
    // At 1.25 s the fade that began at 1 s is half done: 0.25 / 0.5 = 0.5.
    EXPECT_NEAR(m_credits.GetImageAlpha(), 0.5f, 1e-3f);
    EXPECT_TRUE(Run(0.35f));
    // 1.6 s is past the end of the fade at 1.5 s, so the next picture has become the current one
    // and is fully opaque again.
    EXPECT_EQ(m_credits.GetCurrentIndex(), 1);
    EXPECT_FLOAT_EQ(m_credits.GetImageAlpha(), 1.0f);
    // A fade time of 0: replaced the moment its time has passed.
    EXPECT_TRUE(Run(1.0f));
    EXPECT_EQ(m_credits.GetCurrentIndex(), 2);
    EXPECT_FLOAT_EQ(m_credits.GetImageAlpha(), 1.0f);
    // The scroll starts at the offset of 0.5 and gains one texture height in 4 s, so 2.6 s give
    // about 1.15. The tolerance allows for the steps of up to 0.1 s.
    EXPECT_NEAR(m_credits.GetScroll(), 0.5f + 2.6f / 4.0f, 0.06f);
    EXPECT_TRUE(m_logic.IsInState("rolling"));

    // One texture height in 4 s; then the music fades and "done" goes to the chart.
    EXPECT_TRUE(Run(1.3f));
    // The clock goes from 3.9 s to 4.2 s and so passes the 4 s of the text. "done" is sent at that
    // point, not after the music has faded, which is why "roll" is still the current music just
    // below.
    EXPECT_FALSE(Run(0.3f));
    EXPECT_TRUE(m_logic.IsInState("done"));
    EXPECT_EQ(Mixer().GetCurrentMusicName(), "roll");
    RunSound(3.1f);
    EXPECT_EQ(Mixer().GetCurrentMusicName(), "");
}

TEST_F(CreditsTest, TheMusicWaitsForTheMusicPlayingToEnd)
{
    Load(ROLL);
    Mixer().PlayMusic("menu", 0.0f, true, false);
    ASSERT_TRUE(m_credits.Rewind("credits"));
    // Rewind succeeds although its music has not begun. The roll tries again while it runs, so one
    // further step after the other piece has stopped is enough to start it.
    EXPECT_FALSE(m_credits.IsMusicStarted());
    EXPECT_TRUE(Run(0.2f));
    EXPECT_EQ(Mixer().GetCurrentMusicName(), "menu");

    Mixer().PlayMusic("", 0.0f, true, false);
    EXPECT_TRUE(Run(0.1f));
    EXPECT_TRUE(m_credits.IsMusicStarted());
    EXPECT_EQ(Mixer().GetCurrentMusicName(), "roll");
}

TEST_F(CreditsTest, EscapeFadesTheMusicAndCancelsWhileTheRollGoesOn)
{
    Load(ROLL);
    ASSERT_TRUE(m_credits.Rewind("credits"));
    // Another key must leave the chart alone; key code 1 is the escape key and sends "cancel" at
    // once, ahead of the end of the fade.
    m_credits.KeyPressed(2);
    EXPECT_TRUE(m_logic.IsInState("rolling"));
    m_credits.KeyPressed(1);
    EXPECT_TRUE(m_logic.IsInState("cancel"));
    // Rounded up to whole frames this is 2.9375 s, just short of the 3 s fade; the next wait adds
    // 0.25 s and passes it.
    RunSound(2.9f);
    EXPECT_EQ(Mixer().GetCurrentMusicName(), "roll"); // fading out over 3 s
    RunSound(0.2f);
    EXPECT_EQ(Mixer().GetCurrentMusicName(), "");
    // The key does not end the roll by itself. It keeps running until someone ends it, which is
    // left to whoever receives "cancel".
    EXPECT_TRUE(Run(0.5f));
}

// Overlays without a screen and ROLL's pictures as pixel-less textures that OGRE knows already; the
// materials go into the game's group.
class RollScreen
{
public:
    RollScreen()
    {
        // The overlay member is constructed before this body runs, so the OGRE singletons already
        // exist here. A picture name outside the list below counts as one that cannot be found,
        // which a later test relies on.
        Ogre::ResourceGroupManager::getSingleton().createResourceGroup("GAMEDATA");
        for (const char* texture : {"credits_text.png", "one.png", "two.png", "three.png"})
            Ogre::TextureManager::getSingleton().create(texture, Ogre::RGN_DEFAULT);
    }

private:
    HeadlessOverlays m_ogre;
};

TEST_F(CreditsTest, ASecondRollMakesItsPanelsAndMaterialsAfresh)
{
    RollScreen screen;
    Load(ROLL);
    for (int roll = 1; roll <= 2; ++roll)
    {
        // OGRE refuses a second overlay element or material of the same name, so the second start
        // works without errors only if End has removed what the first one made.
        m_credits.Start("credits");
        EXPECT_TRUE(Run(0.2f)) << "roll " << roll;
        m_credits.End();
    }
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(CreditsTest, BeforeTheViewportHasASizeTheRollIsLaidOutOnAnEightHundredBySixHundredScreen)
{
    // A window not sized yet, or none at all, gives a viewport of 0 x 0: the pictures and the text would get
    // no number for their size and show nowhere.
    RollScreen screen;
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // The test depends on this viewport: with a real size the expected numbers below would not
    // come from the fallback of 800 x 600.
    ASSERT_EQ(overlays.getViewportWidth() * overlays.getViewportHeight(), 0);
    Load(ROLL);
    m_credits.Start("credits");
    // The first picture is 16:9, fitted whole across the width.
    const Ogre::OverlayElement* picture = overlays.getOverlayElement("credits_background");
    EXPECT_FLOAT_EQ(picture->getWidth(), 800.0f);
    EXPECT_FLOAT_EQ(picture->getHeight(), 450.0f);
    EXPECT_FLOAT_EQ(picture->getTop(), 75.0f);
    const Ogre::OverlayElement* text = overlays.getOverlayElement("credits_text");
    // The text panel is as high as the screen and keeps the 300 width of its picture, so it is
    // centred at (800 - 300) / 2 = 250.
    EXPECT_FLOAT_EQ(text->getHeight(), 600.0f);
    EXPECT_FLOAT_EQ(text->getLeft(), 250.0f);
    // The roll is a member of the fixture and outlives the local screen, so its panels have to go
    // while OGRE is still there.
    m_credits.End();
}

TEST_F(CreditsTest, ARollTheChartStartsOnDoneGoesOnToItsOwnDone)
{
    RollScreen screen;
    cl_MinigameManager minigames;
    RestartingChart chart{m_world, minigames, "credits"};
    cl_AssetLogic& logic = chart.Logic();
    auto credits = std::make_unique<cl_Credits>();
    TiXmlDocument document;
    document.Parse(ROLL);
    credits->LoadFromXml(document.RootElement());
    // The manager takes ownership, so the local pointer is empty from here on and the roll is
    // reached through the manager.
    minigames.ReplaceMinigame("credits", std::move(credits));
    minigames.StartMinigame("credits", &logic);

    // The text goes through in 4 s.
    for (int frame = 0; frame < 45; ++frame)
        minigames.Update(0.1f);
    ASSERT_TRUE(logic.IsInState("again"));
    EXPECT_TRUE(minigames.IsMinigameActive()) << "the roll started on done";
    // After 9 s in total the second roll, begun a little after 4 s, is through as well. The chart
    // now leaves it ended, so the manager has to become inactive.
    for (int frame = 0; frame < 45; ++frame)
        minigames.Update(0.1f);
    EXPECT_TRUE(logic.IsInState("over"));
    EXPECT_FALSE(minigames.IsMinigameActive());
}

TEST_F(CreditsTest, FewerThanTwoPicturesAreRefused)
{
    Load("<minigame "
         "duration='2'><music>roll</music><credits>c.png</credits><image>one.png</image></minigame>");
    // A fade needs a next picture, so a single one is refused here when the roll is rewound, even
    // though its XML was read.
    EXPECT_FALSE(m_credits.Rewind("credits"));
    EXPECT_TRUE(m_world.log.Contains("'credits'", cl_Logger::LEVEL_ERROR));
}

TEST_F(CreditsTest, ARollThatCannotShowEndsAtItsFirstFrameWithDone)
{
    // The chart waiting for the roll's word (to bring the room's music back, to go on with the game) would
    // wait for good.
    const struct
    {
        const char* name;
        const char* images;
    } cases[] = {
        {"one picture", "<image time='1' width='4' height='3'>one.png</image>"},
        {"a picture that is nowhere", "<image time='1' width='4' height='3'>one.png</image>"
                                      "<image time='1' width='4' height='3'>missing.png</image>"},
    };
    RollScreen screen;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own manager and chart, because the chart stays in "done" once it is
        // there and would make the next case pass without an event.
        cl_MinigameManager minigames;
        cl_AssetLogic logic{StateChartTemplate::LoadFromText(R"(<scxml initialstate="rolling">
  <state id="rolling"><transition event="done" target="done"/></state>
  <state id="done"/>
</scxml>)",
                                                             "refused_chart"),
                            "refused_asset"};
        logic.Start();
        auto credits = std::make_unique<cl_Credits>();
        TiXmlDocument document;
        document.Parse(
            (std::string("<minigame name='credits' type='credits' duration='4'><music>roll</music>"
                         "<credits width='300' height='1200' offset='0.5'>credits_text.png</credits>") +
             c.images + "</minigame>")
                .c_str());
        credits->LoadFromXml(document.RootElement());
        minigames.ReplaceMinigame("credits", std::move(credits));
        minigames.StartMinigame("credits", &logic);
        // A single frame has to do both: end the refused roll and send "done". The chart thus
        // hears the same word as after a complete roll and can go on.
        minigames.Update(0.1f);
        EXPECT_FALSE(minigames.IsMinigameActive());
        EXPECT_TRUE(logic.IsInState("done"));
    }
}

TEST_F(CreditsTest, ADurationThatIsNoNumberAboveZeroIsLogged)
{
    // Without one the text never scrolls through, and "done" never comes.
    for (const char* duration : {"", " duration='0'", " duration='-4'", " duration='slow'"})
    {
        // Cleared for each value, so that an error from the previous one cannot satisfy the
        // checks.
        m_world.log.Clear();
        // Two pictures are given so that the duration is the one thing wrong. The error has to
        // appear on loading, before the roll is started.
        Load(std::string("<minigame name='credits'") + duration +
             "><music>roll</music><credits>c.png</credits><image>one.png</image><image>two.png</image>"
             "</minigame>");
        EXPECT_TRUE(m_world.log.Contains("'credits'", cl_Logger::LEVEL_ERROR)) << duration;
        EXPECT_TRUE(m_world.log.Contains("duration", cl_Logger::LEVEL_ERROR)) << duration;
    }
    m_world.log.Clear();
    // The counterpart: a roll with a proper duration must load without a single error, so the
    // check does not complain about good input.
    Load(ROLL);
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(CreditsTest, APictureWhoseProportionsAreNotAboveZeroIsLoggedAndStillFitsTheScreen)
{
    // Their ratio would be no number or infinite, and the picture would not show.
    for (const char* proportions : {"width='0'", "height='0'", "width='0' height='0'", "height='-3'"})
    {
        m_world.log.Clear();
        Load(std::string("<minigame name='credits' duration='2'><music>roll</music><credits>c.png</credits>"
                         "<image>one.png</image><image ") +
             proportions + ">two.png</image></minigame>");
        EXPECT_TRUE(m_world.log.Contains("'credits'", cl_Logger::LEVEL_ERROR)) << proportions;
        EXPECT_TRUE(m_world.log.Contains("two.png", cl_Logger::LEVEL_ERROR)) << proportions;
        ASSERT_EQ(m_credits.GetImages().size(), 2u);
        // Index 1 is the picture with the bad proportions, as document order is kept. It stays in
        // the list with usable proportions, so its fitted size must be above zero and no larger
        // than the screen on either side.
        const Ogre::Vector2 size = cl_Credits::ImageSize(m_credits.GetImages()[1], 800.0f, 600.0f);
        EXPECT_GT(size.x, 0.0f) << proportions;
        EXPECT_GT(size.y, 0.0f) << proportions;
        EXPECT_LE(size.x, 800.0f) << proportions;
        EXPECT_LE(size.y, 600.0f) << proportions;
    }
}
} // namespace
