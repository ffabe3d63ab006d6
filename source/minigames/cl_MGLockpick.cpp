/*
 * Plays a lock as a pick dragged by pointer movement over patches on the scene's backdrop. Start
 * chooses the layout, OnSceneReady builds the patches and begins m_pin, and from then on a press
 * can set m_grabbed, which switches MouseMoved from the pointer's look to DragPin. DragPin hands
 * the movement to LockPin::Move and shows its answer as shifted barriers, a rebuilt pick, sounds
 * or the win event. The patches are usable only while the backdrop with the noted serial is
 * active, so updates and drags ask KeepsLock first. Lock coordinates run from 0 to 1 across the
 * lock area.
 */
#include "minigames/cl_MGLockpick.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "common/cl_ScriptSystem.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_Patch.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_GUISystem.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"

#include <OgreCamera.h>
#include <OgreManualObject.h>
#include <OgreMath.h>
#include <OgreRay.h>
#include <OgreRenderQueue.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>
#include <tinyxml.h>

#include <cmath>

namespace
{
const int LOCKPICK_BACKGROUND_GROUP = 70;
// OGRE draws render queue groups in ascending order, so the pick comes after everything in a lower
// group.
const int PIN_GROUP = 100;
const float LOCKPICK_NO_DEPTH = -1.0f;
const int LOCKPICK_SOUND_CHANNEL = 2;
// The pick measures this much in clip units from its outer end to its tip.
const float PIN_LENGTH = 1.3f;

cl_IngameMenu* LockpickMenu()
{
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    return gui ? &gui->GetIngameMenu() : nullptr;
}

// Looked up afresh by each caller, as the loaded scene can change during a run; null without a
// scene manager or a loaded scene.
cl_Scene* LockpickScene()
{
    cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    return scenes ? scenes->GetLoadedScene() : nullptr;
}

Ogre::SceneManager* GameSceneManager()
{
    cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    return scenes ? scenes->GetOgreSceneManager() : nullptr;
}
} // namespace

// Frees the layouts only. The patches and the pick object are held by plain pointers, and End() is
// what takes them down.
cl_MGLockpick::~cl_MGLockpick() = default;

void cl_MGLockpick::LoadFromXml(const TiXmlElement* element)
{
    cl_SceneMinigame::LoadFromXml(element);
    if (const TiXmlElement* sounds = element->FirstChildElement("sounds"))
    {
        m_hitSound = ChildText(*sounds, "hit");
        m_resetSound = ChildText(*sounds, "reset");
        m_solvedSound = ChildText(*sounds, "solved");
    }
    m_pinWidth = NumberAttribute(*element, "pinWidth", m_pinWidth);
    m_barrierTexture = TextAttribute(*element, "barrierTexture", m_barrierTexture);
    m_barrierOffset = NumberAttribute(*element, "barrierOffset", m_barrierOffset);
    m_barrierWidth = NumberAttribute(*element, "barrierWidth", m_barrierWidth);
    m_barrierHeight = NumberAttribute(*element, "barrierHeight", m_barrierHeight);
    for (const TiXmlElement* barriers = element->FirstChildElement("barriers"); barriers;
         barriers = barriers->NextSiblingElement("barriers"))
    {
        // A mode seen for the first time gets a null entry here. A repeated mode loads into the
        // LockLayout it already has, so an m_current pointing at it stays valid.
        std::unique_ptr<LockLayout>& layout = m_layouts[IntegerAttribute(*barriers, "mode", 0)];
        if (!layout)
            layout = std::make_unique<LockLayout>();
        layout->LoadFromXml(*barriers);
    }
}

void cl_MGLockpick::Start(const std::string& name)
{
    m_grabbed = false;
    // The last run's pick stays out of reach (and cannot win) until this run's lock is built.
    m_pin = LockPin();
    if (cl_IngameMenu* menu = LockpickMenu())
        menu->SetInventoryAllowed(false);
    cl_ScriptSystem* script = cl_ScriptSystem::GetInstance();
    // Without a script system the run uses the layout of mode 0.
    const int difficulty = script ? script->GetDifficulty() : 0;
    auto found = m_layouts.find(difficulty);
    if (found == m_layouts.end())
    {
        found = m_layouts.find(0);
        LOG_WARNING("The lock pick '%s' has no layout for difficulty %i%s", name.c_str(), difficulty,
                    found == m_layouts.end() ? " nor for 0: no lock is built" : ", the one of 0 stands in");
    }
    // A borrowed pointer: m_layouts keeps the ownership. When null, OnSceneReady builds nothing
    // and m_pin is never begun.
    m_current = found == m_layouts.end() ? nullptr : found->second.get();
    // A lock of no size has nowhere to take the pick: the player could only leave.
    if (m_current && (!(m_current->area.width > 0.0f) || !(m_current->area.height > 0.0f)))
        LOG_ERROR("The lock pick '%s' has a lock of no size (width %g, height %g): its pick cannot be taken",
                  name.c_str(), m_current->area.width, m_current->area.height);
    // Comes after the layout is chosen, because OnSceneReady gives up when m_current is null.
    cl_SceneMinigame::Start(name);
    // No curtain falls for a scene that is current already: build at once.
    if (m_previousScene == m_scene)
        OnSceneReady(name);
}

void cl_MGLockpick::OnSceneReady(const std::string& /*name*/)
{
    cl_Scene* scene = LockpickScene();
    cl_Backdrop* backdrop = scene ? scene->GetActiveBackdrop() : nullptr;
    if (!m_current || !backdrop)
        return;
    // Must run before m_backdrop and its serial are overwritten: it uses both to decide whether
    // the earlier patches can still be destroyed.
    DestroyPatches();
    m_backdrop = backdrop;
    m_backdropSerial = backdrop->GetSerial();
    const LockArea& area = m_current->area;
    m_patches.push_back(backdrop->CreatePatch(m_current->background, LOCKPICK_NO_DEPTH,
                                              LOCKPICK_BACKGROUND_GROUP, 0, area.x, area.y, 0.0f, 0.0f,
                                              area.width, area.height));
    for (const std::unique_ptr<LockBarrier>& barrier : m_current->barriers)
    {
        barrier->CreatePatch(*backdrop, m_barrierTexture, m_barrierOffset, m_barrierWidth, m_barrierHeight);
        // The barrier and m_patches share this pointer: the barrier's copy serves to move the
        // patch, the list's to destroy it. DestroyPatches clears both.
        m_patches.push_back(barrier->m_patch);
    }
    // Begin comes before DrawPin, which reads the tip's position from m_pin, and before
    // UpdatePointer, whose CanTakePin needs a begun pick.
    m_pin.Begin(*m_current, m_pinWidth);
    DrawPin();
    // The pick can be taken from now on: the pointer standing over the lock says so before it moves.
    if (const cl_GUISystem* gui = cl_GUISystem::GetInstance())
        UpdatePointer(gui->GetMouseX(), gui->GetMouseY());
}

void cl_MGLockpick::End()
{
    if (cl_IngameMenu* menu = LockpickMenu())
    {
        menu->SetInventoryAllowed(true);
        menu->m_pointerFlags.leave = false;
        menu->m_pointerFlags.use = false;
        menu->UpdateMousePointer();
        menu->ShowMouse();
    }
    m_grabbed = false;
    // The pick and the patches go before the base class leaves the scene: once another backdrop is
    // active, DestroyPatches can only forget its pointers, not destroy the patches.
    DestroyPin();
    DestroyPatches();
    cl_SceneMinigame::End();
}

void cl_MGLockpick::DestroyPatches()
{
    // The patches go only from the backdrop that made them, while it is still the scene's.
    if (IsLockShown())
    {
        for (const cl_Patch* patch : m_patches)
            m_backdrop->DestroyPatch(patch);
    }
    // Runs in either case: if the backdrop is gone, these pointers are dead and are dropped
    // without being followed.
    m_patches.clear();
    m_backdrop = nullptr;
    if (m_current)
    {
        for (const std::unique_ptr<LockBarrier>& barrier : m_current->barriers)
            barrier->m_patch = nullptr;
    }
}

// Compares serials without following m_backdrop, which may point to a destroyed backdrop.
bool cl_MGLockpick::IsLockShown() const
{
    const cl_Scene* scene = LockpickScene();
    const cl_Backdrop* active = scene ? scene->GetActiveBackdrop() : nullptr;
    // A backdrop made anew may lie where the lock's lay: only the serial tells them apart.
    return m_backdrop && active && active->GetSerial() == m_backdropSerial;
}

bool cl_MGLockpick::KeepsLock()
{
    // True also when no lock has been built or its loss was already handled, since m_backdrop is
    // null then. This keeps the warning below to one per lost lock.
    if (!m_backdrop || IsLockShown())
        return true;
    LOG_WARNING("The lock pick's lock went with its scene while the pick ran: no pick can be taken any more");
    DestroyPatches();
    DestroyPin();
    // An unbegun pick makes CanTakePin false, so the UpdatePointer below no longer offers the lock
    // area.
    m_pin = LockPin();
    ReleasePin();
    // The pointer shows again where it moved unseen: its look tells what a press there does.
    if (const cl_GUISystem* gui = cl_GUISystem::GetInstance())
        UpdatePointer(gui->GetMouseX(), gui->GetMouseY());
    return false;
}

bool cl_MGLockpick::Update(float dt)
{
    // The result is not needed here: the run goes on without its lock, and the player can still
    // leave through the border.
    KeepsLock();
    return cl_SceneMinigame::Update(dt);
}

void cl_MGLockpick::MouseMoved(float x, float y)
{
    if (m_grabbed)
        DragPin(x, y);
    else
        UpdatePointer(x, y);
}

void cl_MGLockpick::UpdatePointer(float x, float y)
{
    cl_IngameMenu* menu = LockpickMenu();
    if (!menu)
        return;
    const bool border = cl_Scene::IsInViewportMargin(x, y);
    menu->m_pointerFlags.leave = border;
    // The border wins over the lock where both lie under the pointer, in the same order as
    // MousePressed tests them, so the look matches what a press does.
    menu->m_pointerFlags.use = !border && CanTakePin(x, y);
    menu->UpdateMousePointer();
}

void cl_MGLockpick::MousePressed(float x, float y, int /*button*/)
{
    if (cl_Scene::IsInViewportMargin(x, y))
    {
        FireEvent("lose");
        return;
    }
    if (!CanTakePin(x, y))
        return;
    m_grabbed = true;
    if (cl_IngameMenu* menu = LockpickMenu())
    {
        menu->m_pointerFlags.use = false;
        menu->UpdateMousePointer();
        menu->HideMouse();
    }
}

void cl_MGLockpick::MouseReleased(float x, float y, int /*button*/)
{
    // Releases that end no drag come here too, such as one after a press beside the lock or after
    // KeepsLock let the pick go.
    if (!m_grabbed)
        return;
    ReleasePin();
    // The pointer moved on unseen while it was hidden and may show up in the border: its look tells what a
    // press there does before the player makes one.
    UpdatePointer(x, y);
}

void cl_MGLockpick::ReleasePin()
{
    // KeepsLock calls this whether or not the pick is held; ShowMouse is meant only to undo the
    // HideMouse of a grab.
    if (!m_grabbed)
        return;
    m_grabbed = false;
    if (cl_IngameMenu* menu = LockpickMenu())
        menu->ShowMouse();
}

void cl_MGLockpick::DragPin(float /*x*/, float /*y*/)
{
    // The movement counts, not the place: the pointer is hidden and may stand anywhere.
    // A frame's input comes before its update, which may not have seen the lock go yet.
    const cl_GUISystem* gui = cl_GUISystem::GetInstance();
    // After a loss KeepsLock has already released the pick and reset m_pin, so there is nothing
    // left to move.
    if (!gui || !KeepsLock())
        return;
    // m_current is not null from here on: a grab needs a begun pick, and OnSceneReady begins one
    // only with a layout.
    const PinMove move = m_pin.Move(gui->GetMouseDX(), gui->GetMouseDY());
    if (move.accepted)
    {
        for (const std::unique_ptr<LockBarrier>& barrier : m_current->barriers)
        {
            // Barriers only slide up and down: x stays as the patch has it, y comes from the
            // barrier's state after the move.
            if (barrier->m_patch)
                barrier->m_patch->SetPosition(barrier->m_patch->GetPosition().x, barrier->PatchY());
        }
        DrawPin();
    }
    // A winning move returns here, so hit and reset sounds counted in the same move are not
    // played.
    if (move.win)
    {
        FireEvent("win");
        PlaySound(m_solvedSound);
        return;
    }
    for (int sound = 0; sound < move.hitSounds; ++sound)
        PlaySound(m_hitSound);
    for (int sound = 0; sound < move.resetSounds; ++sound)
        PlaySound(m_resetSound);
}

void cl_MGLockpick::PlaySound(const std::string& id) const
{
    if (cl_Sound* sound = cl_Sound::GetInstance())
        sound->GetMixer().PlaySound(id, nullptr, LOCKPICK_SOUND_CHANNEL, 1.0f);
}

bool cl_MGLockpick::CanTakePin(float x, float y) const
{
    // Before the lock is built the scene under the point may be the one the curtain falls over.
    Ogre::Vector2 lock;
    // The order matters: lock holds no value until ScreenToLock has returned true, and only then
    // may InsideArea read it.
    return m_pin.IsBegun() && ScreenToLock(x, y, lock) && InsideArea(lock);
}

bool cl_MGLockpick::InsideArea(const Ogre::Vector2& lock)
{
    return 0.0f < lock.x && lock.x < 1.0f && 0.0f < lock.y && lock.y < 1.0f;
}

bool cl_MGLockpick::ScreenToLock(float x, float y, Ogre::Vector2& lock) const
{
    const cl_Scene* scene = LockpickScene();
    const cl_Backdrop* backdrop = scene ? scene->GetActiveBackdrop() : nullptr;
    // A backdrop implies a scene, so the camera can be asked for here. The size tests keep the
    // divisions below from dividing by zero.
    if (!m_current || !backdrop || !scene->GetCamera() || m_current->area.width == 0.0f ||
        m_current->area.height == 0.0f)
        return false;
    // OGRE expects x and y as fractions of the viewport, 0 to 1 from its top left corner, not as
    // pixels.
    const Ogre::Ray ray = scene->GetCamera()->getCameraToViewportRay(x, y);
    const Ogre::Vector2 point = backdrop->WorldToBackdrop(backdrop->RayToBackdropPlane(ray));
    const LockArea& area = m_current->area;
    // With area.x 200 and width 400, a backdrop point at x 300 gives u = 100 / 400 = 0.25.
    lock = Ogre::Vector2((point.x - area.x) / area.width, (point.y - area.y) / area.height);
    return true;
}

// Checks nothing itself: DrawPin tests scene and camera, and its callers reach it only with a
// layout and an active backdrop.
Ogre::Vector2 cl_MGLockpick::LockToScreen(float u, float v) const
{
    const cl_Scene* scene = LockpickScene();
    const LockArea& area = m_current->area;
    const Ogre::Vector3 world =
        scene->GetActiveBackdrop()->BackdropToWorld(area.x + area.width * u, area.y + area.height * v);
    const Ogre::Camera& camera = *scene->GetCamera();
    // OGRE's product of a projection matrix and a Vector3 divides by w, so x and y come out ready
    // as -1 to 1.
    const Ogre::Vector3 clip = camera.getProjectionMatrix() * (camera.getViewMatrix() * world);
    return Ogre::Vector2(clip.x, clip.y);
}

// Scales a fraction f of the lock's height by the zoom and the viewport's height. For example,
// height 400, f 0.1, zoom 1 and 800 pixels give 40 / 800 * 0.5 = 0.025. Without a viewport the
// result is 0 and the pick has no width.
float cl_MGLockpick::LockHeightToScreen(float f) const
{
    const cl_Backdrop* backdrop = LockpickScene()->GetActiveBackdrop();
    const Ogre::Camera* camera = backdrop->GetCamera();
    const Ogre::Viewport* viewport = camera ? camera->getViewport() : nullptr;
    if (!viewport || viewport->getActualHeight() == 0)
        return 0.0f;
    return m_current->area.height * f * backdrop->GetZoom() /
           static_cast<float>(viewport->getActualHeight()) * 0.5f;
}

// Turns counter-clockwise where y points up: (1, 0) by 90 degrees becomes (0, 1).
Ogre::Vector2 cl_MGLockpick::RotateVector(const Ogre::Vector2& vector, float degrees)
{
    const float r = Ogre::Math::PI * degrees / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return Ogre::Vector2(vector.x * c - vector.y * s, vector.y * c + vector.x * s);
}

void cl_MGLockpick::DrawPin()
{
    Ogre::SceneManager* sceneManager = GameSceneManager();
    cl_Scene* scene = LockpickScene();
    if (!sceneManager || !scene || !scene->GetCamera())
        return;
    // Later calls refill section 0 of the existing object, so a drag creates no new object or
    // node.
    if (m_pinObject)
    {
        m_pinObject->beginUpdate(0);
        BuildPinGeometry();
        m_pinObject->end();
        return;
    }
    Ogre::SceneNode* root = scene->GetSceneRoot();
    // OGRE throws when a name is used twice, so both are tested before anything is created.
    if (!root || sceneManager->hasManualObject(PIN_NAME) || sceneManager->hasSceneNode(PIN_NAME))
    {
        LOG_ERROR("The lock pick's pin cannot be made: %s", root ? "its name is taken" : "no scene root");
        return;
    }
    m_pinObject = sceneManager->createManualObject(PIN_NAME);
    // The vertices are already in clip coordinates, so neither the camera's view nor its
    // projection may be applied to them again.
    m_pinObject->setUseIdentityProjection(true);
    m_pinObject->setUseIdentityView(true);
    m_pinObject->begin(PIN_NAME, Ogre::RenderOperation::OT_TRIANGLE_STRIP, Ogre::RGN_DEFAULT);
    BuildPinGeometry();
    m_pinObject->end();
    // Bounds taken from clip coordinates would mean nothing in the world, and culling could drop
    // the pick; infinite bounds keep it drawn.
    m_pinObject->setBoundingBox(Ogre::AxisAlignedBox::BOX_INFINITE);
    m_pinObject->setRenderQueueGroup(PIN_GROUP);
    root->createChildSceneNode(PIN_NAME)->attachObject(m_pinObject);
}

void cl_MGLockpick::BuildPinGeometry()
{
    const float a = LockHeightToScreen(m_pinWidth);
    const Ogre::Vector2 keyhole = LockToScreen(0.0f, 0.5f);
    const Ogre::Vector2 tip = LockToScreen(m_pin.GetU(), m_pin.GetV());
    const Ogre::Vector2 direction = (tip - keyhole).normalisedCopy();
    const Ogre::Vector2 across = RotateVector(direction, 90.0f);
    // The pick keeps its length while the tip moves: with the tip 0.5 from the keyhole, the outer
    // end lies 0.8 behind it, 1.3 in all. A tip farther than 1.3 away pulls the outer end in past
    // the keyhole.
    const Ogre::Vector2 outerEnd = keyhole - direction * (PIN_LENGTH - (tip - keyhole).length());
    const Ogre::Vector2 halfWidth = across * a / 2.0f;
    AddPinVertex(outerEnd - halfWidth, 0.0f, 0.0f);
    AddPinVertex(tip - halfWidth, 1.0f, 0.0f);
    AddPinVertex(tip + halfWidth, 1.0f, 1.0f);
    AddPinVertex(outerEnd + halfWidth, 0.0f, 1.0f);
    // The strip yields the triangles 0-1-2, 1-2-3 and 2-3-0. The first and last cover the
    // rectangle with the same winding; the middle one overlaps them with the opposite winding.
    for (const Ogre::uint32 index : {0u, 1u, 2u, 3u, 0u})
        m_pinObject->index(index);
}

void cl_MGLockpick::AddPinVertex(const Ogre::Vector2& position, float tu, float tv)
{
    // position() starts a new vertex in a ManualObject, so the texture coordinate has to follow
    // it.
    m_pinObject->position(position.x, position.y, 0.0f);
    m_pinObject->textureCoord(tu, tv);
}

void cl_MGLockpick::DestroyPin()
{
    Ogre::SceneManager* sceneManager = GameSceneManager();
    // Without an object of its own the run destroys nothing, so a node or object that made DrawPin
    // refuse the name is left alone.
    if (!m_pinObject || !sceneManager)
    {
        m_pinObject = nullptr;
        return;
    }
    // The scene may have gone since: only what OGRE still has is taken down.
    if (sceneManager->hasSceneNode(PIN_NAME))
        sceneManager->destroySceneNode(PIN_NAME);
    // Destroyed by name, not through m_pinObject, which may point to an object that went with its
    // scene.
    if (sceneManager->hasManualObject(PIN_NAME))
        sceneManager->destroyManualObject(PIN_NAME);
    m_pinObject = nullptr;
}
