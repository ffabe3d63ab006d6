/*
 * Brings OGRE up far enough for scene objects to exist without drawing, and takes it down again in
 * order of dependency. The log manager comes before the Root, which would otherwise make one of
 * its own.
 */
#include "support/HeadlessOgre.h"

#include "support/RecycledNodes.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSkeletonManager.h>

HeadlessOgre::HeadlessOgre()
{
    m_logManager = std::make_unique<Ogre::LogManager>();
    // This is the default log, without debugger output and with file output suppressed, so the
    // file name is only a label.
    m_logManager->createLog("headless.log", true, false, true);
    m_root = std::make_unique<Ogre::Root>("", "", "");
    m_buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    Ogre::MaterialManager::getSingleton().initialise();
    m_factory = std::make_unique<RecycledNodes::Factory>();
    m_root->addSceneManagerFactory(m_factory.get());
    m_sceneManager = m_root->createSceneManager(RecycledNodes::TYPE_NAME);
}

HeadlessOgre::~HeadlessOgre()
{
    // Entities hold buffers of the buffer manager, and so do the meshes: both go before it.
    m_root->destroySceneManager(m_sceneManager);
    // The Root holds a plain pointer to the factory.
    m_root->removeSceneManagerFactory(m_factory.get());
    Ogre::MeshManager::getSingleton().removeAll();
    Ogre::SkeletonManager::getSingleton().removeAll();
    m_buffers.reset();
    m_root.reset();
    m_logManager.reset();
}
