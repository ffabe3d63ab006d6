#pragma once

#include <OgreCamera.h>

#include <functional>
#include <initializer_list>
#include <set>

// Hears of the destruction of the cameras it watches and passes each on, so that nothing keeps a camera its
// scene manager took down. It stops listening to the cameras it still watches when it goes.
class CameraWatch : public Ogre::Camera::Listener
{
public:
    explicit CameraWatch(std::function<void(Ogre::Camera*)> destroyed);
    ~CameraWatch() override;
    CameraWatch(const CameraWatch&) = delete;
    CameraWatch& operator=(const CameraWatch&) = delete;

    // Watches these cameras (nulls left out) and no others.
    void WatchOnly(std::initializer_list<Ogre::Camera*> cameras);
    void cameraDestroyed(Ogre::Camera* camera) override;

private:
    std::function<void(Ogre::Camera*)> m_destroyed;
    std::set<Ogre::Camera*> m_watched;
};
