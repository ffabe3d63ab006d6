/*
 * Builds a scene from its XML definition inside an OGRE scene manager, tears it down and rebuilds
 * it in place. LoadScene resets the loader's state, reads the definition in an order later steps
 * rely on (quality constraints before what they filter, backdrops before the cameras matched to
 * them), then sets up shadows and runs the init script. LoadOsmData walks the scene document and
 * its includes, and its section readers hang their objects on nodes made by CreateNode. The
 * readers share the scene, root node, constraints, light bit and shadow flags through members.
 * Faults are logged and loading goes on.
 */
#include "graphics/scene/cl_SceneLoader.h"

#include "assets/cl_GameState.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_SceneAsset.h"
#include "common/FileHelpers.h"
#include "common/LogCall.h"
#include "common/MaterialParts.h"
#include "common/Orientation.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "common/cl_ControllerManager.h"
#include "common/cl_GameTime.h"
#include "common/cl_ScriptSystem.h"
#include "common/cl_ValueSourceManager.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_Patch.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/camera/cl_ShotGenerator.h"
#include "graphics/camera/cl_ShotGeneratorFactory.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/effects/cl_EffectManager.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/triggers/cl_TriggerManager.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"
#include "sound/cl_SoundPool.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreEntity.h>
#include <OgreKeyFrame.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <iterator>
#include <vector>

namespace
{
const char* const DEBUG_GROUP = "debug";
// LoadScene falls back on a backdrop of this name when the requested one is not in the scene.
const char* const DEFAULT_BACKDROP = "default";
// The plain caster serves scenes with a "shadowlight_" light, the extended one those with an
// "slx_" light or an "smx_" receiver. InitShadows sets up one or the other, not both.
const char* const DEPTH_CASTER = "Tarq/DepthShadowmap/Caster";
const char* const DEPTH_RECEIVER = "Tarq/DepthShadowmap/Receiver";
const char* const EXTENDED_CASTER = "Tarq/DepthShadowMapEx/Caster";
const char* const EXTENDED_RECEIVER = "Tarq/DepthShadowMapEx/Receiver";
// OGRE draws its queues in rising order, so receivers come after everything in the queues below
// 80. A "renderqueue" property, read afterwards by LoadProperties, can still move a single
// receiver.
const Ogre::uint8 SHADOW_RECEIVER_QUEUE = 80;
// Handed to IntegerAttribute as the value to fall back on. It lies within OGRE's queues, so it
// passes IsRenderQueue.
const int NO_RENDER_QUEUE_NUMBER = 50;
// Every bit but the highest. A light reaches an entity when their masks share a bit, so a light
// that has only the highest bit leaves the ambient entities out.
const uint32_t AMBIENT_LIGHT_MASK = 0x7FFFFFFFu;
// The children of a backdrop that count as patches, for loading in LoadBackdropChild as well as
// for the id search in DefinesPatch. A new kind of patch must be entered here, or it is reported
// as an unknown child.
const char* const PATCH_ELEMENTS[] = {"patch", "animatedpatch", "foregroundpatch", "scenepatch",
                                      "lightpatch"};

bool IsPatchElement(const std::string& kind)
{
    return std::any_of(std::begin(PATCH_ELEMENTS), std::end(PATCH_ELEMENTS),
                       [&kind](const char* patchElement) { return kind == patchElement; });
}

// Helpers whose node is turned a quarter round its own Y axis.
const char* const TURNED_HELPERS[] = {"ap_", "sp_", "positions_characters_", "op_"};

// A number cut toward zero and held within the range of an int.
int Truncated(float number)
{
    // As a float INT_MAX rounds up to 2147483648, one more than an int holds, so the comparison
    // has to include equality: converting that value would be undefined. Within the range 2.9
    // gives 2 and -2.9 gives -2.
    if (number >= static_cast<float>(INT_MAX))
        return INT_MAX;
    if (number <= static_cast<float>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(number);
}

// "entity 'ao_pillar'": the element's tag and, when it has one, its name.
std::string Describe(const TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    return name ? Format("%s '%s'", element.Value(), name) : Format("'%s'", element.Value());
}

// Reads the numbers of the named attributes into numbers, in the names' order; false when one is missing
// or no number. One pass over the attributes, which lie apart in memory: each is met once, not once for
// every name asked for before it.
template <size_t Count>
bool ReadNumbers(const TiXmlElement& element, const char* const (&names)[Count], float (&numbers)[Count])
{
    // Marks which slots are filled, so the order of the attributes in the XML does not matter:
    // z="3" x="1" y="2" read for the names x, y, z gives 1, 2, 3. Attributes under other names are
    // passed over.
    bool read[Count] = {};
    size_t missing = Count;
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute && missing > 0;
         attribute = attribute->Next())
    {
        for (size_t i = 0; i < Count; ++i)
        {
            if (read[i] || std::strcmp(attribute->Name(), names[i]) != 0)
                continue;
            // On false some slots of numbers may already be written and others not, so callers
            // must not use the array then.
            if (!ReadNumber(attribute->Value(), numbers[i]))
                return false;
            read[i] = true;
            --missing;
            break;
        }
    }
    return missing == 0;
}

Ogre::SceneManager& SceneManagerOf(const cl_Scene& scene)
{
    return *scene.GetSceneManager();
}

// Reads every child element of parent with read; an exception (OGRE throws for missing or repeated names)
// ends only that child, and failed(child, text of the exception) reports it.
template <class Read, class Failed>
void EachChild(const TiXmlElement& parent, const Read& read, const Failed& failed)
{
    // The try sits inside the loop, so the siblings after a broken child are still read. OGRE's
    // exceptions derive from std::exception and are caught here too. What read had made before it
    // threw is not undone.
    for (const TiXmlElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        try
        {
            read(*child);
        }
        catch (const std::exception& exception)
        {
            failed(*child, exception.what());
        }
    }
}

// What an entity of the scene document is, by the prefix of its name.
enum class EntityKind
{
    // Surface and Navigation meshes go to the navmesh and the scene's environment list; no OGRE
    // entity is created for them.
    Surface,
    Navigation,
    ClickObject,
    ClickMesh,
    Ambient,
    ShadowReceiver,
    ExtendedShadowReceiver,
    // Every name without a known prefix. Such an element gives only a node, no mesh.
    Placement,
};

// The prefix decides alone and is matched with its case: "co_door" is a ClickObject, "smx_wall" an
// ExtendedShadowReceiver and plain "door" a Placement. LoadClickGeometry and LoadEnvironmentMesh
// later cut three characters off the name, so the prefixes of their kinds must stay three long.
EntityKind KindOf(const std::string& name)
{
    // "smx_" does not start with "sm_".
    static const struct
    {
        const char* prefix;
        EntityKind kind;
    } PREFIXES[] = {
        {"em_", EntityKind::Surface},        {"nm_", EntityKind::Navigation},
        {"co_", EntityKind::ClickObject},    {"cm_", EntityKind::ClickMesh},
        {"ao_", EntityKind::Ambient},        {"Box", EntityKind::Ambient},
        {"sm_", EntityKind::ShadowReceiver}, {"smx_", EntityKind::ExtendedShadowReceiver},
    };
    for (const auto& prefix : PREFIXES)
    {
        if (StartsWith(name, prefix.prefix))
            return prefix.kind;
    }
    return EntityKind::Placement;
}

// Whether node lies in the subtree below ancestor (ancestor itself included).
bool IsBelow(const Ogre::Node* node, const Ogre::Node* ancestor)
{
    // Climbs from node to the top of its tree, so the cost is the depth and not the size of the
    // subtree. CreateNode asks this before it moves a node, as hanging a node below its own
    // descendant would close a ring.
    for (; node; node = node->getParent())
    {
        if (node == ancestor)
            return true;
    }
    return false;
}

// The two materials that show click geometry in the debug view, made once a run.
void CreateDebugMaterials()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The group itself is the mark that the materials were made. Creating them a second time under
    // the same names would make OGRE throw.
    if (groups.resourceGroupExists(DEBUG_GROUP))
        return;
    groups.createResourceGroup(DEBUG_GROUP);
    const struct
    {
        const char* name;
        Ogre::ColourValue ambient;
    } materials[] = {{"clickObjectMat", Ogre::ColourValue(1.0f, 0.0f, 0.0f)},
                     {"clickMeshMat", Ogre::ColourValue(0.5f, 0.0f, 0.0f)}};
    for (const auto& material : materials)
    {
        try
        {
            Ogre::MaterialPtr made = Ogre::MaterialManager::getSingleton().create(material.name, DEBUG_GROUP);
            made->getTechnique(0)->getPass(0)->setAmbient(material.ambient);
        }
        catch (const Ogre::Exception& exception)
        {
            LOG_ERROR("The debug material '%s' cannot be made: %s", material.name,
                      exception.getDescription().c_str());
        }
    }
}

// Ogre's render queues end at RENDER_QUEUE_MAX; data may ask for any number.
bool IsRenderQueue(int group)
{
    return group >= 0 && group <= Ogre::RENDER_QUEUE_MAX;
}

// The name of the first texture of the material of the entity's first sub-entity; empty for none.
std::string FirstTexture(const Ogre::Entity& entity)
{
    // The text is returned by value, so GiveOwnReceiver can keep it after the entity has been
    // given another material.
    if (entity.getNumSubEntities() == 0)
        return std::string();
    const Ogre::MaterialPtr& material = entity.getSubEntity(0)->getMaterial();
    const Ogre::TextureUnitState* unit = material ? TextureUnitAt(*material, 0, 0) : nullptr;
    return unit ? unit->getTextureName() : std::string();
}
} // namespace

// Expects the scene to hold its scene manager already; without one it logs an error and leaves the
// scene unbuilt. With reload set, the characters are taken to be still in the scene and the
// current one is not placed again.
void cl_SceneLoader::LoadScene(cl_Scene& scene, int qualityLevel, bool reload,
                               const std::string& backdropName)
{
    const uint32_t start = cl_GameTime::CurrentMilliseconds();
    m_scene = &scene;
    m_qualityLevel = qualityLevel;
    // The loader is used for one scene after another, and the readers only ever raise these flags
    // and double the light bit. Without the reset, a scene would inherit shadows and used-up light
    // masks from the one before.
    m_depthShadows = false;
    m_extendedDepthShadows = false;
    m_shadowTextureSize = 0;
    m_shadowTextureCount = 0;
    m_lightBit = 1;
    if (!scene.GetSceneManager())
    {
        LOG_ERROR("The scene '%s' has no OGRE scene manager to be built in.", scene.GetId().c_str());
        return;
    }
    CreateDebugMaterials();

    const TiXmlElement& definition = scene.GetDefinition();
    LoadExit(definition);
    LoadClickObjects(definition);
    LoadEnvironment(definition);
    // Has to come before LoadOsmData and LoadEffects, which both ask IsAllowedByQuality.
    LoadQuality(definition);
    if (cl_ValueSourceManager* valueSources = cl_ValueSourceManager::GetInstance())
        valueSources->LoadFromXml(definition.FirstChildElement("valuesources"));
    if (cl_TriggerManager* triggers = cl_TriggerManager::GetInstance())
        triggers->LoadFromXml(definition.FirstChildElement("triggers"));
    // Backdrops come before the scene document, because LoadCameras looks for those that name its
    // camera and passes over a camera nobody names.
    for (const TiXmlElement* backdrop = definition.FirstChildElement("backdrop"); backdrop;
         backdrop = backdrop->NextSiblingElement("backdrop"))
        createBackdrop(*backdrop);
    LoadOsmData(definition.FirstChildElement("osmdata"), scene.GetSceneRoot());
    if (const TiXmlElement* shots = definition.FirstChildElement("shots"))
        LoadShots(*shots);
    if (cl_ControllerManager* controllers = cl_ControllerManager::GetInstance())
        controllers->LoadFromXml(scene.GetSceneManager(), definition.FirstChildElement("controller"));
    // Effects are filtered by the same constraints as lights and ambient entities, with the
    // effect's id as the name looked up.
    if (cl_EffectManager* effects = cl_EffectManager::GetInstance())
        effects->LoadEffects(
            definition.FirstChildElement("effects"),
            [this](const std::string& id) { return IsAllowedByQuality(id); }, scene.GetSceneManager());
    if (const TiXmlElement* sound = definition.FirstChildElement("sound"))
        LoadSound(*sound);

    // A saved game names the backdrop it was on, which the scene's data may have lost since: without a
    // backdrop the scene would show no picture and take no click.
    std::string backdrop = backdropName;
    if (!scene.GetBackdrop(backdrop) && scene.GetBackdrop(DEFAULT_BACKDROP))
    {
        LOG_WARNING("The scene '%s' has no backdrop '%s'; it shows its backdrop '%s'.", scene.GetId().c_str(),
                    backdrop.c_str(), DEFAULT_BACKDROP);
        backdrop = DEFAULT_BACKDROP;
    }
    scene.ActivateBackdrop(backdrop);
    if (cl_Camera* camera = cl_Camera::GetInstance())
        camera->InitScene(scene.GetCamera());
    // On a reload UnloadScene kept the characters, so the current one is still there.
    if (!reload)
        PlaceCurrentCharacter();
    // Only now are the shadow flags and the texture size and count final, since every included
    // document may have changed them.
    InitShadows();
    scene.Activate();
    scene.MarkBuilt(true);
    LOG_INFO("Loading Scene took %i ms", static_cast<int>(cl_GameTime::CurrentMilliseconds() - start));
    // Last of all, so the script finds the scene active, marked as built, and with its camera and
    // current character in place.
    RunScript("initscript");
}

// Undoes LoadScene and ends by taking scene manager and camera from the scene, so a second call
// returns at once. With keepCharacters the characters and items are not removed and the camera's
// present shot is remembered, which is what ReloadScene needs.
void cl_SceneLoader::UnloadScene(cl_Scene& scene, bool keepCharacters)
{
    Ogre::SceneManager* sceneManager = scene.GetSceneManager();
    if (!sceneManager)
        return;
    m_scene = &scene;
    // Runs while everything is still standing, so the script can reach the scene's objects.
    // m_scene is set just before because RunScript reads the definition through it.
    RunScript("exitscript");
    // Items stay built (and on a reload placed): what they play must not outlive the nodes and patches.
    if (cl_ItemManager* items = cl_ItemManager::GetInstance())
        items->StopItemAnimations();
    // Shadows here, and fog further down, are settings of the scene manager and not objects of the
    // scene. ReloadScene gives the same manager to the next build, so they must be switched off by
    // hand.
    sceneManager->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
    scene.Deactivate();
    cl_Camera* camera = cl_Camera::GetInstance();
    if (!keepCharacters)
    {
        if (cl_CharacterManager* characters = cl_CharacterManager::GetInstance())
            characters->RemoveAllFromScene();
        if (cl_ItemManager* items = cl_ItemManager::GetInstance())
            items->RemoveAllFromScene();
    }
    else if (camera)
    {
        // Taken before the camera is reset below. A running shot generator has precedence; the
        // static shot is used only when no generator is named.
        const std::string& generator = camera->GetGeneratorName();
        camera->SetPendingShotName(generator.empty() ? camera->GetStaticShotName() : generator);
    }
    if (camera)
        camera->Reset();
    scene.ClearClickObjects();
    scene.DestroyBackdrops();
    // No fog, with the values that setFog itself has as defaults.
    sceneManager->setFog(Ogre::FOG_NONE, Ogre::ColourValue::White, 0.001f, 0.0f, 1.0f);
    scene.DestroyLights();

    const TiXmlElement& definition = scene.GetDefinition();
    // Value sources, controllers, triggers and effects are found again through the definition, so
    // it must still be the one they were loaded from.
    if (cl_ValueSourceManager* valueSources = cl_ValueSourceManager::GetInstance())
        valueSources->RemoveByXml(definition.FirstChildElement("valuesources"));
    if (cl_ControllerManager* controllers = cl_ControllerManager::GetInstance())
        controllers->RemoveByXml(definition.FirstChildElement("controller"));
    if (cl_TriggerManager* triggers = cl_TriggerManager::GetInstance())
        triggers->RemoveByXml(definition.FirstChildElement("triggers"));
    if (cl_EffectManager* effects = cl_EffectManager::GetInstance())
        effects->UnloadEffects(definition.FirstChildElement("effects"));

    scene.DestroyEntities();
    scene.DestroyNodes();
    if (const cl_SceneAsset* asset = scene.GetAsset())
    {
        std::vector<const TiXmlElement*> sceneObjects;
        asset->GetSceneObjects(sceneObjects);
        for (const TiXmlElement* sceneObject : sceneObjects)
        {
            // Each location stands for two nodes, as LoadClickGeometry makes them: for the
            // location "positions_table" these are "positions_table" and "co_positions_table".
            if (const char* location = sceneObject->Attribute("locationref"))
            {
                scene.DestroyNode(location);
                scene.DestroyNode(Format("co_%s", location));
            }
        }
    }
    scene.GetEnvironmentParameters() = SceneEnvironmentParameters();
    scene.SetOverlay(false);
    scene.SetExitArmed(false);
    // From here on ReloadScene and a further UnloadScene do nothing for this scene until it is
    // given a scene manager again.
    scene.SetSceneManager(nullptr);
    scene.SetCamera(nullptr);
    scene.MarkBuilt(false);
}

// Rebuilds the scene loaded last, with the definition in element or, when that is null, with the
// one it has. Does nothing when no scene is built.
void cl_SceneLoader::ReloadScene(const TiXmlElement* element, int qualityLevel)
{
    if (!m_scene || !m_scene->GetSceneManager())
        return;
    cl_Scene& scene = *m_scene;
    // Scene manager, camera and backdrop name are fetched first, because UnloadScene clears the
    // first two in the scene and destroys the backdrops.
    Ogre::SceneManager* sceneManager = scene.GetSceneManager();
    Ogre::Camera* camera = scene.GetCamera();
    const std::string backdrop = scene.GetActiveBackdropName();
    UnloadScene(scene, true);
    // The definition is exchanged only after unloading, since UnloadScene uses the old one to find
    // the triggers, controllers, value sources and effects to remove.
    if (element)
        scene.SetDefinition(*element);
    scene.SetSceneManager(sceneManager);
    scene.SetCamera(camera);
    LoadScene(scene, qualityLevel, true, backdrop);
}

// Both ends of the range belong to it: with min 1 and max 2 a name is allowed at levels 1 and 2
// but not at 0. A name without a constraint is allowed at every level.
bool cl_SceneLoader::IsAllowedByQuality(const std::string& name) const
{
    const auto found = m_constraints.find(name);
    return found == m_constraints.end() ||
           (found->second.min <= m_qualityLevel && m_qualityLevel <= found->second.max);
}

// Writes overlay and exit in every case, so nothing is left from an earlier build. The exit is
// armed only for type "border" with a target; another type is passed over silently, while a border
// without a target is logged.
void cl_SceneLoader::LoadExit(const TiXmlElement& definition)
{
    m_scene->SetOverlay(TextAttribute(definition, "isOverlay", "") == "true");
    m_scene->SetExitArmed(false);
    const TiXmlElement* exit = definition.FirstChildElement("exit");
    std::string target;
    if (exit && TextAttribute(*exit, "type", "") == "border" && Required(*exit, "target", target))
    {
        m_scene->SetExitArmed(true);
        m_scene->SetExitTarget(target);
    }
}

// An entry without name, position or asset is reported and skipped; the others are still read.
void cl_SceneLoader::LoadClickObjects(const TiXmlElement& definition)
{
    const TiXmlElement* clickObjects = definition.FirstChildElement("clickobjects");
    for (const TiXmlElement* clickObject = clickObjects ? clickObjects->FirstChildElement("clickobject")
                                                        : nullptr;
         clickObject; clickObject = clickObject->NextSiblingElement("clickobject"))
    {
        std::string name, position, asset;
        if (!Required(*clickObject, "name", name) || !Required(*clickObject, "position", position) ||
            !Required(*clickObject, "asset", asset))
            continue;
        // The asset is looked up only when an item is placed, where a misspelt one would go unseen; the
        // entry stays, as what the game places is not the loader's to judge.
        const cl_PoolManager* pools = cl_PoolManager::GetInstance();
        if (pools && !pools->FindAsset(asset))
            Warn(*clickObject,
                 Format("the asset '%s' is in no pool, so no item is clicked through it", asset.c_str()));
        // The key is asset and position joined without a separator: asset "key" at position
        // "table" is stored under "keytable". Whoever looks a click object up has to join the two
        // in the same order.
        m_scene->SetClickObject(asset + position, name);
    }
}

// Works on the scene's own parameters through the reference. They go back to their defaults first,
// so a scene without an environment element, or with an unknown type, keeps the default values.
void cl_SceneLoader::LoadEnvironment(const TiXmlElement& definition)
{
    SceneEnvironmentParameters& parameters = m_scene->GetEnvironmentParameters();
    parameters = SceneEnvironmentParameters();
    const TiXmlElement* environment = definition.FirstChildElement("environment");
    if (!environment)
        return;
    const std::string type = TextAttribute(*environment, "type", "");
    if (type == "narrow")
        parameters.type = ENVIRONMENT_NARROW;
    else if (type == "tight")
        parameters.type = ENVIRONMENT_TIGHT;
    parameters.navmeshRim = NumberAttribute(*environment, "navmeshrim", 0.0f);
    parameters.surface = Truncated(NumberAttribute(*environment, "surface", 0.0f));
    // The default stays when the attribute is absent. When it is there, only the exact text "true"
    // gives 1; anything else gives 0.
    if (const char* running = environment->Attribute("running"))
        parameters.running = std::string(running) == "true" ? 1.0f : 0.0f;
}

// Replaces the constraints of the scene before, also when this one has no quality element. If a
// name occurs twice, the later constraint wins.
void cl_SceneLoader::LoadQuality(const TiXmlElement& definition)
{
    m_constraints.clear();
    const TiXmlElement* quality = definition.FirstChildElement("quality");
    for (const TiXmlElement* constraint = quality ? quality->FirstChildElement("constraint") : nullptr;
         constraint; constraint = constraint->NextSiblingElement("constraint"))
    {
        std::string name, min, max;
        if (Required(*constraint, "name", name) && Required(*constraint, "min", min) &&
            Required(*constraint, "max", max))
            m_constraints[name] = {IntegerAttribute(*constraint, "min", 0),
                                   IntegerAttribute(*constraint, "max", 0)};
    }
}

// The texts read by Required only prove that the attributes are there; width and height are read
// again as numbers. The camera is kept by name, and the backdrop gets its view later, when
// LoadCameras meets that name.
void cl_SceneLoader::createBackdrop(const TiXmlElement& element)
{
    std::string name, camera, width, height;
    if (!Required(element, "name", name) || !Required(element, "width", width) ||
        !Required(element, "height", height) || !Required(element, "cam", camera))
        return;
    // The scene owns the backdrop from here on and the raw pointer is only borrowed. As it is
    // added before Init, a backdrop whose Init fails is still known to the scene under its name.
    cl_Backdrop* backdrop = m_scene->AddBackdrop(std::make_unique<cl_Backdrop>(
        NumberAttribute(element, "width", 0.0f), NumberAttribute(element, "height", 0.0f), name));
    if (!backdrop->Init(m_scene->GetSceneRoot(), m_scene->GetSceneManager(), camera,
                        TextAttribute(element, "fov", "") == "horizontal"))
    {
        Refuse(element, "the scene has no node '_game' to hang it under; it stays empty");
        return;
    }
    backdrop->SetNearClipDistance(NumberAttribute(element, "nearClipDistance", 5.0f));
    backdrop->SetFarClipDistance(NumberAttribute(element, "farClipDistance", 100000.0f));
    // Every child, whatever it was, lets the game time's listeners show it at once.
    const auto zeroStep = []
    {
        if (cl_GameTime* gameTime = cl_GameTime::GetInstance())
            gameTime->NotifyZeroStep();
    };
    EachChild(
        element,
        [&](const TiXmlElement& child)
        {
            // If a patch throws, the second lambda reports it and the next child is tried, so one
            // broken picture does not cost the backdrop its other patches.
            LoadBackdropChild(*backdrop, child);
            zeroStep();
        },
        [&](const TiXmlElement& child, const char* what)
        {
            RefuseBroken(child, what);
            zeroStep();
        });
}

// Takes two sorts of children: scripts, stored as the hook for their event, and patches. A script
// without an event or without text is not a hook, falls through to the patch test and is reported
// as unknown.
void cl_SceneLoader::LoadBackdropChild(cl_Backdrop& backdrop, const TiXmlElement& child)
{
    const std::string kind = child.ValueStr();
    if (kind == "script" && child.Attribute("event") && child.GetText())
    {
        backdrop.SetHook(child.Attribute("event"), child.GetText());
        return;
    }
    if (!IsPatchElement(kind))
    {
        Warn(child, "Backdrop contains unknown childs!");
        return;
    }
    cl_Patch* patch = backdrop.LoadPatch(child);
    if (!patch)
        return;
    // Only a patch with an id can be found through the scene; one without is still loaded into the
    // backdrop.
    if (child.Attribute("id"))
        m_scene->AddPatch(child.Attribute("id"), patch);
    // OGRE's own lines about it name neither the scene nor the file that asks for it.
    const std::string picture = patch->GetMissingPicture();
    if (!picture.empty())
        LOG_WARNING("%s: the picture '%s' cannot be loaded: no folder of the game holds it, or it is no "
                    "picture.",
                    Place(child).c_str(), picture.c_str());
}

// Searches the XML alone, so the answer does not depend on a scene being built. The id counts only
// on one of the elements in PATCH_ELEMENTS; a script that carries the same id is no match.
bool cl_SceneLoader::DefinesPatch(const TiXmlElement& definition, const std::string& id)
{
    for (const TiXmlElement* backdrop = definition.FirstChildElement("backdrop"); backdrop;
         backdrop = backdrop->NextSiblingElement("backdrop"))
    {
        for (const TiXmlElement* child = backdrop->FirstChildElement(); child;
             child = child->NextSiblingElement())
        {
            const char* patchId = child->Attribute("id");
            if (patchId && id == patchId && IsPatchElement(child->ValueStr()))
                return true;
        }
    }
    return false;
}

// Without a camera nothing is read or reported. A shot needs name, x, y and z; left-out values
// become zoom 1, rotation 0 and the backdrop "default".
void cl_SceneLoader::LoadShots(const TiXmlElement& shots)
{
    cl_Camera* camera = cl_Camera::GetInstance();
    if (!camera)
        return;
    for (const TiXmlElement* shot = shots.FirstChildElement("shot"); shot;
         shot = shot->NextSiblingElement("shot"))
    {
        std::string name, x, y, z;
        if (!Required(*shot, "name", name) || !Required(*shot, "x", x) || !Required(*shot, "y", y) ||
            !Required(*shot, "z", z))
            continue;
        camera->AddShot(name,
                        Ogre::Vector3(NumberAttribute(*shot, "x", 0.0f), NumberAttribute(*shot, "y", 0.0f),
                                      NumberAttribute(*shot, "z", 0.0f)),
                        NumberAttribute(*shot, "zoom", 1.0f), NumberAttribute(*shot, "rotation", 0.0f),
                        TextAttribute(*shot, "backdrop", "default"));
    }
    for (const TiXmlElement* activator = shots.FirstChildElement("shotactivator"); activator;
         activator = activator->NextSiblingElement("shotactivator"))
    {
        std::string type, name;
        if (!Required(*activator, "type", type) || !Required(*activator, "name", name))
            continue;
        // The factory may return nothing for an activator, which is then left out. Otherwise the
        // camera takes over ownership of the generator.
        if (std::unique_ptr<cl_ShotGenerator> generator = cl_ShotGeneratorFactory::Create(*activator))
            camera->AddShotGenerator(name, std::move(generator));
    }
}

// Runs only for a scene with a sound element; for one without it the loader does not touch the
// music at all.
void cl_SceneLoader::LoadSound(const TiXmlElement& sound)
{
    cl_Sound* sounds = cl_Sound::GetInstance();
    if (!sounds)
        return;
    const float fadeTime = 1.0f;
    const TiXmlElement* music = sound.FirstChildElement("music");
    std::string name;
    // Three cases differ: no music element asks the mixer for the empty name, a music element with
    // a name asks for that music, and one without a name is reported and the mixer is not called.
    if (!music)
        sounds->GetMixer().PlayMusic("", fadeTime, false, true);
    else if (Required(*music, "name", name))
    {
        // The mixer names only the sound, and only once the music before has faded.
        if (!sounds->GetSoundPool().HasSoundDefinition(name))
            LOG_WARNING("%s: the music '%s' has no sound definition.", Place(*music).c_str(), name.c_str());
        sounds->GetMixer().PlayMusic(name, fadeTime, TextAttribute(*music, "loop", "") == "true", true);
    }
}

// Puts the character named by the game state at the location the scene's asset gives for it, or at
// an empty location name when the scene has no asset. Without a game state nobody is placed.
void cl_SceneLoader::PlaceCurrentCharacter()
{
    const cl_GameState* gameState = cl_GameState::GetInstance();
    if (!gameState)
        return;
    const std::string id = gameState->GetCurrentCharacterId();
    const cl_SceneAsset* asset = m_scene->GetAsset();
    if (cl_CharacterManager* characters = cl_CharacterManager::GetInstance())
        characters->AddCharacter(id, asset ? asset->FindObjectLocation(id) : std::string());
    if (cl_GameComponents* hub = cl_GameComponents::GetInstance())
        hub->SetCurrentCharacter(id);
}

// Looks for a direct child of the scene's definition with this name and runs its text. An absent
// element, an element without text or a missing script system all mean that nothing runs. m_scene
// must be set.
void cl_SceneLoader::RunScript(const char* name) const
{
    const TiXmlElement* script = m_scene->GetDefinition().FirstChildElement(name);
    cl_ScriptSystem* scripts = cl_ScriptSystem::GetInstance();
    if (script && script->GetText() && scripts)
        scripts->ExecuteString(script->GetText());
}

// Reads one scene document below root, and through LoadInclude calls itself for every included
// one. A null element is the ordinary case of a scene without such data and is passed over.
void cl_SceneLoader::LoadOsmData(const TiXmlElement* element, Ogre::SceneNode* root)
{
    if (!element || !root || !m_scene)
        return;
    // CreateNode hangs nodes that name no parent under m_root. The old value is kept and put back
    // at the end, so after a nested document the outer one goes on with its own root.
    Ogre::SceneNode* outerRoot = m_root;
    m_root = root;
    // Includes are read before the document's own sections. Its ambient light, shadow settings and
    // fog are set afterwards and so replace those of an include.
    for (const TiXmlElement* include = element->FirstChildElement("include"); include;
         include = include->NextSiblingElement("include"))
        LoadInclude(*include, root);
    if (const TiXmlElement* cameras = element->FirstChildElement("cameras"))
        LoadCameras(*cameras);
    if (const TiXmlElement* entities = element->FirstChildElement("entities"))
        LoadEntities(*entities);
    if (const TiXmlElement* lights = element->FirstChildElement("lights"))
        LoadLights(*lights);
    if (const TiXmlElement* helpers = element->FirstChildElement("helpers"))
        loadHelpers(*helpers);
    Ogre::ColourValue ambient;
    if (const TiXmlElement* lightColor = element->FirstChildElement("lightColor"))
    {
        if (ReadColour(*lightColor, ambient))
            SceneManagerOf(*m_scene).setAmbientLight(ambient);
        else
            Refuse(*lightColor, "needs the numbers r, g and b; the ambient light stays");
    }
    if (const TiXmlElement* shadowTechnique = element->FirstChildElement("shadowTechnique"))
        LoadShadowTechnique(*shadowTechnique);
    if (const TiXmlElement* fog = element->FirstChildElement("fogMode"))
        LoadFog(*fog);
    m_root = outerRoot;
}

// The document lives only as long as this call. Nothing built from it may keep a pointer to one of
// its elements or attribute texts.
void cl_SceneLoader::LoadInclude(const TiXmlElement& include, Ogre::SceneNode* root)
{
    std::string source;
    if (!Required(include, "src", source))
        return;
    // m_includes holds the files being read at this moment, not all that were ever read. If a
    // includes b and b includes a again, the inner a is refused, where otherwise the two would
    // call each other without end.
    if (m_includes.count(source))
    {
        Refuse(include, Format("'%s' includes itself; left out", source.c_str()));
        return;
    }
    TiXmlDocument document;
    if (!OpenGameDataResource(source, document))
    {
        Refuse(include, Format("'%s' cannot be read; left out", source.c_str()));
        return;
    }
    if (document.Error())
    {
        Refuse(include, Format("'%s' is broken (%s, line %i); left out", source.c_str(), document.ErrorDesc(),
                               document.ErrorRow()));
        return;
    }
    m_includes.insert(source);
    LoadOsmData(document.RootElement(), root);
    // Taken out again, so the same file may be included a second time beside this one, just not
    // inside itself.
    m_includes.erase(source);
}

// Creates no OGRE camera; each element only supplies the view for the backdrops that name it. A
// camera with an incomplete or unreadable part is reported and skipped as a whole.
void cl_SceneLoader::LoadCameras(const TiXmlElement& cameras)
{
    for (const TiXmlElement* camera = cameras.FirstChildElement("camera"); camera;
         camera = camera->NextSiblingElement("camera"))
    {
        std::string name, fieldOfViewText;
        Ogre::Vector3 position;
        Ogre::Quaternion rotation;
        if (!Required(*camera, "name", name) || !Required(*camera, "FOV", fieldOfViewText) ||
            !Required(*camera, "position", position) || !Required(*camera, "rotation", rotation))
            continue;
        // A field of view of nothing would shrink the backdrop's plane to a point.
        float fieldOfView = 0.0f;
        // Written as "not above 0" and not as "0 or below", so that a NaN, for which every
        // comparison is false, is refused too.
        if (!ReadNumber(fieldOfViewText, fieldOfView) || !(fieldOfView > 0.0f))
        {
            Refuse(*camera, "its 'FOV' needs a number above 0; left out");
            continue;
        }
        // Without a tilting the picture plane faces the camera: its axes are the camera's turned around.
        Ogre::Quaternion tilting(-(rotation * Ogre::Vector3::UNIT_X), -(rotation * Ogre::Vector3::UNIT_Z),
                                 -(rotation * Ogre::Vector3::UNIT_Y));
        // For an unrotated camera the default plane has its x axis along -X, its y axis along -Z
        // and its z axis along -Y. That is still a right-handed set, which a quaternion made from
        // axes requires. A tilting that is present but unreadable drops the camera; the default is
        // not used in its place.
        if (camera->FirstChildElement("tilting") && !Required(*camera, "tilting", tilting))
            continue;
        // The camera looks along its own -Y axis, and any point on that line will do as a target.
        // An unrotated camera at (0, 50, 0) gets the target (0, -50, 0). A target element replaces
        // this point.
        Ogre::Vector3 target = position + rotation * Ogre::Vector3(0.0f, -100.0f, 0.0f);
        const TiXmlElement* targetElement = camera->FirstChildElement("target");
        if (targetElement && !Required(*targetElement, "position", target))
            continue;
        // Several backdrops may share one camera, so the search does not stop at the first match.
        for (const auto& backdrop : m_scene->GetBackdrops())
        {
            if (backdrop.second->GetCameraName() == name)
                backdrop.second->SetCamera(m_scene->GetCamera(), position, target, fieldOfView, rotation,
                                           tilting);
        }
    }
}

void cl_SceneLoader::LoadEntities(const TiXmlElement& entities)
{
    EachChild(
        entities, [this](const TiXmlElement& element) { LoadEntity(element); },
        [this](const TiXmlElement& element, const char* what) { RefuseBroken(element, what); });
}

// The name's prefix chooses the way. Surfaces, navigation meshes and placements are finished early
// without an OGRE entity; the rest get one from CreateEntity and are set up by kind, with their
// properties applied last.
void cl_SceneLoader::LoadEntity(const TiXmlElement& element)
{
    std::string name;
    if (!Required(element, "name", name))
        return;
    const EntityKind kind = KindOf(name);
    if (kind == EntityKind::Surface || kind == EntityKind::Navigation)
    {
        LoadEnvironmentMesh(element, kind == EntityKind::Surface);
        return;
    }
    if (kind == EntityKind::Placement)
    {
        CreateNode(element, "positions_", name);
        return;
    }
    // Of the entities only ambient ones are subject to the quality constraints. The check comes
    // before CreateEntity, so a mesh that is not wanted is not loaded.
    if (kind == EntityKind::Ambient && m_constraints.count(name) && !IsAllowedByQuality(name))
        return;
    if (kind == EntityKind::ExtendedShadowReceiver)
        m_extendedDepthShadows = true;
    Ogre::Entity* entity = CreateEntity(element);
    if (!entity)
        return;
    switch (kind)
    {
    case EntityKind::ClickObject:
    case EntityKind::ClickMesh:
        LoadClickGeometry(element, *entity, kind == EntityKind::ClickMesh);
        break;
    case EntityKind::Ambient:
        m_scene->AddAmbientEntity(entity);
        entity->setLightMask(AMBIENT_LIGHT_MASK);
        entity->setCastShadows(false);
        entity->setQueryFlags(cl_Scene::QUERY_AMBIENT);
        CreateNode(element, "", "")->attachObject(entity);
        break;
    // Only the two kinds of shadow receiver get here: Surface, Navigation and Placement have
    // returned above.
    default:
        LoadShadowReceiver(element, *entity, kind == EntityKind::ExtendedShadowReceiver);
        break;
    }
    // After the setup by kind, so that a "renderqueue" property replaces the queue
    // LoadShadowReceiver has chosen.
    LoadProperties(element, *entity);
}

// Null means that the file name is absent, which is already reported. An unreadable mesh or a
// repeated entity name makes OGRE throw instead, and LoadEntities catches that for this element.
// The name is required to be there, as LoadEntity has checked.
Ogre::Entity* cl_SceneLoader::CreateEntity(const TiXmlElement& element)
{
    std::string file;
    if (!Required(element, "filename", file))
        return nullptr;
    return SceneManagerOf(*m_scene).createEntity(element.Attribute("name"), file, Ogre::RGN_AUTODETECT);
}

// Makes an invisible entity that serves for clicking, with two nodes: "co_positions_" plus the
// short name carries the geometry, "positions_" plus the short name is the location. Both get the
// same position, rotation and scale.
void cl_SceneLoader::LoadClickGeometry(const TiXmlElement& element, Ogre::Entity& entity, bool walkable)
{
    m_scene->AddClickGeometry(&entity);
    entity.setCastShadows(false);
    entity.setVisible(false);
    // Cuts off the prefix: "co_table" and "cm_table" both become "table", so they share the nodes
    // "co_positions_table" and "positions_table".
    const std::string shortName = entity.getName().substr(3);
    // Read once and used for both nodes, so the element's children are not searched twice.
    const NodeParts parts = ReadNodeParts(element);
    Ogre::SceneNode* node = CreateNode(element, "co_positions_", shortName, parts);
    const std::string placement = "positions_" + shortName;
    // A location the scene already knows, for instance from an included document, is kept as it
    // stands and not moved to this entity.
    if (!m_scene->GetNodes().count(placement))
        m_scene->SetNode(placement, CreateNode(element, "positions_", shortName, parts));
    if (walkable)
    {
        entity.setQueryFlags(cl_Scene::QUERY_WALKABLE);
        SetMaterial(entity, "clickMeshMat", element);
        node->attachObject(&entity);
    }
    else
    {
        // Attached when an item is placed at the click object's location.
        entity.setQueryFlags(cl_Scene::QUERY_CLICK_OBJECT);
        SetMaterial(entity, "clickObjectMat", element);
    }
}

// Query flags of 0 keep the receiver out of scene queries that ask for particular flags, so it
// does not get in the way of clicks. It casts no shadow itself and is lit only by lights that
// share a bit with the shadow mask.
void cl_SceneLoader::LoadShadowReceiver(const TiXmlElement& element, Ogre::Entity& entity, bool extended)
{
    m_scene->AddShadowReceiver(&entity);
    entity.setQueryFlags(0);
    if (extended)
        GiveOwnReceiver(element, entity);
    else
        SetMaterial(entity, DEPTH_RECEIVER, element);
    entity.setRenderQueueGroup(SHADOW_RECEIVER_QUEUE);
    entity.setCastShadows(false);
    entity.setLightMask(SHADOW_LIGHT_MASK);
    CreateNode(element, "", "")->attachObject(&entity);
}

// Gives the entity a private copy of the extended receiver material that shows the entity's former
// texture. The name of that texture has to be read before setMaterial, because afterwards the
// sub-entity's material is the copy.
void cl_SceneLoader::GiveOwnReceiver(const TiXmlElement& element, Ogre::Entity& entity)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    const Ogre::MaterialPtr receiver = materials.getByName(EXTENDED_RECEIVER, Ogre::RGN_AUTODETECT);
    if (!receiver)
    {
        Refuse(element, Format("the material '%s' does not exist", EXTENDED_RECEIVER));
        return;
    }
    // Shared, the receiver would show the texture of the last entity on all of them. The copy joins the
    // group of the entity's own material, where its texture is found.
    const std::string texture = FirstTexture(entity);
    const std::string group = entity.getNumSubEntities() > 0 && entity.getSubEntity(0)->getMaterial()
                                  ? entity.getSubEntity(0)->getMaterial()->getGroup()
                                  : receiver->getGroup();
    const std::string own = std::string(EXTENDED_RECEIVER) + "/" + entity.getName();
    // The copy is named after the entity, as in "Tarq/DepthShadowMapEx/Receiver/smx_wall". A copy
    // of that name from an earlier build must go first, since OGRE does not accept two materials
    // of one name in a group.
    if (const Ogre::MaterialPtr old = materials.getByName(own, Ogre::RGN_AUTODETECT))
        materials.remove(old);
    // The true is what makes OGRE use the group passed after it; with false the copy would stay in
    // the receiver's group.
    const Ogre::MaterialPtr material = receiver->clone(own, true, group);
    // The scene is told the name, as the material belongs to this document and not to the game's
    // own resources.
    m_scene->AddDocumentMaterial(own);
    entity.setMaterial(material);
    Ogre::TextureUnitState* unit = TextureUnitAt(*material, 1, 1);
    if (texture.empty())
        Refuse(element, "its own material has no texture to show on the shadow receiver");
    else if (!unit)
        Refuse(element, Format("the material '%s' has no second texture in its second pass for '%s'",
                               EXTENDED_RECEIVER, texture.c_str()));
    else
        unit->setTextureName(texture, Ogre::TEX_TYPE_2D);
}

// Hands over the file and its placement instead of creating an entity: "nm_" meshes go to the
// scene's environment, "em_" meshes to the navmesh as surfaces.
void cl_SceneLoader::LoadEnvironmentMesh(const TiXmlElement& element, bool surface)
{
    std::string file;
    Ogre::Vector3 position, scale;
    Ogre::Quaternion rotation;
    if (!Required(element, "filename", file) || !Required(element, "position", position) ||
        !Required(element, "rotation", rotation) || !Required(element, "scale", scale))
        return;
    if (!surface)
    {
        m_scene->AddEnvironment(file, position, scale, rotation);
        return;
    }
    cl_Navmesh* navmesh = m_scene->GetNavmesh();
    if (!navmesh)
    {
        Warn(element,
             Format("there is no navmesh to lay the surface over (the scene state names '%s'); left out",
                    m_scene->GetNavmeshName().c_str()));
        return;
    }
    // Skips the prefix, so "em_grass" lays the surface "grass". Mind the order of the arguments:
    // here rotation comes before scale, in AddEnvironment above scale comes before rotation.
    navmesh->AddSurfaceMesh(file, element.Attribute("name") + 3, position, rotation, scale);
}

// Only properties with a "renderqueue" attribute have an effect. If several have one, the last
// wins.
void cl_SceneLoader::LoadProperties(const TiXmlElement& element, Ogre::Entity& entity) const
{
    const TiXmlElement* properties = element.FirstChildElement("properties");
    for (const TiXmlElement* property = properties ? properties->FirstChildElement("property") : nullptr;
         property; property = property->NextSiblingElement("property"))
    {
        if (!property->Attribute("renderqueue"))
            continue;
        const int group = IntegerAttribute(*property, "renderqueue", NO_RENDER_QUEUE_NUMBER);
        if (IsRenderQueue(group))
        {
            // The conversion loses nothing, since IsRenderQueue has held the number between 0 and
            // RENDER_QUEUE_MAX. A number such as 300 would otherwise wrap round to 44 in eight
            // bits.
            entity.setRenderQueueGroup(static_cast<Ogre::uint8>(group));
            continue;
        }
        Warn(*property, Format("Render queue %i does not exist; %i is used", group,
                               static_cast<int>(Ogre::RENDER_QUEUE_MAX)));
        entity.setRenderQueueGroup(Ogre::RENDER_QUEUE_MAX);
    }
}

// When the material does not exist, the entity keeps the one it came with and the result is false;
// callers here only rely on the log entry.
bool cl_SceneLoader::SetMaterial(Ogre::Entity& entity, const std::string& material,
                                 const TiXmlElement& element) const
{
    const Ogre::MaterialPtr found =
        Ogre::MaterialManager::getSingleton().getByName(material, Ogre::RGN_AUTODETECT);
    if (!found)
    {
        Refuse(element, Format("the material '%s' does not exist", material.c_str()));
        return false;
    }
    // Given as found: by its name each sub-entity would look for it again.
    entity.setMaterial(found);
    return true;
}

Ogre::SceneNode* cl_SceneLoader::CreateNode(const TiXmlElement& element, const std::string& prefix,
                                            const std::string& name)
{
    return CreateNode(element, prefix, name, ReadNodeParts(element));
}

// Collects what an element says about its node without touching a node. A part that is absent or
// unreadable stays unset, and CreateNode then leaves that side of the node alone; nothing is
// logged for it. The animations are a pointer into the XML, so the result must not outlive the
// document.
cl_SceneLoader::NodeParts cl_SceneLoader::ReadNodeParts(const TiXmlElement& element)
{
    // The first of each part, found in one pass over the children.
    const TiXmlElement* position = nullptr;
    const TiXmlElement* orientation = nullptr;
    const TiXmlElement* scale = nullptr;
    NodeParts parts;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string& part = child->ValueStr();
        // Points at the variable that belongs to the child's tag, or is null for a tag of no
        // interest. The animations element goes straight into the result, while the other three
        // still have to be turned into numbers.
        const TiXmlElement** slot = part == "position"     ? &position
                                    : part == "rotation"   ? &orientation
                                    : part == "scale"      ? &scale
                                    : part == "animations" ? &parts.animations
                                                           : nullptr;
        // A second child of the same tag is ignored, as the slot is already taken.
        if (slot && !*slot)
            *slot = child;
    }
    Ogre::Vector3 vector;
    Ogre::Quaternion rotation;
    if (position && ReadVector3(*position, vector))
        parts.position = vector;
    if (orientation && ReadQuaternion(*orientation, rotation))
        parts.orientation = rotation;
    if (scale && ReadVector3(*scale, vector))
        parts.scale = vector;
    return parts;
}

// Finds or makes the node called prefix plus name, or prefix plus the element's own name when name
// is empty, hangs it below its parent and applies the given parts. Prefix "positions_" with the
// name "table" gives "positions_table"; two empty texts on an element "ao_pillar" give
// "ao_pillar". Returns null when there is no root, no scene or no usable name.
Ogre::SceneNode* cl_SceneLoader::CreateNode(const TiXmlElement& element, const std::string& prefix,
                                            const std::string& name, const NodeParts& parts)
{
    const char* ownName = element.Attribute("name");
    if (!m_root || !m_scene)
        return nullptr;
    if (name.empty() && !ownName)
    {
        Refuse(element, "'name' is missing; left out");
        return nullptr;
    }
    const std::string fullName = prefix + (name.empty() ? ownName : name);
    // The root must not be found as one of its own children: it would then be moved or given the
    // element's position.
    if (fullName.empty() || fullName == m_root->getName())
    {
        Refuse(element, Format("cannot have the node '%s'", fullName.c_str()));
        return nullptr;
    }
    const char* parentName = element.Attribute("parent");
    bool created = false;
    // A parent may be named before its own element is read. It is then made as a bare node below
    // the root, and when its element comes, that node is found again and gets its position and its
    // own parent. So the order of elements in the document is free.
    Ogre::SceneNode* parent =
        parentName && *parentName ? m_scene->FindOrCreateDocumentNode(parentName, *m_root, created) : m_root;
    Ogre::SceneNode* node = m_scene->FindOrCreateDocumentNode(fullName, *parent, created);
    // Moves a node that existed before to the parent this element names. An element without a
    // parent attribute leaves such a node where it is, whereas an empty parent="" moves it to the
    // root.
    if (parentName && !created && node->getParent() != parent)
    {
        if (IsBelow(parent, node))
        {
            Refuse(element,
                   Format("cannot hang below '%s', which hangs below it; it stays where it is", parentName));
        }
        else
        {
            // OGRE refuses to add a node that still has a parent, so it is taken from the old one
            // first.
            if (Ogre::Node* oldParent = node->getParent())
                oldParent->removeChild(node);
            parent->addChild(node);
        }
    }
    // Only the parts that were read are set; a node that existed before keeps its other values.
    if (parts.position)
        node->setPosition(*parts.position);
    if (parts.orientation)
        node->setOrientation(*parts.orientation);
    if (parts.scale)
        node->setScale(*parts.scale);
    if (parts.animations)
        LoadNodeAnimations(*parts.animations, *node);
    return node;
}

// Adds a track for this node to each animation listed, with one key frame per child of the
// animation's element. Animations without a name are reported and skipped.
void cl_SceneLoader::LoadNodeAnimations(const TiXmlElement& animations, Ogre::SceneNode& node)
{
    Ogre::SceneManager& sceneManager = SceneManagerOf(*m_scene);
    for (const TiXmlElement* element = animations.FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        std::string name;
        if (!Required(*element, "name", name))
            continue;
        Ogre::Animation* animation = nullptr;
        // Several nodes may move in one animation, so a known name is extended and not created
        // anew. Its length then stays what the first element gave; a length in later ones is not
        // read.
        if (sceneManager.hasAnimation(name))
        {
            animation = sceneManager.getAnimation(name);
        }
        else
        {
            animation = sceneManager.createAnimation(name, NumberAttribute(*element, "length", 0.0f));
            animation->setInterpolationMode(Ogre::Animation::IM_LINEAR);
            m_scene->AddDocumentAnimation(name);
        }
        // The handle must be new within the animation, or OGRE throws. As tracks are only added
        // here, the number of tracks plus one is always free: the first node gets 1, the second 2.
        Ogre::NodeAnimationTrack* track =
            animation->createNodeTrack(static_cast<unsigned short>(animation->getNumNodeTracks() + 1), &node);
        for (const TiXmlElement* key = element->FirstChildElement(); key; key = key->NextSiblingElement())
        {
            // A part the key does not give stays neutral in the frame: no shift, no rotation and a
            // scale of 1.
            Ogre::TransformKeyFrame* frame = track->createNodeKeyFrame(NumberAttribute(*key, "time", 0.0f));
            Ogre::Vector3 vector;
            Ogre::Quaternion rotation;
            const TiXmlElement* position = key->FirstChildElement("position");
            if (position && ReadVector3(*position, vector))
                frame->setTranslate(vector);
            const TiXmlElement* orientation = key->FirstChildElement("rotation");
            if (orientation && ReadQuaternion(*orientation, rotation))
                frame->setRotation(rotation);
            const TiXmlElement* scale = key->FirstChildElement("scale");
            if (scale && ReadVector3(*scale, vector))
                frame->setScale(vector);
        }
    }
}

void cl_SceneLoader::loadHelpers(const TiXmlElement& helpers)
{
    EachChild(
        helpers, [this](const TiXmlElement& element) { LoadHelper(element); },
        [](const TiXmlElement& element, const char* what)
        {
            LOG_ERROR("Loading Helpers failed. Last processed node was '%s'. Exception: '%s'",
                      TextAttribute(element, "name", "").c_str(), what);
        });
}

// Helpers are bare nodes that the scene keeps under their name, without anything attached.
// CreateNode has already reported the reason when it returns none.
void cl_SceneLoader::LoadHelper(const TiXmlElement& element)
{
    Ogre::SceneNode* node = CreateNode(element, "", "");
    if (!node)
        return;
    const std::string& name = node->getName();
    for (const char* turned : TURNED_HELPERS)
    {
        if (StartsWith(name, turned))
        {
            // Added after CreateNode has set the rotation from the document, and in the node's own
            // frame, so the quarter turn comes on top of that rotation. The break keeps a node
            // from being turned more than once.
            node->yaw(Ogre::Degree(90.0f), Ogre::Node::TS_LOCAL);
            break;
        }
    }
    // The node is entered in either case; the result only says whether the name was known before.
    if (m_scene->SetNode(name, node))
        Warn(element, Format("Helper '%s' allready existed and was overridden!", name.c_str()));
}

void cl_SceneLoader::LoadLights(const TiXmlElement& lights)
{
    EachChild(
        lights, [this](const TiXmlElement& element) { LoadLight(element); },
        [this](const TiXmlElement& element, const char* what) { RefuseBroken(element, what); });
}

// Everything that can refuse the light is checked before createLight, so a refused element leaves
// no half-made light in the scene manager. Shadow flags and light bits, however, are dealt out
// first.
void cl_SceneLoader::LoadLight(const TiXmlElement& element)
{
    std::string name, type;
    if (!Required(element, "name", name))
        return;
    // An ordinary light gets one bit of its own: 1 for the first, 2 for the second, 4 for the
    // third. Lights with a shadow prefix all take the shared shadow mask instead, which is also
    // the mask of the shadow receivers.
    uint32_t mask = m_lightBit;
    bool shadowLight = false;
    if (StartsWith(name, "shadowlight_"))
    {
        m_depthShadows = true;
        mask = SHADOW_LIGHT_MASK;
        shadowLight = true;
    }
    if (StartsWith(name, "slx_"))
    {
        m_extendedDepthShadows = true;
        mask = SHADOW_LIGHT_MASK;
        shadowLight = true;
    }
    else
    {
        // Comes before the quality check, so a light that is left out has used its bit all the
        // same. The others therefore keep the same masks at every quality level.
        m_lightBit *= 2;
    }
    if (!IsLightAllowed(element, shadowLight) || !Required(element, "type", type))
        return;
    Ogre::StringUtil::toLowerCase(type);
    std::string hotspot, falloff;
    if (type == "spot" && (!Required(element, "hotspot", hotspot) || !Required(element, "falloff", falloff)))
        return;
    const TiXmlElement* attenuation = element.FirstChildElement("attenuation");
    static const char* const ATTENUATION[] = {"range", "constant", "linear", "quadratic"};
    // Filled only when there is an attenuation element, which is why setAttenuation below asks for
    // the element again. The names in ATTENUATION stand in the order of setAttenuation's
    // parameters.
    float factors[4];
    if (attenuation && !ReadNumbers(*attenuation, ATTENUATION, factors))
    {
        Refuse(element, "its attenuation needs the numbers range, constant, linear and quadratic; left out");
        return;
    }
    // The masks have 32 bits, so after 32 doublings the 1 has left them and the next light would
    // get 0. It is still created, as its node may be needed.
    if (mask == 0)
        Warn(element, "the scene has used up the light masks, so the light lights nothing");

    Ogre::Light* light = SceneManagerOf(*m_scene).createLight(name);
    // Entered with the scene right after its creation, so that DestroyLights reaches it even if a
    // later step throws.
    m_scene->AddLight(light);
    light->setLightMask(mask);
    if (type == "omni")
    {
        light->setType(Ogre::Light::LT_POINT);
    }
    else if (type == "spot")
    {
        light->setType(Ogre::Light::LT_SPOTLIGHT);
        // A new light shines along its node's -Z, the direction spots are written for.
        light->setSpotlightRange(Ogre::Degree(NumberAttribute(element, "hotspot", 0.0f)),
                                 Ogre::Degree(NumberAttribute(element, "falloff", 0.0f)), 1.0f);
    }
    else if (type == "directional")
    {
        light->setType(Ogre::Light::LT_DIRECTIONAL);
    }
    std::string on = TextAttribute(element, "on", "");
    Ogre::StringUtil::toLowerCase(on);
    // A light without an "on" attribute is dark; the text is lowered first, so "True" counts as
    // well.
    light->setVisible(on == "true");
    light->setCastShadows(shadowLight);
    Ogre::ColourValue colour;
    if (const TiXmlElement* diffuse = element.FirstChildElement("color"))
    {
        if (ReadColour(*diffuse, colour))
            light->setDiffuseColour(colour);
    }
    if (const TiXmlElement* specular = element.FirstChildElement("specular"))
    {
        if (ReadColour(*specular, colour))
            light->setSpecularColour(colour);
    }
    if (attenuation)
        light->setAttenuation(factors[0], factors[1], factors[2], factors[3]);
    Ogre::SceneNode* node = CreateNode(element, "", "");
    if (!node)
        return;
    node->attachObject(light);
    // With a target the node keeps turning its -Z axis, the direction of the light, toward the
    // target's node. The target is an element like any other and needs a name of its own.
    if (const TiXmlElement* target = element.FirstChildElement("target"))
    {
        if (Ogre::SceneNode* targetNode = CreateNode(*target, "", ""))
            node->setAutoTracking(true, targetNode, Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::ZERO);
    }
    const TiXmlElement* cookie = element.FirstChildElement("cookie");
    if (cookie && cookie->Attribute("texture"))
    {
        const std::string texture = cookie->Attribute("texture");
        // OGRE refuses even to look for a texture without name, which the scene manager would ask it to
        // while it draws the spot.
        if (!texture.empty())
            light->getUserObjectBindings().setUserAny(Ogre::Any(texture));
        if (texture.empty() ||
            (!Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(texture) &&
             !Ogre::TextureManager::getSingleton().resourceExists(texture, Ogre::RGN_AUTODETECT)))
            Refuse(element, Format("its cookie '%s' is no texture of the game", texture.c_str()));
    }
}

// Decides in steps: a constraint on the name outranks the general rules, then the low level drops
// all shadow lights, the middle level keeps one, and higher levels keep them all. Elements other
// than "light" are not restricted.
bool cl_SceneLoader::IsLightAllowed(const TiXmlElement& light, bool shadowLight) const
{
    const char* name = light.Attribute("name");
    if (light.ValueStr() != "light" || !name)
        return true;
    if (m_constraints.count(name))
        return IsAllowedByQuality(name);
    if (m_qualityLevel == QUALITY_LOW)
        return !shadowLight;
    if (m_qualityLevel == QUALITY_MID && shadowLight)
    {
        // The scene's list holds the lights created so far, so the first shadow light in reading
        // order is the one that stays. One let through by a constraint counts here too.
        for (const Ogre::Light* other : m_scene->GetLights())
        {
            if (other->getCastShadows())
                return false;
        }
    }
    return true;
}

// Only notes the wishes, cut down to what the quality level permits; InitShadows puts them to use.
// Asked for 4096 and 4 textures at the middle level, it keeps 1024 and 2. A scene without this
// element keeps 0 textures and so has no shadows.
void cl_SceneLoader::LoadShadowTechnique(const TiXmlElement& shadowTechnique)
{
    std::string size, count;
    if (!Required(shadowTechnique, "tex_size", size) || !Required(shadowTechnique, "tex_count", count))
        return;
    m_shadowTextureSize = IntegerAttribute(shadowTechnique, "tex_size", 0);
    const int largestSize = m_qualityLevel <= QUALITY_MID ? 1024 : 2048;
    if (m_shadowTextureSize >= largestSize)
        m_shadowTextureSize = largestSize;
    m_shadowTextureCount = IntegerAttribute(shadowTechnique, "tex_count", 0);
    // The 0 for the low level is what switches shadows off there, as InitShadows stops at a count
    // of 0.
    const int mostTextures = m_qualityLevel <= QUALITY_LOW ? 0 : m_qualityLevel == QUALITY_MID ? 2 : 8;
    if (m_shadowTextureCount >= mostTextures)
        m_shadowTextureCount = mostTextures;
}

// All four attributes must be present, even those the chosen type of fog does not use.
void cl_SceneLoader::LoadFog(const TiXmlElement& fog)
{
    std::string type, density, start, end;
    if (!Required(fog, "type", type) || !Required(fog, "density", density) ||
        !Required(fog, "linearStart", start) || !Required(fog, "linearEnd", end))
        return;
    const int mode = IntegerAttribute(fog, "type", 0);
    // The bounds are the first and last values of OGRE's fog modes. Checking them first keeps the
    // cast below within the enumeration.
    if (mode < Ogre::FOG_NONE || mode > Ogre::FOG_LINEAR)
    {
        Refuse(fog, Format("knows no fog of type %i; left out", mode));
        return;
    }
    Ogre::ColourValue colour = Ogre::ColourValue::White;
    const TiXmlElement* colourElement = fog.FirstChildElement("color");
    if (colourElement && !ReadColour(*colourElement, colour))
        Refuse(fog, "its colour needs the numbers r, g and b; the fog is white");
    SceneManagerOf(*m_scene).setFog(
        static_cast<Ogre::FogMode>(mode), colour, NumberAttribute(fog, "density", 0.0f),
        NumberAttribute(fog, "linearStart", 0.0f), NumberAttribute(fog, "linearEnd", 0.0f));
}

// Turns the flags and texture numbers gathered while loading into OGRE's shadow setup, so it has
// to run after LoadOsmData.
void cl_SceneLoader::InitShadows()
{
    Ogre::SceneManager& sceneManager = SceneManagerOf(*m_scene);
    // Shadows are off and marked as not set up from the start, so each early return below leaves a
    // scene without shadows.
    sceneManager.setShadowTechnique(Ogre::SHADOWTYPE_NONE);
    m_scene->SetShadowsSetUp(false);
    if (m_depthShadows && m_extendedDepthShadows)
    {
        LOG_ERROR("Mix of old and new shadow technique not supported!");
        return;
    }
    if (m_shadowTextureCount <= 0)
        return;
    // Null means that the scene has texture settings but no shadow light or extended receiver.
    // That is an ordinary scene, so nothing is logged.
    const char* caster = m_depthShadows ? DEPTH_CASTER : m_extendedDepthShadows ? EXTENDED_CASTER : nullptr;
    if (!caster)
        return;
    if (m_shadowTextureSize <= 0)
    {
        LOG_ERROR("Scene '%s': shadow textures of size %i cannot be made; no shadows.",
                  m_scene->GetId().c_str(), m_shadowTextureSize);
        return;
    }
    try
    {
        const Ogre::MaterialPtr material =
            Ogre::MaterialManager::getSingleton().getByName(caster, Ogre::RGN_AUTODETECT);
        if (!material)
        {
            LOG_ERROR("Scene '%s': the shadow caster material '%s' does not exist; no shadows.",
                      m_scene->GetId().c_str(), caster);
            return;
        }
        sceneManager.setShadowTextureSelfShadow(false);
        sceneManager.setShadowTextureCasterMaterial(material);
        sceneManager.setShadowCasterRenderBackFaces(true);
        // LoadShadowTechnique has capped the numbers at 2048 and 8, and the checks above have
        // ruled out 0 and less, so both fit into 16 bits.
        sceneManager.setShadowTextureSettings(static_cast<Ogre::uint16>(m_shadowTextureSize),
                                              static_cast<Ogre::uint16>(m_shadowTextureCount),
                                              Ogre::PF_FLOAT32_R);
        // Switched on last, when caster and textures are settled. In the integrated techniques
        // OGRE draws no shadow pass of its own on receivers; their materials read the shadow
        // textures themselves.
        sceneManager.setShadowTechnique(Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED);
        m_scene->SetShadowsSetUp(true);
    }
    catch (const Ogre::Exception& exception)
    {
        LOG_ERROR("InitShadows failed. Exception: '%s'", exception.getDescription().c_str());
        // An exception may come after part of the setup, so the technique is put back to none. The
        // scene's mark is still false, as it is only set after the last call.
        sceneManager.setShadowTechnique(Ogre::SHADOWTYPE_NONE);
    }
}

// Leaves value untouched unless all three numbers were read, so callers may put a default in it
// beforehand.
bool cl_SceneLoader::ReadVector3(const TiXmlElement& element, Ogre::Vector3& value)
{
    static const char* const NAMES[] = {"x", "y", "z"};
    float numbers[3];
    if (!ReadNumbers(element, NAMES, numbers))
        return false;
    value = Ogre::Vector3(numbers[0], numbers[1], numbers[2]);
    return true;
}

bool cl_SceneLoader::ReadQuaternion(const TiXmlElement& element, Ogre::Quaternion& value)
{
    static const char* const NAMES[] = {"x", "y", "z", "w"};
    float numbers[4];
    if (!ReadNumbers(element, NAMES, numbers))
        return false;
    // OGRE's constructor takes w first, while the document's order here is x, y, z, w. For x 0, y
    // 0.7071, z 0, w 0.7071 it is called with (0.7071, 0, 0.7071, 0), a quarter turn round Y.
    const Ogre::Quaternion read(numbers[3], numbers[0], numbers[1], numbers[2]);
    // Four readable numbers need not make a rotation; those that do not are treated like
    // unreadable ones, and value keeps what it held.
    if (!IsOrientation(read))
        return false;
    value = read;
    return true;
}

// Alpha is optional and 1 by default, while r, g and b must all be numbers. On false the colour
// passed in is unchanged.
bool cl_SceneLoader::ReadColour(const TiXmlElement& element, Ogre::ColourValue& value)
{
    static const char* const NAMES[] = {"r", "g", "b"};
    float numbers[3];
    if (!ReadNumbers(element, NAMES, numbers))
        return false;
    value = Ogre::ColourValue(numbers[0], numbers[1], numbers[2], NumberAttribute(element, "a", 1.0f));
    return true;
}

// Asks only for the attribute's presence: an empty text passes, and so does one that is no number.
// It logs the refusal itself, so callers need only stop.
bool cl_SceneLoader::Required(const TiXmlElement& element, const char* attribute, std::string& value) const
{
    const char* text = element.Attribute(attribute);
    if (!text)
    {
        Refuse(element, Format("'%s' is missing; left out", attribute));
        return false;
    }
    value = text;
    return true;
}

// This form and the next read a child element, not an attribute, and do not tell an absent child
// from an unreadable one. On false value keeps what it held.
bool cl_SceneLoader::Required(const TiXmlElement& element, const char* child, Ogre::Vector3& value) const
{
    const TiXmlElement* found = element.FirstChildElement(child);
    if (found && ReadVector3(*found, value))
        return true;
    Refuse(element, Format("its '%s' needs the numbers x, y and z; left out", child));
    return false;
}

bool cl_SceneLoader::Required(const TiXmlElement& element, const char* child, Ogre::Quaternion& value) const
{
    const TiXmlElement* found = element.FirstChildElement(child);
    if (found && ReadQuaternion(*found, value))
        return true;
    Refuse(element, Format("its '%s' needs the numbers x, y, z and w; left out", child));
    return false;
}

// For exceptions: what is the exception's text, usually OGRE's, and goes into the message in
// brackets.
void cl_SceneLoader::RefuseBroken(const TiXmlElement& element, const char* what) const
{
    Refuse(element, Format("cannot be made (%s); left out", what));
}

// Writes the error and nothing more; leaving the element out is up to the caller.
void cl_SceneLoader::Refuse(const TiXmlElement& element, const std::string& why) const
{
    LOG_ERROR(Slip(element, why));
}

// Gives scene and element as the opening of a message, for warnings that do not use the form of
// Slip. Without a scene the id is empty.
std::string cl_SceneLoader::Place(const TiXmlElement& element) const
{
    return ElementPlace("Scene", m_scene ? m_scene->GetId() : std::string(), element);
}

void cl_SceneLoader::Warn(const TiXmlElement& element, const std::string& what) const
{
    LOG_WARNING(Slip(element, what));
}

std::string cl_SceneLoader::Slip(const TiXmlElement& element, const std::string& what) const
{
    // The scene and the element lead, as authors search the log for them; the file and row follow. An old
    // message that ends in '!' takes no full stop after it.
    const char* end = !what.empty() && what.back() == '!' ? "" : ".";
    // For a nameless file on an entity this reads "Scene 'harbour', entity 'ao_pillar': 'filename'
    // is missing; left out. See ...", with the element's place at the end.
    return Format("Scene '%s', %s: %s%s See %s.", m_scene ? m_scene->GetId().c_str() : "",
                  Describe(element).c_str(), what.c_str(), end, ElementPlace(element).c_str());
}
