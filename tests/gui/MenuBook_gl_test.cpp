#include "gui/MenuBook.h"

#include "common/cl_ControllerManager.h"
#include "common/cl_LuaScriptSystem.h"
#include "common/cl_ValueSourceManager.h"
#include "gui/cl_MainMenu.h"
#include "support/LogCapture.h"
#include "support/ManualGameTime.h"
#include "support/OverlayWindow.h"
#include "support/TexturePixels.h"

#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace
{
const int BOOK_WIDTH = 400;
const int BOOK_HEIGHT = 300;
const int PAGE_SIZE = 1024;

// The box of what is drawn on the page at the stack position, in pixels of its texture from the top left;
// a page with nothing drawn has an empty box (its left beyond its right).
struct DrawnBox
{
    int left = PAGE_SIZE;
    int top = PAGE_SIZE;
    int right = -1;
    int bottom = -1;
};

DrawnBox DrawnOnPage(int position)
{
    const std::vector<uint8_t> pixels = TexturePixels(*Ogre::TextureManager::getSingleton().getByName(
        "_MainMenuPageTexture" + std::to_string(position), "INTERFACEDATA"));
    DrawnBox box;
    for (int y = 0; y < PAGE_SIZE; ++y)
        for (int x = 0; x < PAGE_SIZE; ++x)
            if (pixels[static_cast<size_t>((y * PAGE_SIZE + x) * 4) + 3] > 0)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
    return box;
}

// The main menu's book on the demo's page meshes and pictures, in a window of its own, with the
// singletons the book's lights and backdrop reach.
class Book : public testing::Test
{
protected:
    void SetUp() override
    {
        // As in the program, the window has drawn a frame before the menu draws its first page: a page
        // drawn before OGRE's first frame does not outlive that frame.
        m_window.Render();
        m_menu = std::make_unique<cl_MainMenu>();
        m_sceneManager = Ogre::Root::getSingleton().createSceneManager();
        m_menu->CreatePageTextures(m_sceneManager);
        m_window.Window().getViewport(0)->setCamera(m_menu->GetBook().GetCamera());
    }
    void TearDown() override
    {
        m_menu.reset();
        Ogre::Root::getSingleton().destroySceneManager(m_sceneManager);
    }

    // Reads the menu's data and opens the book at the page, its flip played to the end.
    void Open(const std::string& xml, const std::string& page)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        m_menu->ParseElement(document.RootElement(), "INTERFACEDATA", false);
        m_menu->CreateScene(page);
        Frame(2.0f);
    }

    // The menu's frame: its update, then the window is drawn.
    void Frame(float seconds)
    {
        m_menu->Update(seconds);
        m_window.Render();
    }

    // Where the point (u, v) of the right-hand page of the first spread lies in the window (0 to 1).
    Ogre::Vector2 OnRightPage(float u, float v) const
    {
        const Ogre::Vector3 world = m_sceneManager->getSceneNode("_page3")->_getDerivedPosition() +
                                    Ogre::Vector3(u * 56.0f, 31.0f - v * 62.0f, 0.3f);
        const Ogre::Camera& camera = *m_menu->GetBook().GetCamera();
        const Ogre::Vector3 clip = camera.getProjectionMatrix() * (camera.getViewMatrix() * world);
        return Ogre::Vector2((clip.x + 1.0f) * 0.5f, (1.0f - clip.y) * 0.5f);
    }

    // Whether the entry is highlighted after the pointer went to the page's point.
    bool HighlightsAt(size_t entry, float u, float v)
    {
        const Ogre::Vector2 point = OnRightPage(u, v);
        m_menu->OnMouseMoved(point.x, point.y, 0.0f);
        return m_menu->FindPage("MainPage")->at(entry).highlighted;
    }

    OverlayWindow m_window{BOOK_WIDTH, BOOK_HEIGHT};
    LogCapture m_log;
    cl_LuaScriptSystem m_script;
    ManualGameTime m_gameTime{m_script};
    cl_ValueSourceManager m_valueSources{m_script, m_gameTime};
    cl_ControllerManager m_controllers;
    Ogre::SceneManager* m_sceneManager = nullptr;
    std::unique_ptr<cl_MainMenu> m_menu;
};

TEST_F(Book, TheClosedBookShowsItsCoverAndOpensWithTheFirstPage)
{
    Open("<mainmenu/>", "");
    EXPECT_EQ(m_menu->GetBook().GetZoom(), MenuBook::CLOSED_ZOOM);
    for (const char* entity : {"_page1", "_page2", "_page3", "_page4", "_page5"})
        EXPECT_TRUE(m_sceneManager->hasEntity(entity)) << entity;
    EXPECT_TRUE(m_sceneManager->hasLight("_Omni03"));
    EXPECT_FALSE(m_log.Contains("There is no")) << "every mesh and picture of the demo is there";

    // The cover lies over the right-hand side: a click there hits no page.
    Ogre::Vector2 uv = Ogre::Vector2::ZERO;
    EXPECT_EQ(m_menu->GetBook().Pick(0.75f, 0.5f, uv), -1);

    m_menu->OnMouseReleased(0);
    EXPECT_EQ(m_menu->GetPageStack().size(), 2u);
    Frame(0.5f);
    EXPECT_LT(m_menu->GetBook().GetZoom(), MenuBook::CLOSED_ZOOM);
    Frame(0.49f);
    EXPECT_NEAR(m_menu->GetBook().GetZoom(), MenuBook::OPEN_ZOOM, 0.001f);
    // Open now: the right-hand side shows the stack's second page.
    EXPECT_EQ(m_menu->GetBook().Pick(OnRightPage(0.5f, 0.5f).x, OnRightPage(0.5f, 0.5f).y, uv), 1);
    EXPECT_NEAR(uv.x, 0.5f, 0.01f);
    EXPECT_NEAR(uv.y, 0.5f, 0.01f);

    m_menu->DestroyScene();
    for (const char* name : {"_page1", "_menu", "_backdrop", "_Omni01"})
        EXPECT_FALSE(m_sceneManager->hasSceneNode(name)) << name;
    EXPECT_FALSE(m_sceneManager->hasLight("_Omni03"));
    EXPECT_EQ(cl_ValueSourceManager::GetInstance()->GetFloatSource("Omni03_source"), nullptr);
    EXPECT_EQ(cl_ControllerManager::GetInstance()->GetController("Omni03_controller"), nullptr);
}

TEST_F(Book, TheOpeningZoomEndsOpenWhateverTheLastFrame)
{
    Open("<mainmenu/>", "");
    m_menu->OnMouseReleased(0);
    // The frame that passes the zoom's end may be long (a slow frame, the one after a failed load).
    Frame(0.5f);
    Frame(0.6f);
    EXPECT_EQ(m_menu->GetBook().GetZoom(), MenuBook::OPEN_ZOOM);
}

TEST_F(Book, TheBoxOfAnEntryUnderThePointerFollowsItsAlignment)
{
    Open(R"(<mainmenu><page id="MainPage">
            <entry left="0.2" top="0.2" width="0.2" height="0.1" isImage="true" event="a">left</entry>
            <entry left="0.5" top="0.4" width="0.2" height="0.1" isImage="true" event="b" align="center">centre</entry>
            <entry left="0.9" top="0.6" width="0.2" height="0.1" isImage="true" event="c" align="right">right</entry>
            <entry left="0.1" top="0.8" width="0.8" height="0.1" isImage="true">no event</entry>
        </page></mainmenu>)",
         "MainPage");
    const struct
    {
        const char* name;
        size_t entry;
        float u;
        float v;
        bool highlighted;
    } cases[] = {
        {"left: inside", 0, 0.3f, 0.25f, true},
        {"left: before its x", 0, 0.15f, 0.25f, false},
        {"left: beyond its width", 0, 0.45f, 0.25f, false},
        {"left: below its height", 0, 0.3f, 0.33f, false},
        {"centre: inside on the left of x", 1, 0.42f, 0.45f, true},
        {"centre: before x - width / 2", 1, 0.37f, 0.45f, false},
        {"centre: after x + width / 2", 1, 0.63f, 0.45f, false},
        {"right: inside before x", 2, 0.85f, 0.65f, true},
        {"right: before x - width", 2, 0.67f, 0.65f, false},
        {"right: after x", 2, 0.93f, 0.65f, false},
        {"an entry without event", 3, 0.5f, 0.85f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HighlightsAt(c.entry, c.u, c.v), c.highlighted) << c.name;
}

// The program's list rows stand behind the page's own entries: a long save-game name in the first or last
// row reached over the scroll arrows, and the tenth chapter over "back", so the row took the click meant for
// the arrow or "back" that the player saw there.
TEST_F(Book, ThePagesOwnEntriesTakeThePointerOverTheRowsOfAList)
{
    Open(R"(<mainmenu><page id="MainPage">
            <entry left="0.05" top="0.05" width="0.9" height="0.9" isImage="true">paper</entry>
            <entry left="0.85" top="0.2" width="0.08" height="0.08" isImage="true" event="offsetgamelist:-1">arrow</entry>
            <entry left="0.525" top="0.85" align="center" fontsize="0.07" event="back">Zurück</entry>
        </page></mainmenu>)",
         "MainPage");
    cl_MainMenu::Page& page = *m_menu->FindPage("MainPage");
    const auto row = [](const char* text, float y)
    {
        MenuEntry entry;
        entry.item.text = text;
        entry.event = "selectgame:0";
        entry.generated = true;
        entry.item.x = 0.525f;
        entry.item.y = y;
        entry.item.charHeight = 0.06f;
        entry.item.alignment = cl_CanvasItem::ALIGN_CENTRE;
        return entry;
    };
    page.push_back(row("VOR DEM TURM, DER ZWEITE VERSUCH", 0.2f));
    page.push_back(row("Das zehnte Kapitel", 0.83f));
    m_menu->RenderAllPages();
    const cl_CanvasItem& longRow = page[3].item;
    ASSERT_GT(longRow.Left(longRow.width) + longRow.width, 0.9f) << "the row reaches over the arrow";

    const struct
    {
        const char* name;
        size_t entry;
        float u;
        float v;
    } cases[] = {
        {"the arrow under a long row", 1, 0.88f, 0.23f},
        {"\"back\" under the tenth row", 2, 0.525f, 0.87f},
        {"the long row over the paper beside the arrow", 3, 0.5f, 0.23f},
        {"the tenth row over the paper above \"back\"", 4, 0.525f, 0.845f},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(HighlightsAt(c.entry, c.u, c.v)) << c.name;
}

TEST_F(Book, APageFlipTurnsTheLeafToTheLeft)
{
    Open("<mainmenu/>", "MainPage");
    m_menu->GoToPage("Preferences");
    const Ogre::Entity& leaf = *m_sceneManager->getEntity("_page3");
    ASSERT_TRUE(leaf.getAnimationState("blaettern_seite2")->getEnabled());
    Frame(0.4f);
    Ogre::Vector2 uv = Ogre::Vector2::ZERO;
    // Halfway the leaf stands upright: the right-hand side shows the last page.
    EXPECT_EQ(m_menu->GetBook().Pick(OnRightPage(0.8f, 0.5f).x, OnRightPage(0.8f, 0.5f).y, uv), 3);
    Frame(1.0f);
    // The leaf's back is now the left-hand page.
    const Ogre::Vector2 left = OnRightPage(-0.5f, 0.5f);
    EXPECT_EQ(m_menu->GetBook().Pick(left.x, left.y, uv), 2);
    EXPECT_NEAR(uv.x, 0.5f, 0.02f);

    // Back a spread: the leaf turns back to the right.
    m_menu->GoToPage("last");
    Frame(1.0f);
    EXPECT_EQ(m_menu->GetBook().Pick(left.x, left.y, uv), 0);
    EXPECT_EQ(m_menu->GetBook().Pick(OnRightPage(0.5f, 0.5f).x, OnRightPage(0.5f, 0.5f).y, uv), 1);
}

TEST_F(Book, EachPageOfTheStackIsDrawnIntoItsTextureAndShowsOnTheBook)
{
    Open(
        R"(<mainmenu><page id="MainPage"><entry left="0.5" top="0.2" align="center">Neues Spiel</entry></page>
            <page id="MainPage_left"><entry left="0.1" top="0.6">Willkommen</entry></page></mainmenu>)",
        "MainPage");
    // The texts' pixels, by stack position: the left-hand page low, the right-hand page high.
    const DrawnBox left = DrawnOnPage(0);
    const DrawnBox right = DrawnOnPage(1);
    EXPECT_GE(left.top, 600);
    EXPECT_LE(left.bottom, 720);
    EXPECT_GE(right.top, 200);
    EXPECT_LE(right.bottom, 320);
    EXPECT_EQ(DrawnOnPage(2).bottom, -1) << "a position the stack does not use is clear";

    // On the screen, the right-hand page's text stands dark on the painted paper where the texture has it.
    Frame(0.1f);
    const Ogre::Vector2 topLeft = OnRightPage(0.0f, 0.0f);
    const Ogre::Vector2 bottomRight = OnRightPage(1.0f, 1.0f);
    int darkAbove = 0;
    int darkBelow = 0;
    // A few pixels inside the page's edges, off the painted binding.
    for (int y = static_cast<int>(topLeft.y * BOOK_HEIGHT) + 3;
         y < static_cast<int>(bottomRight.y * BOOK_HEIGHT) - 3; ++y)
    {
        for (int x = static_cast<int>(topLeft.x * BOOK_WIDTH) + 3;
             x < static_cast<int>(bottomRight.x * BOOK_WIDTH) - 3; ++x)
        {
            const Ogre::ColourValue pixel = m_window.Pixel(x, y);
            if (pixel.r + pixel.g + pixel.b < 0.8f)
                ++(y < (topLeft.y + 0.35f * (bottomRight.y - topLeft.y)) * BOOK_HEIGHT ? darkAbove
                                                                                       : darkBelow);
        }
    }
    EXPECT_GT(darkAbove, 20) << "the text near the page's top";

    EXPECT_EQ(darkBelow, 0) << "paper elsewhere";
}

// The menu's failure message, on the left-hand page of the spread the player comes back to, names a file by
// its whole path: every line of it stays within the page, whose edges would cut a line wider than the page.
TEST_F(Book, AFailureMessageStaysWithinItsPage)
{
    Open("<mainmenu/>", "MainPage");
    // A strip along the edges that a line cut by them would reach.
    const int margin = PAGE_SIZE / 32;
    const struct
    {
        const char* name;
        const char* message;
    } cases[] = {
        {"words shorter than a line",
         "The save game 'Fort' belongs to the chapter 'chapter9', which does not exist."},
        {"a path longer than a line",
         "The game could not be saved: "
         "/home/player/Documents/Quillmere/savegames/savegame0.tsg cannot be written."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_menu->ReturnAfterFailure(c.message);
        const DrawnBox message = DrawnOnPage(0);
        EXPECT_LE(message.top, message.bottom) << "the message is drawn";
        EXPECT_GE(message.left, margin);
        EXPECT_LE(message.right, PAGE_SIZE - margin);
        EXPECT_LE(message.bottom, PAGE_SIZE - margin);
    }
}

// The program filters anisotropically by default; the leaves, which a flip turns edge-on, are read without.
TEST_F(Book, TheLeavesAreReadWithoutAnisotropy)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    materials.setDefaultAnisotropy(8);
    Open("<mainmenu/>", "MainPage");
    for (const char* leaf : {"_page1", "_page2", "_page3", "_page4", "_page5"})
    {
        int units = 0;
        for (const Ogre::SubEntity* part : m_sceneManager->getEntity(leaf)->getSubEntities())
            for (const Ogre::Pass* pass : part->getMaterial()->getBestTechnique()->getPasses())
                for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                {
                    ++units;
                    EXPECT_EQ(unit->getTextureAnisotropy(), 1u) << leaf << " " << unit->getTextureName();
                }
        EXPECT_GT(units, 0) << leaf;
    }
    materials.setDefaultAnisotropy(1);
}

TEST_F(Book, ArtNobodyShippedIsNamedAndLeftOut)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const char* folder : {"", "/textures"})
        groups.removeResourceLocation(std::string(QUILLMERE_BUILT_DEMO_DIR "data/interface") + folder,
                                      "INTERFACEDATA");
    Open("<mainmenu/>", "MainPage");
    for (const char* art :
         {"seite1-front.mesh", "seite1-back.mesh", "seite2-front.mesh", "seite2-back.mesh", "seite3.mesh",
          "menu_back01.dds", "menu_back02.dds", "menu_back03.dds", "menu_back04.dds", "menu_lightmap01.dds"})
        EXPECT_TRUE(m_log.Contains(art, cl_Logger::LEVEL_ERROR)) << art;
    EXPECT_FALSE(m_sceneManager->hasEntity("_page1"));
    // The rest stands: the lights and their flicker, the page stack, and a book where nothing is picked.
    EXPECT_TRUE(m_sceneManager->hasLight("_Omni03"));
    EXPECT_EQ(m_menu->GetPageStack().size(), 2u);
    Ogre::Vector2 uv;
    EXPECT_EQ(m_menu->GetBook().Pick(0.75f, 0.5f, uv), -1);
    m_menu->GoToPage("Preferences");
    Frame(0.5f);
    m_menu->DestroyScene();
    EXPECT_FALSE(m_sceneManager->hasLight("_Omni03"));
}
} // namespace
