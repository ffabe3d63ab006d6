/*
 * Turns shot names into the view of the active backdrop. InitScene and the ActivateShot command
 * lead to ActivateShot, which notes whether the name is a generator or a fixed shot and applies it
 * once; from then on Update has a running generator make a new shot each frame. Both ways pass
 * through ApplyShot, which records the current shot and writes it into the backdrop. Shots and
 * generators have to be added before InitScene can activate one, and Reset drops them again. A
 * generator may ask for other shots while it makes its own, and Generate keeps that from going
 * round forever.
 */
#include "graphics/camera/cl_Camera.h"

#include "common/CommandArguments.h"
#include "common/LogCall.h"
#include "common/cl_Command.h"
#include "common/cl_GameTime.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/camera/cl_ShotGenerator.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"

#include <OgreCamera.h>
#include <OgreRay.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>

namespace
{
const char* const CAMERA_RECEIVER = "camera";
// Wider than 4:3 counts as a wide screen.
const float WIDE_ASPECT = 1.3333334f;
// The zoom a scene starts with, before its first shot.
const float SCENE_START_ZOOM = 0.82f;
const char* const WIDE_SUFFIX = "_w";

// Whether the name ends in "_w", counted only when its first "_w" is that ending.
bool EndsInWide(const std::string& name)
{
    // The 2 is the length of the suffix. "hall_w": found at 4, 4 + 2 = 6 is the name's length, so
    // true. "a_w_w": found at 1, 3 is not 5, so false.
    const size_t found = name.find(WIDE_SUFFIX);
    return found != std::string::npos && found + 2 == name.size();
}

// The entry of that name in the map, its "_w" variant first on a wide screen; null when there is none.
// The variant's name is spelled out in scratch, which keeps its memory from frame to frame.
template <class Map>
const typename Map::mapped_type* FindVariant(const Map& map, const std::string& name, bool wide,
                                             std::string& scratch)
{
    // On a wide screen "hall" is tried as "hall_w" first; without such an entry the plain name
    // serves, so variants are optional.
    if (wide)
    {
        const auto found = map.find(scratch.assign(name).append(WIDE_SUFFIX));
        if (found != map.end())
            return &found->second;
    }
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
}
} // namespace

cl_Camera::cl_Camera(cl_CommandDistributor& distributor) : m_receiver(distributor, CAMERA_RECEIVER, this) {}

cl_Camera::~cl_Camera()
{
    Reset();
}

bool cl_Camera::ExecuteCmd(cl_Command& cmd)
{
    const CommandArguments args(cmd, CAMERA_RECEIVER);
    const CommandEntry* command = args.Find(COMMANDS, false);
    return command && (this->*command->run)(args);
}

bool cl_Camera::CmdSuspend(const CommandArguments&)
{
    // The generator's name is kept, so that Resume goes on with the same one.
    m_running = false;
    return true;
}

bool cl_Camera::CmdResume(const CommandArguments&)
{
    m_running = true;
    return true;
}

bool cl_Camera::CmdActivateShot(const CommandArguments& args)
{
    ActivateShot(args.String(0));
    return true;
}

bool cl_Camera::CmdAttachTo(const CommandArguments& args)
{
    const std::string node = args.String(0);
    m_running = node.empty();
    if (!m_camera)
    {
        LOG_WARNING("There is no scene camera to attach to '%s'.", node.c_str());
        return false;
    }
    // OGRE refuses to attach an object that already hangs on a node, so the old node has to let go
    // first.
    if (Ogre::SceneNode* parent = m_camera->getParentSceneNode())
        parent->detachObject(m_camera);
    if (node.empty())
        return true;
    Ogre::SceneManager* sceneManager = m_camera->getSceneManager();
    if (!sceneManager->hasSceneNode(node))
    {
        LOG_WARNING("There is no scene node '%s' for the camera to follow; it hangs on no node.",
                    node.c_str());
        return false;
    }
    sceneManager->getSceneNode(node)->attachObject(m_camera);
    return true;
}

void cl_Camera::Update(float)
{
    if (!m_running)
        return;
    // Looked up by name each frame, so that no pointer is kept to a generator that was replaced or
    // dropped by Reset.
    if (cl_ShotGenerator* generator = GetShotGenerator(m_generatorName))
        ApplyShot(Generate(m_generatorName, *generator));
}

void cl_Camera::InitScene(Ogre::Camera* camera)
{
    m_camera = camera;
    if (m_camera && m_camera->getAspectRatio() > WIDE_ASPECT)
        m_wideScreen = true;
    // Ends the old registration before the new one starts; the assignment alone would create the
    // new one while the old still stood.
    m_frames.reset();
    m_frames = std::make_unique<cl_GameTimeRegistration>(cl_GameTime::GetInstance(), this, "default", 2);
    cl_Backdrop* backdrop = ActiveBackdrop();
    if (!backdrop)
        return;
    backdrop->SetZoom(SCENE_START_ZOOM);
    if (m_pendingShotName.empty())
    {
        ActivateBackdropShot(CurrentScene()->GetActiveBackdropName());
    }
    else
    {
        ActivateShot(m_pendingShotName);
        m_pendingShotName.clear();
    }
    // ActivateShot turned this off if the shot is a fixed one. With the flag on again, Update
    // merely looks up an empty generator name in that case.
    m_running = true;
}

void cl_Camera::Reset()
{
    // The pending shot name and the current shot are not touched, so a name set before Reset still
    // counts at the next InitScene.
    m_generatorName.clear();
    m_running = false;
    m_shots.clear();
    m_generators.clear();
    m_reportedCircles.clear();
    m_reportedMissing.clear();
    m_frames.reset();
}

void cl_Camera::AddShot(const std::string& name, const Ogre::Vector3& position, float zoom, float rotation,
                        const std::string& backdrop)
{
    m_shots[name] = cl_Shot(position, zoom, rotation, backdrop);
}

void cl_Camera::AddShotGenerator(const std::string& id, std::unique_ptr<cl_ShotGenerator> generator)
{
    // Makes an empty entry for a new id. For a known one the assignment below deletes the old
    // generator, so pointers to it from GetShotGenerator are no longer valid.
    std::unique_ptr<cl_ShotGenerator>& entry = m_generators[id];
    if (entry)
        LOG_ERROR("A Shot Generator with the id '%s' already is registered.", id.c_str());
    entry = std::move(generator);
}

bool cl_Camera::HasShotGenerator(const std::string& name) const
{
    return GetShotGenerator(name) != nullptr;
}

cl_ShotGenerator* cl_Camera::GetShotGenerator(const std::string& name) const
{
    const std::unique_ptr<cl_ShotGenerator>* generator =
        FindVariant(m_generators, name, m_wideScreen, m_variantName);
    return generator ? generator->get() : nullptr;
}

bool cl_Camera::HasShot(const std::string& name) const
{
    return HasShotGenerator(name) || FindShot(name);
}

cl_Shot cl_Camera::GetShot(const std::string& name)
{
    if (const cl_Shot* shot = FindShot(name))
        return *shot;
    if (cl_ShotGenerator* generator = GetShotGenerator(name))
        return Generate(name, *generator);
    if (name != "current" && m_reportedMissing.insert(name).second)
        LOG_WARNING("Shot '%s' not found.", name.c_str());
    return m_currentShot;
}

void cl_Camera::ActivateShot(const std::string& name)
{
    const bool generator = HasShotGenerator(name);
    // A name that is no generator stops the running one, even if it is no shot at all; the view
    // then stays as it is.
    m_running = generator;
    m_generatorName = generator ? name : std::string();
    m_staticShotName = generator ? std::string() : name;
    if (HasShot(name))
        ApplyShot(GetShot(name));
}

void cl_Camera::ApplyShot(const cl_Shot& shot)
{
    // Set ahead of the scene check, so that the shot counts as current even when there is no scene
    // to show it.
    m_currentShot = shot;
    cl_Scene* scene = CurrentScene();
    if (!scene)
        return;
    scene->ActivateBackdrop(shot.backdrop);
    // A backdrop brought in applies its own first shot on the way; the view, and so the current shot, are
    // this one's.
    m_currentShot = shot;
    cl_Backdrop* backdrop = scene->GetActiveBackdrop();
    if (!backdrop)
        return;
    backdrop->SetZoom(shot.zoom);
    backdrop->SetLookAtPoint(shot.position);
    backdrop->UpdateCamera();
    backdrop->SetRoll(Ogre::Degree(shot.rotation).valueRadians());
}

void cl_Camera::ActivateBackdropShot(const std::string& backdropName)
{
    const std::string suffix = backdropName == "default" ? std::string() : "_" + backdropName;
    for (const char* first : {"avatar", "default"})
    {
        const std::string candidate = first + suffix;
        if (HasShot(candidate))
        {
            ActivateShot(candidate);
            return;
        }
    }
    for (const auto& entry : m_shots)
    {
        // With "door" and "door_w" both on the backdrop, a wide screen takes "door_w" and any
        // other takes "door". When nothing fits, the shot active before stays.
        if (entry.second.backdrop == backdropName && EndsInWide(entry.first) == m_wideScreen)
        {
            ActivateShot(entry.first);
            return;
        }
    }
}

cl_Shot cl_Camera::InterpolateShots(const cl_Shot& a, const cl_Shot& b, float positionWeight,
                                    float zoomWeight, float rotationWeight)
{
    // Weights are not clamped: zooms 1 and 2 give 1.25 at weight 0.25 and 2.5 at 1.5. Rotation
    // runs along the plain numbers, not the shorter way round: 350 to 10 at 0.5 gives 180.
    return cl_Shot(a.position + positionWeight * (b.position - a.position),
                   a.zoom + zoomWeight * (b.zoom - a.zoom),
                   a.rotation + rotationWeight * (b.rotation - a.rotation), "current");
}

cl_Shot cl_Camera::InterpolateShots(const cl_Shot& a, const cl_Shot& b, float weight)
{
    return InterpolateShots(a, b, weight, weight, weight);
}

Ogre::Vector3 cl_Camera::ProjectOnBackdrop(const Ogre::Vector3& point) const
{
    const cl_Backdrop* backdrop = ActiveBackdrop();
    if (!backdrop)
        return point;
    const Ogre::Vector3& eye = backdrop->GetEyePosition();
    return backdrop->RayToBackdropPlane(Ogre::Ray(eye, point - eye));
}

float cl_Camera::AngleOnBackdrop(const cl_Shot& a, const cl_Shot& b) const
{
    const cl_Backdrop* backdrop = ActiveBackdrop();
    if (!backdrop)
        return 0.0f;
    const Ogre::Vector3& eye = backdrop->GetEyePosition();
    return (a.position - eye).angleBetween(b.position - eye).valueRadians();
}

const cl_Shot* cl_Camera::FindShot(const std::string& name) const
{
    return FindVariant(m_shots, name, m_wideScreen, m_variantName);
}

cl_Shot cl_Camera::Generate(const std::string& name, cl_ShotGenerator& generator)
{
    // m_generating holds the generators at work, outermost first. If A asks for B's shot and B for
    // A's, it holds A and B when A comes up again, and B gets the current shot. Generators are
    // compared by address, since a name and its "_w" variant can lead to the same one.
    if (std::find(m_generating.begin(), m_generating.end(), &generator) != m_generating.end())
    {
        if (m_reportedCircles.insert(name).second)
            LOG_WARNING("The shot generator '%s' asks for its own shot; it gets the current shot instead.",
                        name.c_str());
        return m_currentShot;
    }
    m_generating.push_back(&generator);
    const cl_Shot shot = generator.GenerateShot();
    m_generating.pop_back();
    return shot;
}

cl_Scene* cl_Camera::CurrentScene()
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    return scenes ? scenes->GetLoadedScene() : nullptr;
}

cl_Backdrop* cl_Camera::ActiveBackdrop()
{
    const cl_Scene* scene = CurrentScene();
    return scene ? scene->GetActiveBackdrop() : nullptr;
}
