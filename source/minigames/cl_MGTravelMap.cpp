#include "minigames/cl_MGTravelMap.h"

#include "common/LogCall.h"
#include "common/XmlNumbers.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "graphics/scene/cl_SceneObject.h"

#include <OgreCamera.h>
#include <OgreRay.h>
#include <tinyxml.h>

#include <sstream>

void cl_MGTravelMap::LoadFromXml(const TiXmlElement* element)
{
    const TiXmlElement* patch = element->FirstChildElement("patch");
    if (!patch)
        return;
    std::istringstream name(TextAttribute(*patch, "name", ""));
    m_patchName.clear();
    name >> m_patchName;
    m_patchWidth = NumberAttribute(*patch, "width", m_patchWidth);
    m_patchHeight = NumberAttribute(*patch, "height", m_patchHeight);
    m_distance = NumberAttribute(*patch, "distance", m_distance);
}

void cl_MGTravelMap::Start(const std::string& name)
{
    m_trail.clear();
    m_drawing = FindMap(name) && FindIcon(name);
    if (!m_drawing)
        return;
    m_last = IconPosition();
    AddPatch(m_last);
}

bool cl_MGTravelMap::FindMap(const std::string& name)
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    m_scene = scenes ? scenes->GetLoadedScene() : nullptr;
    m_backdrop = m_scene ? m_scene->GetActiveBackdrop() : nullptr;
    if (!m_backdrop || !m_backdrop->GetCamera())
    {
        LOG_ERROR("The travel map '%s' finds no active backdrop with a camera", name.c_str());
        return false;
    }
    m_backdropName = m_backdrop->GetName();
    return true;
}

bool cl_MGTravelMap::FindIcon(const std::string& name)
{
    cl_ItemManager* items = cl_ItemManager::GetInstance();
    m_icon = items ? items->GetItemObject(ICON_ITEM) : nullptr;
    if (!m_icon)
    {
        LOG_ERROR("The travel map '%s' finds no item '%s'", name.c_str(), ICON_ITEM);
        return false;
    }
    return true;
}

bool cl_MGTravelMap::IsFarEnough(const Ogre::Vector2& last, const Ogre::Vector2& position, float distance)
{
    return (position - last).length() >= distance;
}

bool cl_MGTravelMap::IsMapShown() const
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    const cl_Scene* current = scenes ? scenes->GetLoadedScene() : nullptr;
    return current && current == m_scene && current->GetBackdrop(m_backdropName) == m_backdrop;
}

bool cl_MGTravelMap::Update(float /*dt*/)
{
    if (!m_drawing)
        return true;
    if (!IsMapShown())
    {
        LOG_WARNING("The travel map's backdrop '%s' went with its scene while the map ran: the trail ends",
                    m_backdropName.c_str());
        m_drawing = false;
        m_trail.clear();
        return true;
    }
    const Ogre::Vector2 position = IconPosition();
    if (IsFarEnough(m_last, position, m_distance))
    {
        AddPatch(position);
        m_last = position;
    }
    return true;
}

void cl_MGTravelMap::AddPatch(const Ogre::Vector2& centre)
{
    cl_Patch* patch =
        m_backdrop->CreatePatch(m_patchName, -1.0f, 0, 0, centre.x - m_patchWidth / 2.0f,
                                centre.y - m_patchHeight / 2.0f, 0.0f, 0.0f, m_patchWidth, m_patchHeight);
    if (patch)
        m_trail.push_back(patch);
}

Ogre::Vector2 cl_MGTravelMap::IconPosition() const
{
    const cl_ControlledPuppet* puppet = m_icon->GetPuppet();
    const Ogre::Vector3 world = puppet ? puppet->GetWorldPosition(ICON_BONE) : Ogre::Vector3::ZERO;
    // The camera that shows the backdrop, whose plane the ray meets.
    const Ogre::Camera* camera = m_backdrop->GetCamera();
    const Ogre::Vector3 projected = camera->getProjectionMatrix() * (camera->getViewMatrix() * world);
    const float u = 0.5f * projected.x + 0.5f;
    const float v = 1.0f - (0.5f * projected.y + 0.5f);
    const Ogre::Ray ray = camera->getCameraToViewportRay(u, v);
    return m_backdrop->WorldToBackdrop(m_backdrop->RayToBackdropPlane(ray));
}

void cl_MGTravelMap::End()
{
    if (IsMapShown())
        for (const cl_Patch* patch : m_trail)
            m_backdrop->DestroyPatch(patch);
    m_trail.clear();
    m_drawing = false;
    m_scene = nullptr;
    m_backdrop = nullptr;
    m_icon = nullptr;
}
