/*
 * Lays a trail of patches on a backdrop along the path of an item's icon. Start resets the run,
 * looks up the backdrop and the item, and tries to lay the first patch; Update then samples the
 * icon and adds a patch once it has moved far enough. Each sample goes from the icon's bone in the
 * world through the backdrop's camera onto the backdrop's plane. m_drawing guards m_backdrop: it
 * is set only when both lookups succeed and cleared when the backdrop is gone or the run ends.
 */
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

#include <cmath>
#include <sstream>

void cl_MGTravelMap::LoadFromXml(const TiXmlElement* element)
{
    const TiXmlElement* patch = element->FirstChildElement("patch");
    if (!patch)
        return;
    std::istringstream name(TextAttribute(*patch, "name", ""));
    // Extracting from a blank name leaves the string untouched, so without this an earlier name
    // would survive.
    m_patchName.clear();
    name >> m_patchName;
    m_patchWidth = NumberAttribute(*patch, "width", m_patchWidth);
    m_patchHeight = NumberAttribute(*patch, "height", m_patchHeight);
    m_distance = NumberAttribute(*patch, "distance", m_distance);
}

void cl_MGTravelMap::Start(const std::string& name)
{
    m_trailLength = 0;
    // With no last position, the first patch is laid whatever the distance.
    m_hasLast = false;
    m_warnedOffMap = false;
    // Its patches would be of no size: the route would not show.
    if (!(m_patchWidth > 0.0f) || !(m_patchHeight > 0.0f))
        LOG_ERROR(
            "The travel map '%s' has no patch width and height above 0 (width %g, height %g): its trail "
            "shows nothing",
            name.c_str(), static_cast<double>(m_patchWidth), static_cast<double>(m_patchHeight));
    m_drawing = FindMap(name) && FindIcon(name);
    if (m_drawing)
        FollowIcon();
}

bool cl_MGTravelMap::FindMap(const std::string& name)
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    const cl_Scene* scene = scenes ? scenes->GetLoadedScene() : nullptr;
    m_backdrop = scene ? scene->GetActiveBackdrop() : nullptr;
    if (!m_backdrop || !m_backdrop->GetCamera())
    {
        LOG_ERROR("The travel map '%s' finds no active backdrop with a camera", name.c_str());
        return false;
    }
    // Name and serial are kept so that IsMapShown can check the backdrop without touching a
    // pointer that may dangle.
    m_backdropName = m_backdrop->GetName();
    m_backdropSerial = m_backdrop->GetSerial();
    return true;
}

bool cl_MGTravelMap::FindIcon(const std::string& name)
{
    cl_ItemManager* items = cl_ItemManager::GetInstance();
    if (!items || !items->GetItemObject(ICON_ITEM))
    {
        LOG_ERROR("The travel map '%s' finds no item '%s'", name.c_str(), ICON_ITEM);
        return false;
    }
    return true;
}

bool cl_MGTravelMap::IsFarEnough(const Ogre::Vector2& last, const Ogre::Vector2& position, float distance)
{
    // The limit counts as far enough: from (0, 0) to (3, 4) is 5, which passes a distance of 5. At
    // distance 0 even a resting icon passes.
    return (position - last).length() >= distance;
}

bool cl_MGTravelMap::IsMapShown() const
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    const cl_Scene* current = scenes ? scenes->GetLoadedScene() : nullptr;
    const cl_Backdrop* backdrop = current ? current->GetBackdrop(m_backdropName) : nullptr;
    // A backdrop made anew may lie where the run's lay: only the serial tells them apart.
    return backdrop && backdrop->GetSerial() == m_backdropSerial;
}

bool cl_MGTravelMap::Update(float /*dt*/)
{
    if (!m_drawing)
        return true;
    // Must come before FollowIcon, which dereferences m_backdrop.
    if (!IsMapShown())
    {
        LOG_WARNING("The travel map's backdrop '%s' went with its scene while the map ran: the trail ends",
                    m_backdropName.c_str());
        m_drawing = false;
        return true;
    }
    FollowIcon();
    return true;
}

void cl_MGTravelMap::FollowIcon()
{
    Ogre::Vector2 position;
    if (!IconPosition(position))
    {
        if (!m_warnedOffMap)
            LOG_WARNING(
                "The travel map's icon '%s' is gone, or lies behind the camera of backdrop '%s' or in "
                "its plane, off the map: the trail waits until it comes onto it",
                ICON_ITEM, m_backdropName.c_str());
        m_warnedOffMap = true;
        return;
    }
    // m_last stays put on this return, so small steps add up: at distance 10, straight steps of 4
    // give 4, 8, then 12 and a patch.
    if (m_hasLast && !IsFarEnough(m_last, position, m_distance))
        return;
    AddPatch(position);
    m_last = position;
    m_hasLast = true;
}

void cl_MGTravelMap::AddPatch(const Ogre::Vector2& centre)
{
    // Half the size is taken off to centre the patch: a 20 by 10 patch around (100, 50) starts at
    // (90, 45). Only patches really created are counted.
    if (m_backdrop->CreatePatch(m_patchName, -1.0f, 0, 0, centre.x - m_patchWidth / 2.0f,
                                centre.y - m_patchHeight / 2.0f, 0.0f, 0.0f, m_patchWidth, m_patchHeight))
        ++m_trailLength;
}

bool cl_MGTravelMap::IconWorldPosition(Ogre::Vector3& position) const
{
    cl_ItemManager* items = cl_ItemManager::GetInstance();
    const cl_SceneObject* icon = items ? items->GetItemObject(ICON_ITEM) : nullptr;
    if (!icon)
        return false;
    const cl_ControlledPuppet* puppet = icon->GetPuppet();
    position = puppet ? puppet->GetWorldPosition(ICON_BONE) : Ogre::Vector3::ZERO;
    return true;
}

bool cl_MGTravelMap::IconPosition(Ogre::Vector2& position) const
{
    Ogre::Vector3 icon;
    if (!IconWorldPosition(icon))
        return false;
    // The camera that shows the backdrop, whose plane the ray meets.
    const Ogre::Camera* camera = m_backdrop->GetCamera();
    const Ogre::Vector4 clip =
        camera->getProjectionMatrix() * (camera->getViewMatrix() * Ogre::Vector4(icon));
    // Behind the camera the division by w mirrors the point; in its plane it overflows.
    if (!(clip.w > 0.0f))
        return false;
    // Maps clip space from -1..1 to 0..1, with y flipped because the viewport counts downwards: x
    // = 1, y = 1, w = 2 gives u = 0.75, v = 0.25.
    const float u = 0.5f * clip.x / clip.w + 0.5f;
    const float v = 1.0f - (0.5f * clip.y / clip.w + 0.5f);
    const Ogre::Ray ray = camera->getCameraToViewportRay(u, v);
    position = m_backdrop->WorldToBackdrop(m_backdrop->RayToBackdropPlane(ray));
    // A NaN kept in m_last would fail every later distance test and stop the trail.
    return std::isfinite(position.x) && std::isfinite(position.y);
}

void cl_MGTravelMap::End()
{
    // Makes any later Update return before it uses the cleared pointer.
    m_drawing = false;
    m_backdrop = nullptr;
}
