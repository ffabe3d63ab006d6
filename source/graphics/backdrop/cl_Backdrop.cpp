/*
 * Hangs a flat picture made of patches in front of a fixed eye and lets the view slide over it
 * without turning the camera. Init makes the nodes, Activate attaches them, and SetCamera sizes
 * the plane to fill the view. Camera changes end in UpdateCamera, which places the camera,
 * expresses rotation and zoom in a custom projection, re-places the patches when needed and runs
 * the "OnUpdate" script. Patches are owned by m_patches, and callers get plain pointers to them.
 * The plane node's derived transform links world and backdrop coordinates in both directions.
 */
#include "graphics/backdrop/cl_Backdrop.h"

#include "common/LogCall.h"
#include "common/NestingCap.h"
#include "common/cl_GameTime.h"
#include "common/cl_ScriptSystem.h"
#include "graphics/backdrop/cl_LightPatch.h"
#include "graphics/backdrop/cl_PatchLoader.h"
#include "graphics/backdrop/cl_TexturePane.h"
#include "graphics/camera/CameraPlacement.h"

#include <OgreCamera.h>
#include <OgreMath.h>
#include <OgrePlane.h>
#include <OgreRay.h>
#include <OgreRenderQueue.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The field of view at construction, in degrees.
const float DEFAULT_FIELD_OF_VIEW = 45.0f;
// The plane lies ten times as far from the camera as the scene camera's target.
const float PLANE_DISTANCE_FACTOR = 10.0f;
// A vertical field of view is widened to the horizontal one of a 4:3 view.
const float FOUR_TO_THREE = 0.75f;
// How much a vertical set-up enlarges the plane beyond the view, against the edges of a wide lens.
const float LENS_MARGIN = 0.6f;
// Scene patches are drawn in group 70 unless told otherwise.
const int SCENE_GROUP = 70;
// Above SCENE_GROUP, so lights are drawn after the scene patches they shine on.
const int LIGHT_GROUP = 75;
// Backdrops made so far.
std::uint64_t g_backdropsMade = 0;
// "OnUpdate" hooks in progress, counted across all backdrops: a hook that moves a camera updates it again
// and so runs a hook again, through several backdrops perhaps. A chain nested this deep is cut.
NestingCap g_updateHooks(16);

// The distance along the ray to the plane; 0 when the ray misses it.
float DistanceToPlane(const Ogre::Ray& ray, const Ogre::Plane& plane)
{
    // The distance counts in lengths of the ray's direction, which need not be a unit vector as
    // long as the result goes back into getPoint of the same ray. A miss gives 0 and so the ray's
    // origin.
    const std::pair<bool, Ogre::Real> hit = ray.intersects(plane);
    return hit.first ? hit.second : 0.0f;
}
} // namespace

// The pointer returned stays valid until DestroyPatch or Destroy removes the patch.
template <class Patch> Patch* cl_Backdrop::Adopt(std::unique_ptr<Patch> patch)
{
    Patch* adopted = patch.get();
    m_patches.push_back(std::move(patch));
    return adopted;
}

cl_Backdrop::cl_Backdrop(float width, float height, const std::string& name)
    : m_name(name), m_serial(++g_backdropsMade), m_width(width), m_height(height),
      m_fieldOfView(Ogre::Degree(DEFAULT_FIELD_OF_VIEW).valueRadians())
{
}

cl_Backdrop::~cl_Backdrop()
{
    Destroy();
}

bool cl_Backdrop::Init(Ogre::SceneNode* parent, Ogre::SceneManager* sceneManager,
                       const std::string& cameraName, bool horizontal)
{
    // A second Init starts from nothing: patches and nodes of the first are gone, and the camera
    // has to be set again.
    Destroy();
    m_camera = nullptr;
    m_sceneManager = sceneManager;
    m_cameraName = cameraName;
    m_horizontal = horizontal;
    m_parentNode = parent;
    if (!m_sceneManager || !m_parentNode)
    {
        LOG_WARNING("Backdrop '%s' has no scene manager or node to hang under.", m_name.c_str());
        return false;
    }
    m_rootNode = m_parentNode->createChildSceneNode();
    m_planeNode = m_parentNode->createChildSceneNode();
    // Only the root node is detached, so nothing below it is drawn before Activate. The plane node
    // stays under the parent, whose transform its derived position and orientation include.
    m_parentNode->removeChild(m_rootNode);
    // From here on the patches are updated whether the backdrop is active or not, as Update does
    // not ask for m_active.
    m_frames = std::make_unique<cl_GameTimeRegistration>(cl_GameTime::GetInstance(), this, "default", 0);
    m_initialised = true;
    return true;
}

void cl_Backdrop::Activate()
{
    if (m_active || !m_initialised)
        return;
    // Set before the hook and the camera update: a script that activates the backdrop again
    // returns at once, and UpdateCamera does nothing while the flag is false.
    m_active = true;
    m_parentNode->addChild(m_rootNode);
    ApplyClipDistances();
    RunHook("OnActivate");
    UpdateCamera();
}

void cl_Backdrop::Deactivate()
{
    if (!m_active)
        return;
    m_parentNode->removeChild(m_rootNode);
    m_active = false;
    RunHook("OnDeactivate");
}

// Runs no "OnDeactivate" hook; call Deactivate first if the script has to hear of it. Calling it
// twice is harmless, as the second call finds m_initialised false.
void cl_Backdrop::Destroy()
{
    if (!m_initialised)
        return;
    // The patches go while the nodes and the scene manager are still there for their destructors.
    m_patches.clear();
    // Both nodes go: a backdrop built again for the next visit makes them anew.
    m_sceneManager->destroySceneNode(m_rootNode);
    m_sceneManager->destroySceneNode(m_planeNode);
    m_rootNode = nullptr;
    m_planeNode = nullptr;
    // Forgotten so that the patches of the next Init are placed even if eye and plane end up
    // exactly where they were.
    m_patchesPlacedFor.reset();
    m_frames.reset();
    m_initialised = false;
    m_active = false;
}

void cl_Backdrop::SetCamera(Ogre::Camera* camera, const Ogre::Vector3& position, const Ogre::Vector3& target,
                            float fieldOfView, const Ogre::Quaternion& cameraOrientation,
                            const Ogre::Quaternion& planeOrientation)
{
    m_camera = camera;
    if (m_camera && m_camera->getViewport())
    {
        const Ogre::Viewport& viewport = *m_camera->getViewport();
        m_camera->setAspectRatio(static_cast<Ogre::Real>(viewport.getActualWidth()) /
                                 static_cast<Ogre::Real>(viewport.getActualHeight()));
    }
    ApplyClipDistances();

    m_cameraPosition = position;
    // A target 3 units from the eye puts the plane 30 units away on the same line.
    m_baseLookPoint = position + PLANE_DISTANCE_FACTOR * (target - position);
    const float distance = (m_baseLookPoint - m_cameraPosition).length();
    float scale = 0.0f;
    if (m_horizontal)
    {
        m_fieldOfView = fieldOfView;
        // The width the view covers at the plane's distance, divided by the backdrop's width: at
        // 90 degrees, 500 units away and 1000 wide, it is 2 * 1 * 500 / 1000 = 1.
        scale = 2.0f * std::tan(m_fieldOfView / 2.0f) * distance / m_width;
    }
    else
    {
        // The conversion works on the tangent of the half angle: 0.75 / 0.75 = 1, so about 73.7
        // degrees vertical become 90 horizontal.
        m_fieldOfView = 2.0f * std::atan(std::tan(fieldOfView / 2.0f) / FOUR_TO_THREE);
        scale = 2.0f * std::tan(m_fieldOfView / 2.0f) * distance / m_width;
        // At 90 degrees 1 / cos(45) is 1.414, which gives a factor of 0.414 * 0.6 + 1 = 1.25; a
        // narrow lens stays close to 1.
        scale *= (1.0f / std::cos(m_fieldOfView / 2.0f) - 1.0f) * LENS_MARGIN + 1.0f;
    }
    // A scale of 0 (a target on the eye) would shrink the picture to a point, a negative one (a field of view
    // of half a turn or more) would show it mirrored.
    if (std::isfinite(scale) && scale > 0.0f)
        m_planeScale = scale;
    else
        LOG_WARNING(
            "Backdrop '%s' cannot fill the view: its width %f, field of view %f and plane distance %f "
            "give its plane the scale %f; it keeps the scale %f.",
            m_name.c_str(), static_cast<double>(m_width), static_cast<double>(fieldOfView),
            static_cast<double>(distance), static_cast<double>(scale), static_cast<double>(m_planeScale));

    // Before Init there is no plane node to place, and Init makes a fresh one and forgets the
    // camera, so SetCamera belongs after Init.
    if (m_planeNode)
    {
        m_planeNode->setPosition(m_baseLookPoint);
        m_planeNode->setScale(m_planeScale, m_planeScale, m_planeScale);
        m_planeNode->setOrientation(planeOrientation);
    }
    m_rightAxis = planeOrientation * Ogre::Vector3::UNIT_X;
    m_upAxis = planeOrientation * Ogre::Vector3::UNIT_Y;
    // Undoes earlier RotateCamera calls; roll and zoom stay as they are.
    m_lookAtPoint = m_baseLookPoint;
    m_eyePosition = position;
    m_cameraOrientation = cameraOrientation;
    UpdateCamera();
}

// Angles are in radians and add to the earlier rotation: angle1 turns about the plane's up axis,
// angle2 about its right axis. Just the look-at point moves; the camera keeps its orientation, and
// UpdateCamera turns the new point into a shift of the picture.
void cl_Backdrop::RotateCamera(float angle1, float angle2)
{
    Ogre::Vector3 direction = m_lookAtPoint - m_eyePosition;
    direction = Ogre::Quaternion(Ogre::Radian(angle1), m_upAxis) * direction;
    direction = Ogre::Quaternion(Ogre::Radian(angle2), m_rightAxis) * direction;
    m_lookAtPoint = m_eyePosition + direction;
    UpdateCamera();
}

void cl_Backdrop::SetZoom(float zoom)
{
    m_zoom = zoom;
    UpdateCamera();
}

void cl_Backdrop::UpdateCamera()
{
    if (!m_initialised || !m_active || !m_camera)
        return;
    // Switched off first, so that getProjectionMatrix below returns the camera's own projection.
    // Otherwise shift and zoom would be multiplied onto those of the last call and pile up.
    m_camera->setCustomProjectionMatrix(false);
    const Ogre::Quaternion& q = m_cameraOrientation;
    // Builds the view from its right, up and backward axes. OGRE cameras look along their negative
    // z, so this one looks along the negative y axis of m_cameraOrientation, with the negative z
    // axis as up.
    const Ogre::Quaternion view(q * Ogre::Vector3::UNIT_X, -(q * Ogre::Vector3::UNIT_Z),
                                q * Ogre::Vector3::UNIT_Y);
    PlaceCamera(*m_camera, m_eyePosition,
                view * Ogre::Quaternion(Ogre::Radian(m_roll), Ogre::Vector3::UNIT_Z));

    // The shift moves the look-at point's place on the plane to the middle of the view.
    const Ogre::Ray toLookAt(m_eyePosition, m_lookAtPoint - m_eyePosition);
    const Ogre::Plane plane(m_planeNode->getOrientation() * Ogre::Vector3::UNIT_Z, m_baseLookPoint);
    const Ogre::Vector3 hit = toLookAt.getPoint(DistanceToPlane(toLookAt, plane));
    const Ogre::Vector3 offset = hit - m_baseLookPoint;
    const float length = (hit - m_eyePosition).length();
    // The offset on the plane as a share of the distance: 100 units along the right axis at a
    // distance of 1000 gives -0.1. The length is 0 when the ray misses the plane or the look-at
    // point is the eye itself, and the shift is then 0 instead of a division by zero.
    m_shiftX = length > 0.0f ? -offset.dotProduct(m_rightAxis) / length : 0.0f;
    m_shiftY = length > 0.0f ? offset.dotProduct(m_upAxis) / length : 0.0f;

    Ogre::Matrix4 shift = Ogre::Matrix4::IDENTITY;
    // In the third column the shift is multiplied by the depth, which the perspective division
    // takes out again, so the picture moves by the same amount at every depth.
    shift[0][2] = m_shiftX;
    shift[1][2] = m_shiftY;
    Ogre::Matrix4 zoom = Ogre::Matrix4::IDENTITY;
    // A zoom that is not above 0 would fold the view up: it counts as 1.
    const float inverseZoom = m_zoom > 0.0f ? 1.0f / m_zoom : 1.0f;
    // A larger zoom shows more: a value of 2 halves the picture's size on the screen.
    zoom[0][0] = inverseZoom;
    zoom[1][1] = inverseZoom;
    // Zoom acts first on the view's x and y, then the shift is added, so the shift itself is not
    // scaled by the zoom.
    m_camera->setCustomProjectionMatrix(true, m_camera->getProjectionMatrix() * shift * zoom);

    RefreshPatches();
    // Must stay the last step, here and in the methods that end with UpdateCamera: the script may
    // have deleted the backdrop, and no member may be touched afterwards.
    RunUpdateHook();
}

void cl_Backdrop::RunUpdateHook() const
{
    // Counted outside the backdrop: the hook may delete it.
    const NestingCap::Call hook(g_updateHooks);
    if (hook.Cuts())
        LOG_ERROR("The \"OnUpdate\" hook of backdrop '%s' keeps moving the camera: hooks nested %i deep; the "
                  "rest of this chain is cut.",
                  m_name.c_str(), g_updateHooks.Limit());
    if (hook.Runs())
        RunHook("OnUpdate");
}

bool cl_Backdrop::PatchPlacement::operator==(const PatchPlacement& other) const
{
    // Compares exactly, without a tolerance: the smallest movement counts as a new placement and
    // costs no more than a refresh.
    return eye == other.eye && planePosition == other.planePosition &&
           planeOrientation == other.planeOrientation && planeScale == other.planeScale;
}

void cl_Backdrop::RefreshPatches()
{
    const PatchPlacement placement{m_eyePosition, m_planeNode->_getDerivedPosition(),
                                   m_planeNode->_getDerivedOrientation(), m_planeNode->_getDerivedScale()};
    // Look-at point, roll and zoom are not part of the placement, so rotating or zooming does not
    // refresh the patches.
    if (m_patchesPlacedFor == placement)
        return;
    for (const std::unique_ptr<cl_Patch>& patch : m_patches)
        patch->Refresh();
    m_patchesPlacedFor = placement;
}

void cl_Backdrop::Update(float dt)
{
    // The loop holds iterators into m_patches, so a patch must not add or destroy patches of this
    // backdrop during its update.
    for (const std::unique_ptr<cl_Patch>& patch : m_patches)
        patch->Update(dt);
}

Ogre::Vector3 cl_Backdrop::RayToBackdropPlane(const Ogre::Ray& ray) const
{
    if (!m_planeNode)
        return ray.getOrigin();
    const Ogre::Plane plane(m_planeNode->_getDerivedOrientation() * Ogre::Vector3::UNIT_Z,
                            m_planeNode->_getDerivedPosition());
    // A ray that misses the plane gives its own origin, the same answer as without a plane node.
    return ray.getPoint(DistanceToPlane(ray, plane));
}

Ogre::Vector2 cl_Backdrop::WorldToBackdrop(const Ogre::Vector3& point) const
{
    if (!m_planeNode)
        return Ogre::Vector2(m_width / 2.0f - point.x, m_height / 2.0f - point.y);
    // Undoes BackdropToWorld in reverse order: position, then rotation, then scale. The plane's
    // origin is the middle of the picture and both axes run against the backdrop's: at 1024 x 768,
    // local (0, 0) is (512, 384) and local (100, 50) is (412, 334).
    const Ogre::Vector3 local = m_planeNode->_getDerivedOrientation().Inverse() *
                                (point - m_planeNode->_getDerivedPosition()) /
                                m_planeNode->_getDerivedScale();
    return Ogre::Vector2(m_width / 2.0f - local.x, m_height / 2.0f - local.y);
}

Ogre::Vector3 cl_Backdrop::BackdropToWorld(float x, float y) const
{
    const Ogre::Vector3 local(m_width / 2.0f - x, m_height / 2.0f - y, 0.0f);
    if (!m_planeNode)
        return local;
    // Scaled before it is rotated, as the scale belongs to the plane's own axes. With a width of
    // 1024 and a scale of 2, x = 412 gives local 100 and so 200 units from the middle.
    return m_planeNode->_getDerivedOrientation() * (local * m_planeNode->_getDerivedScale()) +
           m_planeNode->_getDerivedPosition();
}

cl_Patch* cl_Backdrop::LoadPatch(const TiXmlElement& element)
{
    if (!TakesPatches())
        return nullptr;
    std::unique_ptr<cl_Patch> patch = cl_PatchLoader(*this).Load(element);
    // Null when the backdrop is not initialised or the loader made no patch; nothing is stored
    // then.
    return patch ? Adopt(std::move(patch)) : nullptr;
}

bool cl_Backdrop::DestroyPatch(const cl_Patch* patch)
{
    const auto found =
        std::find_if(m_patches.begin(), m_patches.end(),
                     [patch](const std::unique_ptr<cl_Patch>& own) { return own.get() == patch; });
    if (found == m_patches.end())
        return false;
    m_patches.erase(found);
    return true;
}

cl_Patch* cl_Backdrop::CreatePatch(const std::string& texture, float camDist, int renderQueueGroup,
                                   int renderQueuePriority, float x, float y, float texLeft, float texTop,
                                   float texWidth, float texHeight)
{
    if (!TakesPatches())
        return nullptr;
    cl_Patch* patch = Adopt(std::make_unique<cl_Patch>(*this, texWidth, texHeight));
    patch->SetTexture(texture);
    patch->SetPosition(x, y);
    patch->SetManualAlpha(true);
    patch->UpdateMaterial();
    // A distance of -1 or less means a patch without depth: it is drawn purely by queue order, and
    // group 0 is taken literally. Any other distance makes a scene patch that nearer geometry can
    // cover, and there group 0 stands for SCENE_GROUP.
    if (camDist <= -1.0f)
    {
        patch->SetDepthWrite(false);
        patch->SetDepthCheck(false);
        PlaceInRenderQueue(*patch, renderQueueGroup, renderQueuePriority);
        patch->UpdateMaterial();
    }
    else
    {
        PlaceInRenderQueue(*patch, renderQueueGroup != 0 ? renderQueueGroup : SCENE_GROUP,
                           renderQueuePriority);
        patch->SetDepthWrite(false);
        patch->SetDepthCheck(true);
        patch->UpdateMaterial();
        patch->SetCameraDistance(camDist);
        patch->SetDistanceMode(0);
        patch->UpdatePosition();
    }
    patch->SetTextureRect(texLeft, texTop, texWidth, texHeight);
    return patch;
}

cl_LightPatch* cl_Backdrop::CreateLightPatch(const std::string& texture, float x, float y, float texLeft,
                                             float texTop, float texWidth, float texHeight)
{
    if (!TakesPatches())
        return nullptr;
    cl_LightPatch* patch = Adopt(std::make_unique<cl_LightPatch>(*this, texWidth, texHeight));
    patch->SetTexture(texture);
    patch->SetPosition(x, y);
    patch->SetTextureRect(texLeft, texTop, texWidth, texHeight);
    // Lights are hidden by nearer geometry but write no depth themselves, so overlapping lights do
    // not cut each other off.
    patch->SetDepthWrite(false);
    patch->SetDepthCheck(true);
    PlaceInRenderQueue(*patch, LIGHT_GROUP, 0);
    patch->UpdateMaterial();
    return patch;
}

void cl_Backdrop::PlaceInRenderQueue(cl_Patch& patch, int group, int priority) const
{
    // Negative groups end up in the highest one too. Both values are brought into range before the
    // casts below, which would otherwise cut them to 8 and 16 bits.
    if (group < 0 || group > Ogre::RENDER_QUEUE_MAX)
    {
        LOG_WARNING("Backdrop '%s': render queue %i does not exist; the patch is drawn in %i.",
                    m_name.c_str(), group, static_cast<int>(Ogre::RENDER_QUEUE_MAX));
        group = Ogre::RENDER_QUEUE_MAX;
    }
    // A priority out of OGRE's 16 bits would wrap: -1 would draw the patch last instead of first.
    const int kept = std::clamp(priority, 0, static_cast<int>(std::numeric_limits<uint16_t>::max()));
    if (kept != priority)
        LOG_WARNING(
            "Backdrop '%s': render queue priority %i does not exist; the patch is drawn with priority %i.",
            m_name.c_str(), priority, kept);
    patch.GetPane().setRenderQueueGroup(static_cast<uint8_t>(group));
    patch.GetPane().SetPriority(static_cast<uint16_t>(kept));
}

void cl_Backdrop::RunHook(const std::string& event) const
{
    const auto found = m_hooks.find(event);
    cl_ScriptSystem* scripts = cl_ScriptSystem::GetInstance();
    // An event without a script, or with an empty one, is skipped silently.
    if (found != m_hooks.end() && !found->second.empty() && scripts)
        scripts->ExecuteString(found->second);
}

void cl_Backdrop::SetNearClipDistance(float distance)
{
    // OGRE refuses a near plane at or behind the eye.
    if (!(distance > 0.0f))
    {
        LOG_WARNING("Backdrop '%s': a near clip distance of %f is not above 0; it stays %f.", m_name.c_str(),
                    static_cast<double>(distance), static_cast<double>(m_nearClipDistance));
        return;
    }
    m_nearClipDistance = distance;
    ApplyClipDistances();
}

void cl_Backdrop::SetFarClipDistance(float distance)
{
    // 0 is OGRE's endless far plane. Any other at the near plane makes the projection divide by zero, one
    // before it turns the depth around, and one that is no finite number spoils the projection too. The
    // near distance is set first, as a backdrop element gives both.
    if (distance != 0.0f && !(distance > m_nearClipDistance && std::isfinite(distance)))
    {
        LOG_WARNING("Backdrop '%s': a far clip distance of %f is neither 0 (endless) nor beyond the near one "
                    "of %f; it stays %f.",
                    m_name.c_str(), static_cast<double>(distance), static_cast<double>(m_nearClipDistance),
                    static_cast<double>(m_farClipDistance));
        return;
    }
    m_farClipDistance = distance;
    ApplyClipDistances();
}

bool cl_Backdrop::TakesPatches() const
{
    if (!m_initialised)
        LOG_WARNING("Backdrop '%s' is not initialised and takes no patch.", m_name.c_str());
    return m_initialised;
}

void cl_Backdrop::ApplyClipDistances() const
{
    // Without a camera the distances wait in the members; SetCamera and Activate hand them over
    // later.
    if (!m_camera)
        return;
    m_camera->setNearClipDistance(m_nearClipDistance);
    m_camera->setFarClipDistance(m_farClipDistance);
}
