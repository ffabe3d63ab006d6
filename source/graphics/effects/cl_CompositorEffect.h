#pragma once

#include "graphics/effects/cl_BaseEffect.h"

#include <string>

namespace Ogre
{
class CompositorInstance;
class SceneManager;
class Viewport;
} // namespace Ogre

// The effect "compositor": a named OGRE compositor at the end of the scene's viewport's chain, switched
// on and off with the effect. It is made inactive, so that loading switches it on unless its element
// says otherwise. A compositor OGRE does not know (or an effect without `template`) is logged when it
// loads and does nothing.
class cl_CompositorEffect : public cl_BaseEffect
{
public:
    static const char* const TYPE;

    explicit cl_CompositorEffect(const std::string& id);
    // Unloads.
    ~cl_CompositorEffect() override;

    // Adds the compositor that the child `template` names to the window's viewport that shows one of the
    // scene manager's cameras; while none does (the main menu shows over the scene), Update adds it once
    // one does. Reads no float sources.
    void LoadFromXml(const TiXmlElement& element, Ogre::SceneManager* sceneManager) override;
    void Update(float dt) override;
    // Takes the compositor out of the viewport's chain.
    void Unload() override;
    void SetEnabled(bool enabled) override;

    // Null when no compositor was added.
    Ogre::CompositorInstance* GetCompositorInstance() const { return m_compositorInstance; }

private:
    // Adds the compositor, switched on when the effect is active, once a window shows the scene.
    void AddToViewport();

    Ogre::SceneManager* m_sceneManager = nullptr;
    bool m_awaitingViewport = false;
    Ogre::CompositorInstance* m_compositorInstance = nullptr;
    Ogre::Viewport* m_viewport = nullptr;
    std::string m_template;
};
