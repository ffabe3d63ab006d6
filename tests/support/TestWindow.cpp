/*
 * Brings up OGRE with a window, a scene and a camera, and copies each drawn frame into main memory
 * so that tests can look up single pixels. Both render calls end in KeepPixels, which replaces the
 * one stored picture that At reads, so a frame has to be rendered before the first At.
 */
#include "support/TestWindow.h"

#include "support/GlRenderSystem.h"
#include "support/LoadedLibraries.h"

#include <OgreCamera.h>
#include <OgreLogManager.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include <string>

TestWindow::TestWindow(int width, int height) : m_width(width), m_height(height)
{
    // Root creates a log manager of its own if none exists yet, so this one comes first.
    m_logManager = std::make_unique<Ogre::LogManager>();
    m_logManager->createLog("window.log", true, false, true);
    m_root = std::make_unique<Ogre::Root>("", "", "");
    UseGlRenderSystem(*m_root);
    m_root->initialise(false);
    m_window = m_root->createRenderWindow("test", width, height, false);
    KeepLoadedLibraries();

    m_sceneManager = m_root->createSceneManager();
    m_camera = m_sceneManager->createCamera("TestCamera");
    m_camera->setNearClipDistance(1.0f);
    m_camera->setFOVy(Ogre::Degree(45));
    m_camera->setAspectRatio(static_cast<float>(width) / height);
    Ogre::SceneNode* eye = m_sceneManager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, 500));
    eye->attachObject(m_camera);
    m_viewport = m_window->addViewport(m_camera);
    m_viewport->setBackgroundColour(Ogre::ColourValue::Black);
}

TestWindow::~TestWindow()
{
    // The root goes before the log manager because it still logs while it shuts down.
    m_root.reset();
    m_logManager.reset();
}

void TestWindow::Render()
{
    m_root->renderOneFrame();
    KeepPixels();
}

void TestWindow::RenderStill()
{
    m_root->renderOneFrame(0.0f);
    KeepPixels();
}

void TestWindow::KeepPixels()
{
    m_pixels.assign(static_cast<size_t>(m_width) * m_height * 3, 0);
    const Ogre::PixelBox box(m_width, m_height, 1, Ogre::PF_BYTE_RGB, m_pixels.data());
    m_window->copyContentsToMemory(box, box);
}

TestWindow::Colour TestWindow::At(int x, int y) const
{
    // Rows are packed without padding: in a window 320 wide, pixel (2, 1) starts at byte (320 + 2)
    // * 3 = 966.
    const uint8_t* pixel = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 3];
    return Colour{pixel[0], pixel[1], pixel[2]};
}
