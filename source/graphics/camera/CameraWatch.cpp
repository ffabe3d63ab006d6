/*
 * Keeps one listener registered on a replaceable set of cameras and forwards their destruction to
 * a callback.
 */
#include "graphics/camera/CameraWatch.h"

CameraWatch::CameraWatch(std::function<void(Ogre::Camera*)> destroyed) : m_destroyed(std::move(destroyed)) {}

CameraWatch::~CameraWatch()
{
    WatchOnly({});
}

void CameraWatch::WatchOnly(std::initializer_list<Ogre::Camera*> cameras)
{
    const std::set<Ogre::Camera*> wanted(cameras.begin(), cameras.end());
    for (Ogre::Camera* camera : m_watched)
    {
        if (!wanted.count(camera))
            camera->removeListener(this);
    }
    m_watched.clear();
    for (Ogre::Camera* camera : wanted)
    {
        if (!camera)
            continue;
        camera->addListener(this);
        m_watched.insert(camera);
    }
}

void CameraWatch::cameraDestroyed(Ogre::Camera* camera)
{
    // Forgotten before the callback runs, so that a WatchOnly made from there does not call
    // removeListener on the dying camera.
    m_watched.erase(camera);
    m_destroyed(camera);
}
