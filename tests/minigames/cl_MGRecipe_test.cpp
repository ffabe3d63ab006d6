/*
 * Drives the recipe page through its whole life over overlays that need no window: XML is read,
 * Start evaluates the Lua condition of each box and builds the overlay, and End takes the overlay
 * away again. Most tests build their element with Recipe, some of them cut or swap a piece of its
 * text, hand it to Load and then look at the overlay elements, the check boxes or the captured
 * log. Overlay elements live in one global manager under fixed names, so a Start has to be matched
 * by an End before the next one. The last test follows the exit event into a state chart.
 */
#include "minigames/cl_MGRecipe.h"

#include "assets/cl_AssetLogic.h"
#include "statechart/StateChartTemplate.h"
#include "support/AssetWorld.h"
#include "support/HeadlessOverlays.h"

#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Start is given this name, the overlay is found under it, and the log lines about the recipe
// contain it. It repeats the name attribute written out in Recipe.
const char* const NAME = "minigames_minigame_-_rezept";

// The recipe of the scroll "scrolls_recipe": a square page, a tick a tenth of it, and one box per condition.
std::string Recipe(const std::vector<std::string>& conditions)
{
    // Several tests find pieces of this text by exact match and replace them. If the quoting,
    // order or spacing here changes, find returns npos and the replace or erase throws
    // std::out_of_range.
    std::string xml = "<minigame name='minigames_minigame_-_rezept' assetid='scrolls_recipe'>"
                      "<size width='0.8' height='0.8'/><bguv u1='0.75' v1='1'/>"
                      "<checkboxstyle><size width='0.08' height='0.08'/><uv u1='1' v1='0.5'/>"
                      "<checkedmaterial>recipe_tick</checkedmaterial></checkboxstyle>";
    // The condition goes into the XML unescaped, so it must not contain a bare less-than sign or
    // ampersand.
    for (const std::string& condition : conditions)
        xml += "<checkbox x='0.1' y='0.25'>" + condition + "</checkbox>";
    return xml + "</minigame>";
}

// The document dies when this returns, so the recipe can't rely on pointers into it afterwards. A
// failed ASSERT leaves only this helper, and the calling test runs on with the recipe as it was.
void Load(cl_MGRecipe& recipe, const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    ASSERT_NE(document.RootElement(), nullptr);
    recipe.LoadFromXml(document.RootElement());
}

bool HasElement(const std::string& name)
{
    return Ogre::OverlayManager::getSingleton().hasOverlayElement(name);
}

// A recipe page over headless overlays, with real Lua behind the conditions.
class RecipeTest : public testing::Test
{
protected:
    // Members are destroyed in reverse order, so the recipe goes first, while the overlays and the
    // script it worked with still exist.
    HeadlessOverlays m_overlays;
    AssetWorld m_world;
    cl_MGRecipe m_recipe;
};

TEST_F(RecipeTest, TicksTheBoxesWhoseConditionHoldsAndNamesTheTicksInOrder)
{
    // The scroll's logic has defined the global of its id, as every started logic does.
    m_world.script.ExecuteString("_globals = {key_taken = true} scrolls_recipe = 'scrolls_recipe'");
    struct Case
    {
        std::vector<std::string> conditions;
        std::vector<bool> ticked;
    };
    const Case cases[] = {
        {{}, {}},
        // The middle step is not done: the ticks are counted over the ticked boxes only.
        {{"_globals.key_taken == true", "_globals.door_open == true", "this == 'scrolls_recipe'"},
         {true, false, true}},
        {{"false", "false"}, {false, false}},
    };
    for (const Case& c : cases)
    {
        // One recipe object serves all cases, so each case also shows that the previous End and
        // the new Load left nothing behind.
        SCOPED_TRACE(testing::PrintToString(c.conditions));
        Load(m_recipe, Recipe(c.conditions));
        m_recipe.Start(NAME);
        ASSERT_NE(Ogre::OverlayManager::getSingleton().getByName(NAME), nullptr);
        EXPECT_TRUE(HasElement("_recipe_bg"));
        std::vector<bool> ticked;
        int marks = 0;
        // A box without a tick has no mark and uses up no number. In the second case boxes one and
        // three are ticked, and their marks are _recipe_cb0 and _recipe_cb1, not _recipe_cb2.
        for (const RecipeCheckBox& box : m_recipe.GetCheckBoxes())
        {
            ticked.push_back(box.ticked);
            EXPECT_EQ(box.mark != nullptr, box.ticked);
            if (box.mark)
            {
                EXPECT_EQ(box.mark->getName(), "_recipe_cb" + std::to_string(marks++));
            }
        }
        EXPECT_EQ(ticked, c.ticked);
        // After the loop marks is the number of ticks, which is also the first name that must be
        // free.
        EXPECT_FALSE(HasElement("_recipe_cb" + std::to_string(marks)));

        m_recipe.End();
        EXPECT_EQ(Ogre::OverlayManager::getSingleton().getByName(NAME), nullptr);
        EXPECT_FALSE(HasElement("_recipe_bg"));
        EXPECT_FALSE(HasElement("_recipe_cb0"));
    }
}

TEST_F(RecipeTest, PlacesThePageAtTheLeftCentredAndTheTicksOnThePage)
{
    Load(m_recipe, Recipe({"true"}));
    m_recipe.Start(NAME);
    Ogre::OverlayElement* page = Ogre::OverlayManager::getSingleton().getOverlayElement("_recipe_bg");
    // A square page on the 4:3 screen: its width shrinks by the aspect.
    EXPECT_FLOAT_EQ(page->getWidth(), 0.6f);
    EXPECT_FLOAT_EQ(page->getHeight(), 0.8f);
    // The left edge is a fixed margin, while the top follows from centring: (1 - 0.8) / 2 = 0.1.
    EXPECT_FLOAT_EQ(page->getLeft(), 0.05f);
    EXPECT_FLOAT_EQ(page->getTop(), 0.1f);
    Ogre::OverlayElement* tick = m_recipe.GetCheckBoxes().front().mark;
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->getParent(), page);
    // The box's x and y are fractions of the page: 0.1 * 0.6 = 0.06 and 0.25 * 0.8 = 0.2. The
    // tick's width shrinks by the aspect like the page's: 0.08 / (4/3) = 0.06.
    EXPECT_FLOAT_EQ(tick->getLeft(), 0.06f);
    EXPECT_FLOAT_EQ(tick->getTop(), 0.2f);
    EXPECT_FLOAT_EQ(tick->getWidth(), 0.06f);
    EXPECT_FLOAT_EQ(tick->getHeight(), 0.08f);
}

TEST_F(RecipeTest, APageWithoutASizeIsLogged)
{
    // Such a page shows nothing over the game, and its ticks have nothing to sit on.
    const struct
    {
        const char* what;
        const char* size;
        bool logged;
    } cases[] = {
        {"no size", "", true},
        {"no width", "<size height='0.8'/>", true},
        {"height 0", "<size width='0.8' height='0'/>", true},
        {"a size", "<size width='0.8' height='0.8'/>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_world.log.Clear();
        std::string xml = Recipe({"true"});
        // The match runs on into the next tag, so the replacement has to put the start of bguv
        // back.
        const std::string given = "<size width='0.8' height='0.8'/><bguv";
        xml.replace(xml.find(given), given.size(), std::string(c.size) + "<bguv");
        Load(m_recipe, xml);
        m_recipe.Start(NAME);
        EXPECT_EQ(m_world.log.Contains(NAME, cl_Logger::LEVEL_ERROR), c.logged);
        m_recipe.End();
    }
}

TEST_F(RecipeTest, ATickStyleWithoutASizeIsLogged)
{
    // Its ticks would be panels of no size: a step done shows no tick. One line tells it, once.
    const struct
    {
        const char* what;
        const char* size; // null: no checkboxstyle at all
        bool logged;
    } cases[] = {
        {"no checkboxstyle", nullptr, true},
        {"no size", "", true},
        {"no height", "<size width='0.08'/>", true},
        {"width 0", "<size width='0' height='0.08'/>", true},
        {"height below 0", "<size width='0.08' height='-0.08'/>", true},
        {"a size", "<size width='0.08' height='0.08'/>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_world.log.Clear();
        std::string xml = Recipe({"true"});
        if (c.size)
        {
            const std::string given = "<size width='0.08' height='0.08'/><uv";
            xml.replace(xml.find(given), given.size(), std::string(c.size) + "<uv");
        }
        else
        {
            const std::string end = "</checkboxstyle>";
            const size_t from = xml.find("<checkboxstyle>");
            // The count reaches from the opening tag to just past the closing one, so the whole
            // style goes.
            xml.erase(from, xml.find(end) + end.size() - from);
        }
        Load(m_recipe, xml);
        m_recipe.Start(NAME);
        EXPECT_EQ(m_world.log.Contains(NAME, cl_Logger::LEVEL_WARNING), c.logged);
        // Counting every warning, not only those with the recipe's name, catches a second line
        // about the same style.
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), c.logged ? 1u : 0u);
        m_recipe.End();
    }
}

TEST_F(RecipeTest, APageOrTickShowingOneLineOfItsPictureIsLogged)
{
    // Without a stretch of its texture the page or tick is one line of texels drawn across it.
    const struct
    {
        const char* what;
        const char* given;
        const char* changed;
        // The test below uses the level as a truth value too, which needs the error and warning
        // levels to be other than 0.
        int level; // 0: nothing logged
        const char* named;
    } cases[] = {
        {"a page without bguv", "<bguv u1='0.75' v1='1'/>", "", cl_Logger::LEVEL_ERROR, "bguv"},
        {"a page of v1 0", "<bguv u1='0.75' v1='1'/>", "<bguv u1='0.75' v1='0'/>", cl_Logger::LEVEL_ERROR,
         "bguv"},
        {"a tick without uv", "<uv u1='1' v1='0.5'/>", "", cl_Logger::LEVEL_WARNING, "checkboxstyle uv"},
        {"a tick of u1 0", "<uv u1='1' v1='0.5'/>", "<uv u1='0' v1='0.5'/>", cl_Logger::LEVEL_WARNING,
         "checkboxstyle uv"},
        {"both with a stretch", "<uv u1='1' v1='0.5'/>", "<uv u1='0.5' v1='0.5'/>", 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_world.log.Clear();
        std::string xml = Recipe({"true"});
        xml.replace(xml.find(c.given), std::string(c.given).size(), c.changed);
        Load(m_recipe, xml);
        m_recipe.Start(NAME);
        // The fixture's materials are missing too: only the lines about this recipe count.
        std::vector<LogCapture::Line> aboutIt;
        for (const LogCapture::Line& line : m_world.log.Lines())
            if (line.text.find(NAME) != std::string::npos)
                aboutIt.push_back(line);
        EXPECT_EQ(aboutIt.size(), c.level ? 1u : 0u);
        // The EXPECT above doesn't stop the test, so an empty list must be kept away from front().
        if (c.level && !aboutIt.empty())
        {
            EXPECT_EQ(aboutIt.front().level, c.level);
            EXPECT_NE(aboutIt.front().text.find(c.named), std::string::npos) << aboutIt.front().text;
        }
        m_recipe.End();
    }
}

TEST_F(RecipeTest, ReadingTheElementAgainReplacesTheBoxes)
{
    Load(m_recipe, Recipe({"true", "false"}));
    // Had the second reading added to the first, there would be three boxes. Had it kept the old
    // first box, the condition would read "true".
    Load(m_recipe, Recipe({"false"}));
    ASSERT_EQ(m_recipe.GetCheckBoxes().size(), 1u);
    EXPECT_EQ(m_recipe.GetCheckBoxes().front().condition, "false");
}

TEST_F(RecipeTest, EndWithoutStartAndTwiceTouchesNothing)
{
    // Nothing has been loaded or started yet, so there is no overlay to take down.
    m_recipe.End();
    Load(m_recipe, Recipe({"true"}));
    m_recipe.Start(NAME);
    m_recipe.End();
    m_recipe.End();
    EXPECT_FALSE(HasElement("_recipe_cb0"));
}

TEST_F(RecipeTest, HidesAndShowsThePageWithTheGame)
{
    Load(m_recipe, Recipe({}));
    // Hiding before the start meets no overlay, and must neither fail nor prevent the later start.
    m_recipe.Hide();
    m_recipe.Start(NAME);
    const Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName(NAME);
    ASSERT_NE(overlay, nullptr);
    m_recipe.Hide();
    EXPECT_FALSE(overlay->isVisible());
    m_recipe.Show();
    EXPECT_TRUE(overlay->isVisible());
}

TEST_F(RecipeTest, AnyButtonFiresExitToTheLogicThatOpenedThePage)
{
    // Each "exit" turns the scroll's chart over to the other state.
    cl_AssetLogic logic(StateChartTemplate::LoadFromText(R"(<scxml initialstate="open">
  <state id="open"><transition event="exit" target="closed"/></state>
  <state id="closed"><transition event="exit" target="open"/></state>
</scxml>)",
                                                         "scrolls_recipe"),
                        "scrolls_recipe");
    logic.Start();
    Load(m_recipe, Recipe({}));
    m_recipe.SetStartingLogic(&logic);
    m_recipe.Start(NAME);
    m_recipe.MousePressed(0.5f, 0.5f, 0);
    m_recipe.MouseMoved(0.5f, 0.5f);
    // Pressing and moving fire nothing; the exit belongs to the release. As each exit flips the
    // state, two exits from one release would show as "open" again at the next check.
    EXPECT_TRUE(logic.IsInState("open"));
    m_recipe.MouseReleased(0.5f, 0.5f, 0);
    EXPECT_TRUE(logic.IsInState("closed"));
    // Another button at a corner of the screen, well off the page, counts just the same.
    m_recipe.MouseReleased(0.99f, 0.01f, 1);
    EXPECT_TRUE(logic.IsInState("open"));
    m_recipe.End();
    // The logic is a local of this test and dies before the fixture's recipe, which must not keep
    // a pointer to it.
    m_recipe.SetStartingLogic(nullptr);
}
} // namespace
