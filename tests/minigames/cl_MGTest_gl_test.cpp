#include "minigames/cl_MGTest.h"

#include "TarqApp.h"
#include "common/StringHelpers.h"
#include "minigames/cl_MinigameManager.h"
#include "support/HallGame.h"
#include "support/LogCapture.h"

#include <OISKeyboard.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMovableObject.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <Overlay/OgreOverlayElement.h>
#include <Overlay/OgreOverlayManager.h>
#include <Overlay/OgreTextAreaOverlayElement.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{
const char* const MGTEST_NAME = "minigames_test";

// The viewer of the demo (its objects: the plane, the door and the rug) started over the hall.
class ViewerInTheHall : public testing::Test
{
protected:
    void SetUp() override
    {
        Minigames().StartMinigame(MGTEST_NAME, nullptr);
        m_game.Frames(1);
        ASSERT_TRUE(Minigames().IsMinigameActive());
    }

    static cl_MinigameManager& Minigames() { return *cl_MinigameManager::GetInstance(); }
    static cl_Minigame& Viewer() { return *Minigames().GetCurrentMinigame(); }
    static Ogre::OverlayElement& Element(const std::string& name)
    {
        return *Ogre::OverlayManager::getSingleton().getOverlayElement(name);
    }
    static std::string Caption(const std::string& name) { return Element(name).getCaption(); }
    // The captions of the list's ten rows.
    static std::vector<std::string> List()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < cl_MGTest::PAGE_SIZE; ++i)
            rows.push_back(Caption("_Test_BUTTON_0" + std::to_string(i)));
        return rows;
    }
    // A press and release in the middle of the element, then a frame.
    void Click(const std::string& name)
    {
        Ogre::OverlayElement& element = Element(name);
        const float x = element._getDerivedLeft() + element.getWidth() / 2;
        const float y = element._getDerivedTop() + element.getHeight() / 2;
        Viewer().MousePressed(x, y, 0);
        Viewer().MouseReleased(x, y, 0);
        m_game.Frames(1);
    }
    std::string ShownObject() const
    {
        Ogre::SceneManager* scene = m_game.App().GetRoot()->getSceneManager("minigame_minigames_test");
        return scene->getSceneNode("Object")->getAttachedObject(0)->getName();
    }

    HallGame m_game;
};

TEST_F(ViewerInTheHall, ChoosesItsObjectsByTheNumpadButNoneBeyondThem)
{
    EXPECT_EQ(ShownObject(), "Textureplane");
    Viewer().KeyPressed(OIS::KC_NUMPAD2);
    EXPECT_EQ(ShownObject(), "rug.mesh");
    Viewer().KeyPressed(OIS::KC_NUMPAD3);
    EXPECT_EQ(ShownObject(), "rug.mesh");
    Viewer().KeyPressed(OIS::KC_NUMPAD1);
    EXPECT_EQ(ShownObject(), "door.mesh");
}

TEST_F(ViewerInTheHall, PagesThroughTheListAndFiltersItByGroup)
{
    const std::vector<std::string> first = List();
    EXPECT_NE(first.front(), "");
    EXPECT_EQ(Caption("_Test_BUTTON_NUM_01"), "1");
    Click("_Test_BUTTON_GORIGHT");
    EXPECT_NE(List(), first);
    Click("_Test_BUTTON_GOLEFT");
    EXPECT_EQ(List(), first);

    // The viewer's own group holds its two materials.
    std::string group;
    for (int i = 1; Ogre::OverlayManager::getSingleton().hasOverlayElement(Format("_Test_Group_%02i", i));
         ++i)
        if (Caption(Format("_Test_Group_%02i", i)) == "MGTest")
            group = Format("_Test_Group_%02i", i);
    ASSERT_FALSE(group.empty());
    Click(group);
    const std::vector<std::string> own = List();
    EXPECT_EQ(std::vector<std::string>(own.begin(), own.begin() + 3),
              (std::vector<std::string>{"test_material", "test_lightmat", ""}));
    EXPECT_FALSE(Element("_Test_BUTTON_NUM_02").isVisible());

    // The chessboard's material goes on the plane and its entry turns red.
    Click("_Test_BUTTON_00");
    EXPECT_EQ(Caption("_Test_Infos"), "test_material");
    EXPECT_EQ(static_cast<Ogre::TextAreaOverlayElement&>(Element("_Test_BUTTON_00")).getColourTop().r, 1.0f);
}

TEST_F(ViewerInTheHall, AViewerThatCannotStartIsLoggedAndEnded)
{
    LogCapture log;
    Minigames().StopMinigame();
    // An overlay of the data under the viewer's name.
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    overlays.create(MGTEST_NAME);
    Minigames().StartMinigame(MGTEST_NAME, nullptr);
    m_game.Frames(1);
    EXPECT_TRUE(log.Contains("cannot start", cl_Logger::LEVEL_ERROR));
    // Running, it would take every key and click, Escape too, and show nothing.
    EXPECT_FALSE(Minigames().IsMinigameActive());
    overlays.destroy(MGTEST_NAME);
}

TEST_F(ViewerInTheHall, StartsAgainAfterItsElementWasReadAgainWithEveryObjectOnceAndTakesItsGroupAlong)
{
    LogCapture log;
    TiXmlDocument document;
    document.Parse(
        "<minigame name='minigames_test'><object objfile='door.mesh'/><object objfile='none.mesh'/>"
        "</minigame>");
    Viewer().KeyPressed(OIS::KC_ESCAPE);
    EXPECT_FALSE(Minigames().IsMinigameActive());
    EXPECT_FALSE(Ogre::ResourceGroupManager::getSingleton().resourceGroupExists("MGTest"));
    for (int reading = 0; reading < 2; ++reading)
        Minigames().ParseElement(document.RootElement(), "COMMONDATA", false);

    Minigames().StartMinigame(MGTEST_NAME, nullptr);
    m_game.Frames(1);
    EXPECT_TRUE(log.Contains("'none.mesh'", cl_Logger::LEVEL_ERROR));
    // The readings add to the demo's door and rug; a file named again is shown once, where it came first.
    EXPECT_TRUE(log.Contains("'door.mesh' once only", cl_Logger::LEVEL_WARNING));
    Viewer().KeyPressed(OIS::KC_NUMPAD1);
    EXPECT_EQ(ShownObject(), "door.mesh");
    Viewer().KeyPressed(OIS::KC_NUMPAD2);
    EXPECT_EQ(ShownObject(), "rug.mesh");
    Viewer().KeyPressed(OIS::KC_NUMPAD3);
    EXPECT_EQ(ShownObject(), "rug.mesh");
    Minigames().StopMinigame();

    // The data may name a mesh without any sub-mesh: the material it hands on to the next object the
    // numpad chooses is none.
    Ogre::MeshPtr hollow = Ogre::MeshManager::getSingleton().createManual(
        "hollow.mesh", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    hollow->_setBounds(Ogre::AxisAlignedBox(-1, -1, -1, 1, 1, 1));
    TiXmlDocument hollowObject;
    hollowObject.Parse("<minigame name='minigames_test'><object objfile='hollow.mesh'/></minigame>");
    Minigames().ParseElement(hollowObject.RootElement(), "COMMONDATA", false);
    Minigames().StartMinigame(MGTEST_NAME, nullptr);
    m_game.Frames(1);
    Viewer().KeyPressed(OIS::KC_NUMPAD3);
    ASSERT_EQ(ShownObject(), "hollow.mesh");
    EXPECT_NO_THROW(Viewer().KeyPressed(OIS::KC_NUMPAD0));
    EXPECT_EQ(ShownObject(), "Textureplane");
    Minigames().StopMinigame();
    Ogre::MeshManager::getSingleton().remove(hollow);
}
} // namespace
