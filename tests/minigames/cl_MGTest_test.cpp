/*
 * Checks the parts of the test viewer that work without a window: the row of page numbers, the
 * counting of resources by group, the ambient steps, the numpad keys and the reading of its XML
 * element. Most are static functions fed from tables of cases; only the counting needs Ogre
 * running, and only the reading needs a viewer object.
 */
#include "minigames/cl_MGTest.h"

#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"

#include <OISKeyboard.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{
// The five page numbers as the page row shows them: the number, or 0 for a hidden button.
std::vector<int> PageRow(uint32_t count, uint16_t page)
{
    const uint16_t pages = cl_MGTest::PageCount(count);
    // Pages are counted from 0 but shown from 1. Numbers past the last page become 0, so 25 items
    // on pages of ten give 1, 2, 3 and two hidden buttons.
    const int first = cl_MGTest::FirstPageNumber(page, pages);
    std::vector<int> row;
    for (int number = first; number < first + 5; ++number)
        row.push_back(number <= pages ? number : 0);
    return row;
}

TEST(TestViewer, ShowsFivePageNumbersLedByThePageUntilTheLastFive)
{
    struct Case
    {
        uint32_t count;
        uint16_t page;
        std::vector<int> row;
    };
    // With 60 items there are six pages, so page 1 leads with 2 and page 5 still shows 2 to 6.
    // With 120 items page 8 would lead with 9, but the last five begin at 8.
    const Case cases[] = {
        {0, 0, {0, 0, 0, 0, 0}},      {25, 0, {1, 2, 3, 0, 0}},     {25, 2, {1, 2, 3, 0, 0}},
        {50, 3, {1, 2, 3, 4, 5}},     {60, 0, {1, 2, 3, 4, 5}},     {60, 1, {2, 3, 4, 5, 6}},
        {60, 5, {2, 3, 4, 5, 6}},     {61, 1, {2, 3, 4, 5, 6}},     {120, 3, {4, 5, 6, 7, 8}},
        {120, 7, {8, 9, 10, 11, 12}}, {120, 8, {8, 9, 10, 11, 12}}, {120, 11, {8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " items, page " << c.page);
        EXPECT_EQ(PageRow(c.count, c.page), c.row);
    }
}

TEST(TestViewer, CountsTheResourcesOfTheChosenGroup)
{
    HeadlessOgre ogre;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup("Chapter");
    groups.createResourceGroup("Menu");
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // Ogre may hold materials of its own, so the totals for ALL and for the empty caption are
    // measured against this count. Group names are matched by case: chapter finds none of
    // Chapter's three.
    const uint32_t before = cl_MGTest::CountResources(materials, cl_MGTest::ALL);
    for (const char* name : {"wall", "floor", "roof"})
        materials.create(name, "Chapter");
    materials.create("button", "Menu");
    struct Case
    {
        std::string caption;
        uint32_t count;
    };
    const Case cases[] = {{"Chapter", 3}, {"Menu", 1}, {"chapter", 0}, {"ALL", before + 4}, {"", before + 4}};
    for (const Case& c : cases)
        EXPECT_EQ(cl_MGTest::CountResources(materials, c.caption), c.count) << c.caption;
    groups.destroyResourceGroup("Chapter");
    groups.destroyResourceGroup("Menu");
}

TEST(TestViewer, StepsTheAmbientGreyWithinBlackAndWhite)
{
    Ogre::ColourValue ambient = Ogre::ColourValue::Black;
    EXPECT_FALSE(cl_MGTest::StepAmbient(ambient, false));
    EXPECT_EQ(ambient, Ogre::ColourValue::Black);
    // Ten steps lead from black to white and ten back. A step beyond either end returns false and
    // leaves the colour as it was. The ends are compared loosely because added tenths are not
    // exact in floating point.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(cl_MGTest::StepAmbient(ambient, true)) << i;
    EXPECT_NEAR(ambient.r, 1.0f, 1e-5f);
    EXPECT_NEAR(ambient.b, 1.0f, 1e-5f);
    EXPECT_EQ(ambient.a, 1.0f);
    const Ogre::ColourValue white = ambient;
    EXPECT_FALSE(cl_MGTest::StepAmbient(ambient, true));
    EXPECT_EQ(ambient, white);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(cl_MGTest::StepAmbient(ambient, false)) << i;
    EXPECT_NEAR(ambient.g, 0.0f, 1e-5f);
    EXPECT_FALSE(cl_MGTest::StepAmbient(ambient, false));
}

TEST(TestViewer, ChoosesObjectsByTheNumpadOnly)
{
    struct Case
    {
        int key;
        int object;
    };
    // OIS does not number the numpad keys in the order of their digits, so keys from several of
    // its rows are tried. The digits above the letters and the arrow key must give -1.
    const Case cases[] = {{OIS::KC_NUMPAD0, 0}, {OIS::KC_NUMPAD1, 1}, {OIS::KC_NUMPAD3, 3},
                          {OIS::KC_NUMPAD7, 7}, {OIS::KC_NUMPAD9, 9}, {OIS::KC_0, -1},
                          {OIS::KC_3, -1},      {OIS::KC_DOWN, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(cl_MGTest::NumpadObject(c.key), c.object) << c.key;
}

TEST(TestViewer, ReadingTheElementAgainAppendsItsObjectsAndNamesAnObjectWithoutFile)
{
    LogCapture log;
    cl_MGTest viewer;
    TiXmlDocument document;
    document.Parse("<minigame name='minigames_test'><object objfile='barrel.mesh'/><object/>"
                   "<object objfile='lamp.mesh'/></minigame>");
    viewer.LoadFromXml(document.RootElement());
    // Reading twice doubles the list, duplicates included; the object without a file is left out
    // each time and only logged.
    viewer.LoadFromXml(document.RootElement());
    EXPECT_EQ(viewer.GetObjectFiles(),
              (std::vector<std::string>{"barrel.mesh", "lamp.mesh", "barrel.mesh", "lamp.mesh"}));
    EXPECT_TRUE(log.Contains("'minigames_test' names no objfile", cl_Logger::LEVEL_WARNING));
}
} // namespace
