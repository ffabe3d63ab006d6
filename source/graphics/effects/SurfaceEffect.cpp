/*
 * Manages the engine objects shared by effects that draw a surface from rendered textures.
 * LoadFromXml finds the parent node and lets the derived class's Build put the effect together
 * from CreateSurface, CreateCamera, CreateTarget and Dress. From then on each target calls back
 * before and after it renders, to move the cameras and hide the surface. Unload takes everything
 * apart again, after a failed Build as well.
 */
#include "graphics/effects/SurfaceEffect.h"

#include "common/ExceptionDescription.h"
#include "common/LogCall.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/effects/EffectParent.h"
#include "graphics/effects/EffectRenderTarget.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>

SurfaceEffect::SurfaceEffect(const std::string& type, const std::string& id) : cl_BaseEffect(type, id) {}

SurfaceEffect::~SurfaceEffect()
{
    // In a destructor this runs SurfaceEffect's own Unload even if a derived class overrides it,
    // as the derived part is already gone.
    Unload();
}

void SurfaceEffect::LoadFromXml(const TiXmlElement& element, Ogre::SceneManager* sceneManager)
{
    m_sceneManager = sceneManager;
    Ogre::SceneNode* parent = sceneManager ? FindEffectParent(*sceneManager, element) : nullptr;
    if (!parent)
    {
        LOG_ERROR("The %s effect '%s' has no scene node to hang on; it shows nothing.", GetType().c_str(),
                  GetId().c_str());
        return;
    }
    // OGRE's texture manager is created by the render system, so a null singleton means there is
    // none.
    if (!Ogre::TextureManager::getSingletonPtr())
    {
        LOG_WARNING("The %s effect '%s' needs a render system for its textures; it shows nothing.",
                    GetType().c_str(), GetId().c_str());
        return;
    }
    try
    {
        Build(element, *parent);
    }
    catch (const std::exception& exception)
    {
        LOG_ERROR("The %s effect '%s' cannot be made of %s (%s); it shows nothing.", GetType().c_str(),
                  GetId().c_str(), DescribeFiles(element).c_str(), ExceptionDescription(exception).c_str());
        // Build may have thrown halfway; Unload checks each object before it destroys it, so a
        // partly built effect is cleared too.
        Unload();
    }
}

void SurfaceEffect::CreateSurface(const std::string& mesh, Ogre::SceneNode& parent)
{
    m_entity = m_sceneManager->createEntity(GetId() + "_Ent", mesh);
    parent.attachObject(m_entity);
    m_entity->setQueryFlags(0);
    // CreateCamera reads m_plane, so the surface must be created before any camera.
    m_plane = SurfacePlane(parent);
}

Ogre::Camera* SurfaceEffect::CreateCamera(const std::string& suffix, bool mirrored)
{
    Ogre::Camera* camera = m_sceneManager->createCamera(GetId() + suffix);
    if (mirrored)
        camera->enableReflection(m_plane);
    // A mirrored camera sees the plane from below, as it faces up: what lies above is kept. One on this
    // side keeps what lies under the surface.
    camera->enableCustomNearClipPlane(mirrored ? m_plane : -m_plane);
    // Nothing is recorded here: Unload destroys only cameras that the caller stores in one of the
    // three camera members.
    return camera;
}

std::unique_ptr<EffectRenderTarget> SurfaceEffect::CreateTarget(const std::string& suffix, unsigned width,
                                                                unsigned height, Ogre::PixelFormat format,
                                                                Ogre::Camera& camera)
{
    return std::make_unique<EffectRenderTarget>(GetId() + suffix, width, height, format, camera, *this);
}

void SurfaceEffect::Dress(const Ogre::MaterialPtr& material)
{
    m_material = material;
    m_entity->setMaterial(material);
}

void SurfaceEffect::Unload()
{
    if (m_material)
        Ogre::MaterialManager::getSingleton().remove(m_material);
    m_material.reset();
    // Before the cameras their viewports show.
    m_reflectionTarget.reset();
    m_refractionTarget.reset();
    // Each pointer is set to null once its object is gone, so a later Unload, such as the
    // destructor's, destroys nothing twice.
    for (Ogre::Camera** camera : {&m_reflectionCamera, &m_refractionCamera, &m_pictureCamera})
    {
        if (*camera)
            m_sceneManager->destroyCamera(*camera);
        *camera = nullptr;
    }
    if (m_entity)
        m_sceneManager->destroyEntity(m_entity);
    m_entity = nullptr;
}

void SurfaceEffect::SetEnabled(bool enabled)
{
    // Either target may be null, and after a failed load both are, so the call then does nothing.
    for (EffectRenderTarget* target : {m_reflectionTarget.get(), m_refractionTarget.get()})
    {
        if (target)
            target->SetActive(enabled);
    }
    if (m_entity)
        m_entity->setVisible(enabled);
}

void SurfaceEffect::preRenderTargetUpdate(const Ogre::RenderTargetEvent&)
{
    // Without a game camera the effect's cameras keep the view they had, and the texture still
    // renders.
    const cl_Camera* camera = cl_Camera::GetInstance();
    if (const Ogre::Camera* game = camera ? camera->GetOgreCamera() : nullptr)
        FollowGameCamera(*game);
    // Events come only from existing targets, and Unload drops those before the entity, so with
    // the surface built first m_entity is set here.
    m_entity->setVisible(false);
}

void SurfaceEffect::postRenderTargetUpdate(const Ogre::RenderTargetEvent&)
{
    // The active flag need not be checked: SetEnabled(false) deactivates the targets, and OGRE's
    // frame loop skips inactive ones.
    m_entity->setVisible(true);
}
