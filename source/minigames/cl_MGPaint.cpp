#include "minigames/cl_MGPaint.h"

#include "common/LogCall.h"
#include "common/MeshHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_SequencePlayer.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_GUISystem.h"
#include "minigames/ColourPot.h"
#include "minigames/MinigameScene.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreRay.h>
#include <OgreSceneManager.h>
#include <OgreSceneQuery.h>

namespace
{
const uint32_t CANVAS_QUERY_MASK = 0xFFFFFFFF;
// The buttons whose releases come to the minigame (OIS's left and right): only they hold a stroke.
const int LEFT_BUTTON = 0;
const int RIGHT_BUTTON = 1;

// The pots in the order they are hung up and tested.
const char* const POTS[] = {"purple", "white", "green", "red", "orange"};

// The colours of the keys 1 to 5 (OIS 2 to 6).
const struct
{
    int key;
    const char* colour;
} COLOUR_KEYS[] = {{2, "red"}, {3, "green"}, {4, "white"}, {5, "orange"}, {6, "purple"}};

cl_Scene* PaintScene()
{
    cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    return scenes ? scenes->GetLoadedScene() : nullptr;
}

cl_IngameMenu* PaintMenu()
{
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    return gui ? &gui->GetIngameMenu() : nullptr;
}

// Whether a foreground sequence holds the input (it is skipped instead).
bool SequencePlays()
{
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    return hub && hub->GetSequencePlayer().IsForegroundPlaying();
}
} // namespace

void cl_MGPaint::LoadFromXml(const TiXmlElement* element)
{
    // Without an accuracy any picture at all would win; without a brush no stroke would show.
    const std::string name = AttributeOrEmpty(*element, "name");
    if (!ReadNumber(ChildText(*element, "accuracy"), m_accuracy))
        LOG_ERROR("The painting '%s' needs a number in its element accuracy", name.c_str());
    if (!ReadNumber(ChildText(*element, "brush"), m_brush) || !(m_brush > 0.0f))
        LOG_ERROR("The painting '%s' needs a number above 0 in its element brush", name.c_str());
}

void cl_MGPaint::Start(const std::string& /*name*/)
{
    m_painting = false;
    cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    m_sceneManager = scenes ? scenes->GetOgreSceneManager() : nullptr;
    if (cl_IngameMenu* menu = PaintMenu())
    {
        menu->SetInventoryAllowed(false);
        if (menu->GetPartyGui().IsShown())
            menu->GetPartyGui().Hide();
    }
    const cl_Scene* scene = PaintScene();
    if (!m_sceneManager || !scene)
    {
        LOG_ERROR("The painting needs a loaded scene");
        m_sceneManager = nullptr;
        return;
    }
    m_canvas.Prepare(m_sceneManager);
    m_canvas.SetBrush(m_brush);
    DressScene(*scene);
    MinigameScene::NoteBuild(m_sceneSerial);
    m_canvas.ResetCanvas();
}

void cl_MGPaint::DressScene(const cl_Scene& scene)
{
    if (Ogre::Entity* canvas = scene.FindSceneObject(CANVAS_OBJECT))
        canvas->setMaterialName(PaintCanvas::MATERIAL, Ogre::RGN_DEFAULT);
    else
        LOG_WARNING("The scene '%s' has no canvas '%s'", scene.GetId().c_str(), CANVAS_OBJECT);
    for (const char* pot : POTS)
        AttachColourPot(scene, pot);
}

bool cl_MGPaint::Update(float dt)
{
    // The picture's textures outlive the scene; only what the load made anew needs them again, once it is
    // built (serial 0 while it is being built).
    if (m_sceneManager && MinigameScene::NoteBuild(m_sceneSerial) && m_sceneSerial != 0)
        DressScene(*PaintScene());
    return cl_Minigame::Update(dt);
}

void cl_MGPaint::End()
{
    if (m_rayQuery && m_sceneManager)
        m_sceneManager->destroyQuery(m_rayQuery);
    m_rayQuery = nullptr;
    m_painting = false;
    RestoreMenu();
}

void cl_MGPaint::RestoreMenu() const
{
    cl_IngameMenu* menu = PaintMenu();
    if (!menu)
        return;
    menu->SetInventoryAllowed(true);
    // Shown again exactly when the party has more than one member.
    menu->GetPartyGui().Layout();
    // The game sets no "use" pointer of its own: left set, a pot's pointer would stay over the game.
    menu->m_pointerFlags.leave = false;
    menu->m_pointerFlags.use = false;
    menu->UpdateMousePointer();
}

std::string cl_MGPaint::HitObject(const cl_Scene& scene, float x, float y)
{
    const RaycastResult hit = scene.RayQuery(x, y, PICK_MASK);
    return hit.hit && hit.object ? hit.object->getName() : std::string();
}

std::string cl_MGPaint::PotColour(const std::string& object)
{
    for (const char* pot : POTS)
    {
        if (object == std::string("co_") + pot)
            return pot;
    }
    return std::string();
}

void cl_MGPaint::MousePressed(float x, float y, int button)
{
    if (SequencePlays())
    {
        cl_GameComponents::GetInstance()->GetSequencePlayer().SkipForeground();
        return;
    }
    const cl_Scene* scene = PaintScene();
    if (!scene)
        return;
    const std::string object = HitObject(*scene, x, y);
    const std::string colour = PotColour(object);
    Ogre::Vector2 uv;
    if (!colour.empty())
        SetColour(colour);
    else if (object == CANVAS_OBJECT)
    {
        // No release would end the stroke of another button. A run that found no scene prepared no canvas
        // to draw on (a scene loaded later brings the canvas object, not the canvas).
        if ((button != LEFT_BUTTON && button != RIGHT_BUTTON) || !m_sceneManager)
            return;
        if (PickCanvas(x, y, uv))
            m_canvas.AddDab(uv.x, uv.y);
        m_painting = true;
    }
    else if (object.empty() && cl_Scene::IsInViewportMargin(x, y))
        Finish();
}

void cl_MGPaint::MouseMoved(float x, float y)
{
    if (SequencePlays())
        return;
    const cl_Scene* scene = PaintScene();
    if (!scene)
        return;
    const std::string object = HitObject(*scene, x, y);
    Ogre::Vector2 uv;
    if (m_painting && object == CANVAS_OBJECT && PickCanvas(x, y, uv))
        m_canvas.AddDab(uv.x, uv.y);
    if (cl_IngameMenu* menu = PaintMenu())
    {
        menu->m_pointerFlags.leave = object.empty() && cl_Scene::IsInViewportMargin(x, y);
        menu->m_pointerFlags.use = !PotColour(object).empty();
        menu->UpdateMousePointer();
    }
}

void cl_MGPaint::MouseReleased(float /*x*/, float /*y*/, int /*button*/)
{
    if (m_painting)
        m_canvas.CommitStrokes();
    m_painting = false;
}

void cl_MGPaint::KeyPressed(int key)
{
    if (key == KEY_ESCAPE)
    {
        Finish();
        return;
    }
    for (const auto& colourKey : COLOUR_KEYS)
    {
        if (key == colourKey.key)
            SetColour(colourKey.colour);
    }
}

void cl_MGPaint::Finish()
{
    // A run that found no scene prepared no canvas: what it holds is an earlier run's picture, or nothing.
    if (!m_sceneManager)
    {
        FireEvent("lose");
        return;
    }
    // What is judged is what stays on the canvas: a stroke still held is dropped, not baked in later.
    m_painting = false;
    m_canvas.DropStrokes();
    const bool won = m_canvas.Judge(m_accuracy);
    m_canvas.StorePainting();
    FireEvent(won ? "win" : "lose");
}

bool cl_MGPaint::PickCanvas(float x, float y, Ogre::Vector2& uv)
{
    const cl_Scene* scene = PaintScene();
    if (!scene || !scene->GetCamera() || !m_sceneManager)
        return false;
    const Ogre::Ray ray = scene->GetCamera()->getCameraToViewportRay(x, y);
    if (!m_rayQuery)
        m_rayQuery = m_sceneManager->createRayQuery(ray, CANVAS_QUERY_MASK);
    else
    {
        m_rayQuery->clearResults();
        m_rayQuery->setRay(ray);
    }
    m_rayQuery->setSortByDistance(true);
    const RaycastResult hit = RaycastToPolygonEx(m_rayQuery, uv, false);
    return hit.hit && hit.object && hit.object->getName() == CANVAS_OBJECT;
}
