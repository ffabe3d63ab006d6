/*
 * Shows a cauldron scene with an ingredient shelf, and passes the mouse on to a recipe object that
 * keeps the brewing state. Start makes the mixture, then the recipe that works on it, then the
 * scene and the overlay laid out from the recipe's measures. The recipe calls back into this class
 * through its Host interface for what has to be seen or heard. Update carries the mixture's
 * colour, rotation and spin over to materials, light and sound before it advances the recipe. A
 * chart can end the run while handling an event, which frees recipe and mixture, so code after
 * such a call must not use them unchecked.
 */
#include "minigames/cl_MGAlchemy.h"

#include "assets/cl_ItemAsset.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_SpokentextAsset.h"
#include "assets/cl_SpokentextPool.h"
#include "assets/cl_TextPool.h"
#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/cl_FloatNoise.h"
#include "common/cl_Localizer.h"
#include "common/cl_ValueSourceManager.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_LightPatch.h"
#include "graphics/characters/cl_Character.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "gui/cl_TarqTextAreaOverlayElement.h"
#include "minigames/MinigameResources.h"
#include "minigames/MousePointerIcon.h"
#include "minigames/cl_Mixture.h"
#include "platform/particles/ParticleSystemManager.h"
#include "sound/cl_PlaybackObject.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreTechnique.h>

#include <cmath>

namespace
{
const char* const WATER_SOUND = "chapter2\\part3\\kochen_wasser";
const char* const DROP_SOUND = "chapter2\\part3\\kochen_zutat";
const char* const HISS_SOUND = "chapter2\\part3\\kochen_zischen";
const char* const STIR_SOUND = "chapter2\\part3\\kochen_umruehren";
const int SOUND_CHANNEL = 2;
const char* const MIXTURE_NOISE = "mixture_noise";
const char* const POT_NOISE = "topf_noise";
const char* const ALCHEMY_PLANE_MESH = "mixture_plane";
const char* const LIQUID_MATERIAL = "mixture/base";
const Ogre::Vector3 CAMERA_POSITION(349, 225, -224);
const Ogre::Vector3 CAMERA_TARGET(362, 113, -274);
// The liquid's surface in its node: the plane mesh lies 10 below the node.
const Ogre::Plane LIQUID_PLANE(Ogre::Vector3::UNIT_Y, -10.0f);
// BuildOverlay tests these names before it creates anything, and End destroys by them. A new fixed
// element of the overlay has to be added here too.
const char* const OVERLAY_NAMES[] = {"_container", "_endscreen", "_itemcontainer", "inactiveStep",
                                     "activeStep"};

cl_SoundMixer* AlchemyMixer()
{
    cl_Sound* sound = cl_Sound::GetInstance();
    return sound ? &sound->GetMixer() : nullptr;
}

// Without a mixer the id is 0. Playback takes ids of 0 and below as no sound, so callers need no
// test of their own.
int Play(const char* id)
{
    cl_SoundMixer* mixer = AlchemyMixer();
    return mixer ? mixer->PlaySound(id, nullptr, SOUND_CHANNEL, 1.0f) : 0;
}

// The playback when it still runs; quiet about ended ones (the mixer logs asking for them).
cl_PlaybackObject* Playback(int id)
{
    cl_SoundMixer* mixer = AlchemyMixer();
    return mixer && id > 0 ? mixer->GetPlaybackObject(id) : nullptr;
}

cl_IngameMenu* AlchemyMenu()
{
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    return gui ? &gui->GetIngameMenu() : nullptr;
}

cl_ValueSourceManager* ValueSources()
{
    return cl_ValueSourceManager::GetInstance();
}

// Step 3 gives "spokentexts__tseq_anleitung___schritt_3_st_1".
std::string SpokenStepId(int step)
{
    return Format("spokentexts__tseq_anleitung___schritt_%i_st_1", step);
}

// The current character's hold count (its idle time starts again); nothing without one.
void AddToBusyCount(int change)
{
    const cl_GameComponents* game = cl_GameComponents::GetInstance();
    if (cl_Character* character = game ? game->GetCurrentCharacter() : nullptr)
        character->SetBusyCount(character->GetBusyCount() + change);
}

// A noise from 0 to max under the name, linked so that only this one is changed and removed later.
void AddNoise(const char* name, float max, float period, cl_FloatSourceLink& link)
{
    cl_ValueSourceManager* sources = ValueSources();
    if (!sources)
        return;
    auto noise = std::make_unique<cl_FloatNoise>(0.0f, max, period);
    // The link is bound before the move, because afterwards the local pointer is null and the
    // manager owns the noise.
    link.Bind(noise.get());
    sources->AddFloatSource(name, std::move(noise));
}

bool HasOverlayFactory(const std::string& type)
{
    return Ogre::OverlayManager::getSingleton().getOverlayElementFactoryMap().count(type) > 0;
}
} // namespace

cl_MGAlchemy::cl_MGAlchemy() = default;

cl_MGAlchemy::~cl_MGAlchemy() = default;

void cl_MGAlchemy::Start(const std::string& name)
{
    CreateScene(name);
    m_waterSound = Play(WATER_SOUND);
    // UpdateStirSound takes exactly -1 as the sign that no stirring sound was started.
    m_stirSound = -1;
    // BuildIngredientSlots lowers the count again near the end of Start, so the character is held
    // only while the minigame is set up.
    AddToBusyCount(1);
    // CreateScene has just hidden the menu. The brewing needs it for the pointer tag and the
    // mouse-over text, but without the inventory.
    if (cl_IngameMenu* menu = AlchemyMenu())
    {
        menu->Show();
        menu->SetInventoryAllowed(false);
    }
    // The recipe is given a reference to the mixture, so the mixture is made first and freed last.
    m_mixture = std::make_unique<cl_Mixture>();
    m_recipe = std::make_unique<cl_AlchemyRecipe>(static_cast<cl_AlchemyRecipe::Host&>(*this), *m_mixture);
    m_aspect = MinigameResources::ViewportAspect();

    // The noises are registered before BuildScene, whose light patches refer to them by name.
    AddNoise(MIXTURE_NOISE, 0.2f, 3.0f, m_mixtureNoise);
    AddNoise(POT_NOISE, 0.5f, 10.0f, m_potNoise);

    // The layout has to be known before BuildOverlay, which reads the column's width and hidden
    // position from the recipe.
    m_recipe->Layout(m_aspect);
    if (m_sceneManager)
    {
        BuildScene();
        BuildOverlay(name);
    }
    // Started only once the overlay is built, so that a step shown from here on finds its text
    // elements.
    m_recipe->Start(m_aspect);
    BuildIngredientSlots();
    m_flashTimer = 0.0f;
    m_stirring = false;
}

void cl_MGAlchemy::BuildScene()
{
    // Replaces the eye position that CreateScene chose for every fullscreen minigame.
    Ogre::SceneNode* eye = m_camera->getParentSceneNode();
    eye->setPosition(CAMERA_POSITION);
    eye->lookAt(CAMERA_TARGET, Ogre::Node::TS_WORLD);

    m_mixtureNode = m_rootNode->createChildSceneNode("mixturenode", Ogre::Vector3(348, 100, -274));
    if (particles::ParticleSystemManager::getSingletonPtr())
        m_mixture->Build(m_sceneManager, m_mixtureNode);

    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    // End leaves this mesh in the global mesh manager, so a later run finds it there and must not
    // create it again.
    if (!meshes.resourceExists(ALCHEMY_PLANE_MESH, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME))
        meshes.createPlane(ALCHEMY_PLANE_MESH, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME,
                           LIQUID_PLANE, 100, 100, 1, 1, true, 1, 1.0f, 1.0f, Ogre::Vector3::UNIT_X);
    m_liquid = m_sceneManager->createEntity("base", ALCHEMY_PLANE_MESH);
    if (Ogre::MaterialManager::getSingleton().resourceExists(LIQUID_MATERIAL))
        m_liquid->setMaterialName(LIQUID_MATERIAL);
    else
        LOG_ERROR("The material '%s' of the cauldron's liquid does not exist.", LIQUID_MATERIAL);
    m_mixtureNode->attachObject(m_liquid);

    m_backdrop = std::make_unique<cl_Backdrop>(2000.0f, 1500.0f, "default");
    if (!m_backdrop->Init(m_rootNode, m_sceneManager, "", false))
        return;
    const struct
    {
        const char* texture;
        float x, y;
    } quarters[] = {
        {"zaubererschule_detail_kochtopf_back01.png", 0, 0},
        {"zaubererschule_detail_kochtopf_back02.png", 1024, 0},
        {"zaubererschule_detail_kochtopf_back03.png", 0, 1024},
        {"zaubererschule_detail_kochtopf_back04.png", 1024, 1024},
    };
    // The picture is cut into four pieces of 1024 x 1024, laid two by two at the offsets 0 and
    // 1024.
    for (const auto& quarter : quarters)
        m_backdrop->CreatePatch(quarter.texture, 100.0f, 0, 0, quarter.x, quarter.y, 0, 0, 1024, 1024);
    m_potionLight = m_backdrop->CreateLightPatch("zaubererschule_detail_kochtopf_light_potion.dds", 322, 274,
                                                 0, 0, 1024, 1024);
    // The potion's light follows the mixture noise, which SetNoise changes when an ingredient is
    // accepted; the pot's light has a noise of its own and keeps its pace.
    if (m_potionLight)
        m_potionLight->SetAlphaSource(MIXTURE_NOISE);
    if (cl_LightPatch* potLight = m_backdrop->CreateLightPatch(
            "zaubererschule_detail_kochtopf_lightpatch.dds", 342, 344, 0, 0, 1024, 1024))
        potLight->SetAlphaSource(POT_NOISE);

    const Ogre::Quaternion orientation(-0.977228f, -0.205199f, -0.00550331f, -0.0537463f);
    Ogre::Quaternion plane;
    // Swapping the Y and Z axes mirrors the frame, and negating all three mirrors it back. The
    // axes therefore stay right-handed, which a quaternion needs to represent them.
    plane.FromAxes(-orientation.xAxis(), -orientation.zAxis(), -orientation.yAxis());
    m_backdrop->SetCamera(m_camera, CAMERA_POSITION, CAMERA_TARGET, 1.02597f, orientation, plane);
    m_backdrop->Activate();
    m_backdrop->SetZoom(1.2f);
}

Ogre::OverlayElement* cl_MGAlchemy::AddPanel(const std::string& name, const std::string& material,
                                             float width, float height, float x, float y)
{
    Ogre::OverlayElement* panel = Ogre::OverlayManager::getSingleton().createOverlayElement("Panel", name);
    // Relative metrics count the viewport's width and height as 1 each, so the layout does not
    // depend on the resolution.
    panel->setMetricsMode(Ogre::GMM_RELATIVE);
    panel->setDimensions(width, height);
    panel->setPosition(x, y);
    // A missing material is logged, but the panel is still made, so callers get an element they
    // can use.
    if (Ogre::MaterialManager::getSingleton().resourceExists(material))
        panel->setMaterialName(material);
    else
        LOG_ERROR("The material '%s' of the alchemy overlay element '%s' does not exist.", material.c_str(),
                  name.c_str());
    panel->show();
    return panel;
}

void cl_MGAlchemy::BuildOverlay(const std::string& name)
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // All names are tested before the first element is made. With m_overlay left null, End skips
    // its clean-up and so does not destroy elements that belong to others.
    for (const char* element : OVERLAY_NAMES)
    {
        if (overlays.hasOverlayElement(element))
        {
            LOG_ERROR(
                "The overlay element '%s' of the alchemy minigame '%s' exists already; it shows no shelf.",
                element, name.c_str());
            return;
        }
    }
    if (overlays.getByName(name) || !HasOverlayFactory("TarqTextArea"))
    {
        LOG_ERROR("The alchemy minigame '%s' cannot make its overlay; it shows no shelf.", name.c_str());
        return;
    }
    m_overlay = overlays.create(name);
    m_overlay->show();
    // Both columns start at the hidden position; SetShelfX moves them from there.
    const float hiddenX = m_recipe->GetColumnHiddenX();
    const float width = m_recipe->GetColumnWidth();
    const std::string uv = "0.465 0 0.94 0.5";
    m_container = static_cast<Ogre::OverlayContainer*>(
        AddPanel("_container", "kochtopf/spalte1", width, 0.333f, hiddenX, 0));
    m_container->setParameter("uv_coords", uv);
    m_overlay->add2D(m_container);
    // The picture keeps a 1.6 proportion at full height. At an aspect of 16:9 it takes 0.9 of the
    // width and starts at 0.05; at 4:3 it is 1.2 wide and overhangs each side by 0.1.
    const float picture = 1.6f / m_aspect;
    m_endScreen = AddPanel("_endscreen", "kochtopf/endscreen", picture, 1.0f, 0.5f * (1.0f - picture), 0);
    m_endScreen->setParameter("uv_coords", "0 0 0.9375 0.5859375");
    m_overlay->add2D(static_cast<Ogre::OverlayContainer*>(m_endScreen));
    m_endScreen->hide();
    // It begins where the first column ends, at 0.333. With its height of 0.777 it reaches 1.11,
    // past the lower edge of the screen.
    m_itemContainer = static_cast<Ogre::OverlayContainer*>(
        AddPanel("_itemcontainer", "kochtopf/spalte2", width, 0.777f, hiddenX, 0.333f));
    m_itemContainer->setParameter("uv_coords", uv);
    m_overlay->add2D(m_itemContainer);

    // The width is 0.18 at 4:3 and shrinks as the screen widens, to 0.135 at 16:9, so the text box
    // keeps its proportion to the screen's height.
    const float textWidth = 0.18f / (m_aspect / (4.0f / 3.0f));
    const struct
    {
        const char* name;
        float y;
        float alpha;
        Ogre::OverlayElement** element;
    } texts[] = {
        {"inactiveStep", 0.048667f, 0.5f, &m_inactiveStep},
        {"activeStep", 0.077f, 1.0f, &m_activeStep},
    };
    // Each row names the member that receives its element, so one loop fills both. The two differ
    // in height on the column and in the alpha of their black text.
    for (const auto& text : texts)
    {
        Ogre::OverlayElement* area = overlays.createOverlayElement("TarqTextArea", text.name);
        area->setMetricsMode(Ogre::GMM_RELATIVE);
        area->setDimensions(textWidth, 0);
        area->setPosition(0.05f / m_aspect, text.y);
        area->setColour(Ogre::ColourValue(0, 0, 0, text.alpha));
        area->setParameter("font_name", "Dauphin");
        area->setParameter("char_height", Ogre::StringConverter::toString(0.025f));
        area->setParameter("spacing_offset", Ogre::StringConverter::toString(0.0f));
        area->setParameter("line_spacing", Ogre::StringConverter::toString(1.0f));
        area->show();
        // Every line of an instruction uses the box's whole width, also after a first line cut short.
        static_cast<cl_TarqTextAreaOverlayElement*>(area)->m_adaptiveWrap = false;
        // As children of the column the texts move with it, and their positions count from its
        // corner.
        m_container->addChild(area);
        *text.element = area;
    }
}

void cl_MGAlchemy::BuildIngredientSlots()
{
    // Guarded as at Start: a game without a current character has no count to lower.
    AddToBusyCount(-1);
    if (!m_itemContainer)
        return;
    // The running number keeps the names apart when a recipe lists the same item twice: slots 1
    // and 2 become "1_" and "2_" plus the item's id.
    int number = 1;
    for (IngredientSlot& slot : m_recipe->GetSlots())
    {
        const std::string panelName = Format("%i_%s", number++, slot.itemId.c_str());
        if (Ogre::OverlayManager::getSingleton().hasOverlayElement(panelName))
        {
            LOG_ERROR("The overlay element '%s' exists already; the alchemy shelf leaves it out.",
                      panelName.c_str());
            continue;
        }
        // A slot stores its centre, while a panel is placed by its top left corner: a width of 0.1
        // around 0.2 starts at 0.15.
        slot.panel = AddPanel(panelName, GetMousePointerIconMaterial(slot.itemId), slot.width, slot.height,
                              slot.centreX - slot.width / 2.0f, slot.centreY - slot.height / 2.0f);
        m_itemContainer->addChild(static_cast<Ogre::OverlayContainer*>(slot.panel));
    }
}

void cl_MGAlchemy::ShowInstructionStep(int step)
{
    if (m_inactiveStep)
    {
        const cl_Localizer* localizer = cl_Localizer::GetInstance();
        // Without a localizer the token itself stands in as the header.
        const std::string header = localizer ? localizer->FindToken("mg_alchemy_step") : "mg_alchemy_step";
        m_inactiveStep->setCaption(header + Format(" %i:", step));
    }
    // One id serves both the caption and the voice, so the written and the spoken instruction
    // belong to the same step.
    const std::string id = SpokenStepId(step);
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    const cl_SpokentextPool* pool = pools ? pools->GetSpokentextPool() : nullptr;
    if (m_activeStep)
        m_activeStep->setCaption(pool ? pool->GetText(id) : std::string());
    const auto* text = pool ? dynamic_cast<const cl_SpokentextAsset*>(pool->FindAsset(id)) : nullptr;
    cl_SoundMixer* mixer = AlchemyMixer();
    if (text && mixer)
        mixer->PlaySpokenText(*text, nullptr);
}

bool cl_MGAlchemy::OnWrong()
{
    // A chart decides for itself what a wrong ingredient means. Without one, the recipe is reset
    // here and true tells the caller that it still exists.
    if (GetStartingLogic())
    {
        // A chart that ends the brewing on "wrong", or starts it afresh, has freed the recipe that asks.
        return FireEventAndGoOn("wrong");
    }
    // The held ingredient went back to the shelf: the pointer lets go of it too.
    m_recipe->ResetRecipe();
    if (cl_IngameMenu* menu = AlchemyMenu())
        menu->SetPointerTag("");
    return true;
}

void cl_MGAlchemy::SetNoise(float min, float max, float period)
{
    // Only the noise this run made is ever linked.
    auto* noise = static_cast<cl_FloatNoise*>(m_mixtureNoise.Get());
    // The link is empty without a value source manager and after End, which unbinds it.
    if (!noise)
        return;
    noise->SetRange(min, max);
    noise->SetPeriod(period);
}

void cl_MGAlchemy::OnIngredientAccepted(const Ogre::Vector3& point)
{
    // Update counts these 3 seconds down and then sets the calmer range from 0 to 0.2.
    m_flashTimer = 3.0f;
    // The potion's light flickers stronger and faster for a while.
    SetNoise(0.2f, 0.5f, 0.2f);
    m_mixture->Splash(point, 2.0f);
    Play(DROP_SOUND);
    Play(HISS_SOUND);
}

void cl_MGAlchemy::SetIntroZoom(float zoom)
{
    if (m_backdrop)
        m_backdrop->SetZoom(zoom);
}

void cl_MGAlchemy::SetShelfX(float x)
{
    // Text and ingredients sit in two separate columns, so both get the same x to move as one
    // shelf.
    for (Ogre::OverlayElement* column : {static_cast<Ogre::OverlayElement*>(m_container),
                                         static_cast<Ogre::OverlayElement*>(m_itemContainer)})
    {
        if (column)
            column->setLeft(x);
    }
}

bool cl_MGAlchemy::Update(float dt)
{
    CountCheat(false, dt);
    // Tested before anything below uses the recipe or the mixture, which End frees.
    if (!IsRunning() || !m_recipe)
        return true;
    // Once more than the game time does: the cauldron's noises flicker at the brewing's own pace.
    if (cl_ValueSourceManager* sources = ValueSources())
        sources->Update(dt);
    if (m_flashTimer > 0.0f)
    {
        m_flashTimer -= dt;
        if (m_flashTimer <= 0.0f)
            SetNoise(0.0f, 0.2f, 0.333333f);
    }
    const Ogre::ColourValue& colour = m_mixture->GetCurrentColour();
    // Without OGRE there is no material manager to ask, and the empty pointer skips the colouring.
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingletonPtr()
                                     ? Ogre::MaterialManager::getSingleton().getByName(LIQUID_MATERIAL)
                                     : Ogre::MaterialPtr();
    if (material)
    {
        material->setDiffuse(colour);
        material->setAmbient(colour);
        // OGRE asserts on an index past the end: a data author's material may lack either.
        const Ogre::Technique* technique =
            material->getNumTechniques() > 0 ? material->getTechnique(0) : nullptr;
        Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
        // The rotation goes to the second texture unit, so there must be more than one.
        if (pass && pass->getNumTextureUnitStates() > 1)
            pass->getTextureUnitState(1)->setTextureRotate(Ogre::Radian(m_mixture->GetTextureRotation()));
    }
    if (m_potionLight)
    {
        m_potionLight->SetColor(colour);
        m_potionLight->UpdateMaterial();
    }
    for (const IngredientSlot& slot : m_recipe->GetSlots())
    {
        if (!slot.panel)
            continue;
        // The scale works around the slot's centre: a width of 0.1 at scale 1.2 becomes 0.12 and
        // grows by 0.01 on each side.
        const float width = slot.width * slot.scale;
        const float height = slot.height * slot.scale;
        slot.panel->setDimensions(width, height);
        slot.panel->setPosition(slot.centreX - width / 2.0f, slot.centreY - height / 2.0f);
    }
    UpdateStirSound();
    // Last on purpose: the recipe may fire an event whose reaction ends the run and frees recipe
    // and mixture, so nothing after this may use them.
    m_recipe->Update(dt);
    return true;
}

void cl_MGAlchemy::UpdateStirSound()
{
    const float spin = std::fabs(m_mixture->GetSpin());
    // The sound starts above a spin of 0.5 and stops below 0.4. The gap keeps a spin that wavers
    // around 0.45 from switching it on and off; the absolute value treats both directions alike.
    if (m_stirring && spin > 0.5f && m_stirSound == -1)
        m_stirSound = Play(STIR_SOUND);
    else if ((!m_stirring || spin < 0.4f) && m_stirSound != -1)
    {
        if (cl_PlaybackObject* playback = Playback(m_stirSound))
            playback->StopFaded(2.0f, 0, true);
        // The id is dropped while the old sound is still fading, so new stirring can start a fresh
        // one at once.
        m_stirSound = -1;
    }
}

int cl_MGAlchemy::HitTestSlots(float x, float y) const
{
    const auto& slots = m_recipe->GetSlots();
    // Searched from the end, so where two panels overlap the later slot is hit.
    for (int index = static_cast<int>(slots.size()) - 1; index >= 0; --index)
    {
        const Ogre::OverlayElement* panel = slots[index].panel;
        if (panel && panel->isVisible() && panel->contains(x, y))
            return index;
    }
    return -1;
}

// OGRE stores the plane's constant negated, so LIQUID_PLANE.d is 10 and -d times the normal is a
// point 10 below the node. With the node at height 100, the surface lies at 90. On a miss the
// point is the ray's origin and the result is false.
bool cl_MGAlchemy::RayToLiquid(float x, float y, Ogre::Vector3& point) const
{
    if (!m_camera || !m_mixtureNode)
        return false;
    // The node is only moved, so the surface keeps its normal.
    const Ogre::Plane surface(LIQUID_PLANE.normal,
                              m_mixtureNode->_getDerivedPosition() - LIQUID_PLANE.d * LIQUID_PLANE.normal);
    const Ogre::Ray ray = m_camera->getCameraToViewportRay(x, y);
    const std::pair<bool, Ogre::Real> hit = ray.intersects(surface);
    point = ray.getPoint(hit.first ? hit.second : 0.0f);
    return hit.first;
}

void cl_MGAlchemy::StopStirring()
{
    // The mixture is told only when stirring really ends, so callers may ask on every mouse move.
    if (!m_stirring)
        return;
    m_stirring = false;
    m_mixture->StopStirring();
}

void cl_MGAlchemy::MouseMoved(float x, float y)
{
    if (!m_recipe)
        return;
    std::string label;
    // A slot comes before the cauldron: over a slot the mouse hovers and does not stir, even where
    // the two overlap.
    const int slot = HitTestSlots(x, y);
    if (slot >= 0)
    {
        m_recipe->Hover(slot);
        const cl_PoolManager* pools = cl_PoolManager::GetInstance();
        const auto* item =
            pools ? dynamic_cast<const cl_ItemAsset*>(pools->FindAsset(m_recipe->GetSlots()[slot].itemId))
                  : nullptr;
        // An item can only have come from the pools, so testing it covers the pool manager as
        // well.
        if (item && pools->GetTextPool())
            label = pools->GetTextPool()->GetText(item->GetCurrentMouseOverTextId(nullptr));
        StopStirring();
    }
    else
    {
        m_recipe->Hover(-1);
        if (m_recipe->IsInCauldron(x, y))
        {
            // The stir point is moved before stirring starts, so the mixture begins at the pointer
            // and not at the place where it last stopped.
            Ogre::Vector3 point;
            if (RayToLiquid(x, y, point))
                m_mixture->MoveStirPoint(point);
            m_recipe->Stir(x, y);
            if (!m_stirring)
            {
                m_stirring = true;
                m_mixture->StartStirring();
            }
        }
        else
            StopStirring();
    }
    // Set on every move: away from the slots the label is empty, which clears the previous
    // ingredient's name.
    if (cl_IngameMenu* menu = AlchemyMenu())
        menu->SetMouseOverText(label);
}

void cl_MGAlchemy::MouseReleased(float x, float y, int)
{
    if (!m_recipe)
        return;
    // Once the brew is done, a click anywhere reports "right". It returns at once, because the
    // chart may end the run in response.
    if (m_recipe->GetState() == cl_AlchemyRecipe::DONE)
    {
        FireEvent("right");
        return;
    }
    cl_IngameMenu* menu = AlchemyMenu();
    const int slot = HitTestSlots(x, y);
    if (slot >= 0)
    {
        // The tag is taken from what the recipe holds afterwards, not from the clicked slot, so
        // the pointer agrees with the recipe's state.
        m_recipe->PickUp(slot);
        if (menu)
            menu->SetPointerTag(GetMousePointerIconMaterial(m_recipe->GetHeld()));
        return;
    }
    // The ingredient leaves the hand wherever the button is released, but only over the cauldron
    // does it go into the brew. The name is kept as a copy, which outlives a recipe freed during
    // the drop.
    const std::string held = m_recipe->ReleaseHeld();
    if (m_recipe->IsInCauldron(x, y))
    {
        Ogre::Vector3 point;
        RayToLiquid(x, y, point);
        m_recipe->DropIngredient(held, point);
        // A chart that stops the minigame on "wrong" ended it under us; End cleared the pointer.
        if (!IsRunning())
            return;
    }
    if (menu)
        menu->SetPointerTag("");
}

void cl_MGAlchemy::Hide()
{
    if (m_overlay)
        m_overlay->hide();
}

void cl_MGAlchemy::Show()
{
    if (m_overlay)
        m_overlay->show();
}

void cl_MGAlchemy::End()
{
    if (cl_PlaybackObject* water = Playback(m_waterSound))
        water->Stop();
    if (cl_PlaybackObject* stir = Playback(m_stirSound))
        stir->StopFaded(2.0f, 0, true);
    m_waterSound = 0;
    m_stirSound = -1;
    if (cl_IngameMenu* menu = AlchemyMenu())
    {
        menu->SetInventoryAllowed(true);
        menu->SetPointerTag("");
        menu->SetPillarbox(4.0f / 3.0f, 1.6f);
    }
    // The entity belongs to the scene manager, so it is destroyed before DestroyScene takes that
    // away.
    if (m_liquid)
        m_sceneManager->destroyEntity(m_liquid);
    m_liquid = nullptr;

    if (m_overlay)
    {
        Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
        // The overlay lets go of its containers before they go.
        m_overlay->clear();
        // The ingredient panels have names built from their items, so they are found through the
        // slots. This needs the recipe, which is therefore freed further down.
        for (IngredientSlot& slot : m_recipe->GetSlots())
        {
            if (slot.panel)
                overlays.destroyOverlayElement(slot.panel);
            slot.panel = nullptr;
        }
        for (const char* element : OVERLAY_NAMES)
        {
            if (overlays.hasOverlayElement(element))
                overlays.destroyOverlayElement(element);
        }
        overlays.destroy(m_overlay);
    }
    // Cleared on every path, since SetShelfX, Hide, Show and ShowInstructionStep take null as
    // nothing to draw on.
    m_overlay = nullptr;
    m_container = m_itemContainer = nullptr;
    m_endScreen = m_activeStep = m_inactiveStep = nullptr;
    // The backdrop created this light, so the pointer is dropped before the backdrop goes.
    m_potionLight = nullptr;
    if (m_backdrop)
        m_backdrop->Destroy();
    m_backdrop.reset();

    // The noises are removed after the backdrop whose light patches refer to them. Each is removed
    // by its pointer, so another source under the same name stays.
    for (cl_FloatSourceLink* noise : {&m_mixtureNoise, &m_potNoise})
    {
        if (cl_ValueSourceManager* sources = ValueSources())
            sources->RemoveFloatSource(noise->Get());
        noise->Bind(nullptr);
    }

    // The particle system is reached through the mixture and destroyed with the scene manager, so
    // both must still exist here.
    if (m_mixture && m_mixture->GetParticleSystem())
        particles::ParticleSystemManager::getSingleton().destroyParticleSystem(m_mixture->GetParticleSystem(),
                                                                               m_sceneManager);
    // The recipe goes first, because it was given a reference to the mixture.
    m_recipe.reset();
    m_mixture.reset();
    m_stirring = false;
    m_mixtureNode = nullptr;
    // Last, because the steps above still use the scene manager and the nodes it owns.
    DestroyScene();
}
