/*
 * Carries out the script commands that act on the current scene, its nodes, patches and lights,
 * and on the scene assets in the pools. RunSceneManagerCommand() looks the command up in the
 * SCENE_COMMANDS table, checks its numbers and calls the row's function, which reads its arguments
 * by position. The small lookup helpers give null for what they cannot find, and the row functions
 * test for that, so a wrong name in a script usually ends in no action. Commands that answer
 * something write it into the command's results.
 */
#include "graphics/scene/SceneManagerCommands.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_CharacterPool.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_ItemPool.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_SceneAsset.h"
#include "assets/cl_ScenePool.h"
#include "common/CommandArguments.h"
#include "common/LogCall.h"
#include "common/OgreResources.h"
#include "common/cl_Argument.h"
#include "common/cl_Command.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_Patch.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/characters/cl_PatchItem.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/navigation/cl_Navmesh.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "graphics/scene/cl_SceneObject.h"

#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include <string>
#include <vector>

namespace
{
// The receiver name under which CommandArguments is built for these commands.
const char* const SCENE_COMMANDS_RECEIVER = "scenemanager";

using SceneCommandRun = void (*)(cl_SceneManager& scenes, const CommandArguments& args, cl_Command& cmd);

// One command of the table. The argument text must agree with the positions that the function
// reads, since the check for finite numbers works from the text and not from the function.
struct SceneCommandRow
{
    const char* name;
    // The arguments it reads, as CommandArguments reads a table.
    const char* arguments;
    SceneCommandRun run;
};

// May be null; the commands that use the pools test for it before going on.
cl_PoolManager* Pools()
{
    return cl_PoolManager::GetInstance();
}

// The current scene; null, with a warning naming the command, when none is current.
cl_Scene* RequireScene(const cl_SceneManager& scenes, const CommandArguments& args, const char* command)
{
    // Meant for commands that are pointless without a scene and should say so. The other lookups
    // below stay silent and just give null.
    cl_Scene* scene = scenes.GetLoadedScene();
    if (!scene)
        LOG_WARNING("The command '%s' needs a current scene; there is none (%s).", command,
                    args.String(0).c_str());
    return scene;
}

Ogre::SceneNode* FindNode(const cl_SceneManager& scenes, const std::string& name)
{
    // The node is searched for through the loaded scene, so a non-null result also proves that a
    // scene is loaded. MoveSceneNode relies on this.
    const cl_Scene* scene = scenes.GetLoadedScene();
    return scene ? scene->GetSceneNode(name) : nullptr;
}

cl_Patch* FindPatch(const cl_SceneManager& scenes, const std::string& name)
{
    const cl_Scene* scene = scenes.GetLoadedScene();
    return scene ? scene->GetPatch(name) : nullptr;
}

cl_AnimatedPatch* FindAnimatedPatch(const cl_SceneManager& scenes, const std::string& name)
{
    // A plain patch fails the cast and a missing one is null already, so the animation commands
    // ignore both in the same way.
    return dynamic_cast<cl_AnimatedPatch*>(FindPatch(scenes, name));
}

Ogre::Light* FindLight(const cl_SceneManager& scenes, const std::string& name)
{
    Ogre::SceneManager* ogre = scenes.GetOgreSceneManager();
    // OGRE's getLight() throws on an unknown name, so hasLight() has to be asked first.
    return ogre && !name.empty() && ogre->hasLight(name) ? ogre->getLight(name) : nullptr;
}

cl_ItemAsset* FindIn(cl_AssetPool* pool, const std::string& id)
{
    // Gives null for a missing pool, for an unknown id and for an asset of another type, so
    // callers need a single test. Characters come through here too, as they are also handled as
    // cl_ItemAsset.
    return pool ? dynamic_cast<cl_ItemAsset*>(pool->FindAsset(id)) : nullptr;
}

// The value of the asset's logic parameter of that name; empty without one.
std::string ParamOf(const cl_Asset& asset, const std::string& name)
{
    const cl_AssetLogic* logic = asset.GetLogic();
    // Returns a copy, and a missing logic gives the same empty string that an empty parameter
    // would, so callers cannot tell the two apart.
    return logic ? logic->GetParam(name) : std::string();
}

cl_SceneAsset* FindSceneAsset(const std::string& sceneId)
{
    cl_PoolManager* pools = Pools();
    // The scene pool is used without a test of its own; just the pool manager may be missing here.
    return pools ? dynamic_cast<cl_SceneAsset*>(pools->GetScenePool()->FindAsset(sceneId)) : nullptr;
}

// SetLocation and SetLocationOfCharacter: the object's scene and location from its logic parameters.
void PlaceByParams(const CommandArguments& args, bool character)
{
    cl_PoolManager* pools = Pools();
    if (!pools)
        return;
    // The same id may be asked of either pool, so the flag decides which one is searched.
    cl_ItemAsset* asset = character ? FindIn(pools->GetCharacterPool(), args.String(0))
                                    : FindIn(pools->GetItemPool(), args.String(0));
    if (!asset)
        return;
    // Arguments 1 and 2 are names of parameters, not the values themselves. If the script passes
    // "home" and the asset's "home" parameter holds "kitchen", the scene looked for is "kitchen".
    const std::string sceneId = ParamOf(*asset, args.String(1));
    const std::string location = ParamOf(*asset, args.String(2));
    // Recorded before the scene is looked up, so the asset keeps this scene id even when the
    // lookup fails and the object is added nowhere.
    asset->SetCurrentScene(sceneId);
    cl_SceneAsset* scene = FindSceneAsset(sceneId);
    if (!scene)
    {
        LOG_WARNING("The command '%s' finds no scene '%s' to put '%s' in.",
                    character ? "SetLocationOfCharacter" : "SetLocation", sceneId.c_str(),
                    asset->GetId().c_str());
        return;
    }
    if (character)
        scene->AddPuppet(asset->GetId(), location, true);
    else
        scene->AddSceneObject(asset->GetId(), location);
}

// RemoveCharacterFromScene and RemoveItemFromScene: the current scene, or the one the parameter names.
void RemoveFromScene(const cl_SceneManager& scenes, const CommandArguments& args, bool character)
{
    cl_PoolManager* pools = Pools();
    if (!pools)
        return;
    const std::string id = args.String(0);
    // The default, used when the script gives just the id.
    std::string sceneId = scenes.GetCurrentSceneName();
    const cl_ItemAsset* asset =
        character ? FindIn(pools->GetCharacterPool(), id) : FindIn(pools->GetItemPool(), id);
    // Both conditions are needed: with an unknown asset there is no parameter to read, so the
    // current scene stays chosen even though a second argument was given.
    if (args.Count() == 2 && asset)
        sceneId = ParamOf(*asset, args.String(1));
    cl_SceneAsset* scene = FindSceneAsset(sceneId);
    // The removal works on the id as the script gave it, and does not need the asset to have been
    // found above.
    if (scene && character)
        scene->RemovePuppet(id, true);
    else if (scene)
        scene->RemoveSceneObject(id);
}

// AddLightMask and RemoveLightMask.
void ChangeLightMask(const cl_SceneManager& scenes, const CommandArguments& args, bool add)
{
    // The object must already be there: this lookup, unlike the one in SetToSceneNode, is not the
    // loading kind.
    cl_SceneObject* object = cl_SceneObject::ResolveByName(args.String(0));
    const Ogre::Light* light = FindLight(scenes, args.String(1));
    if (!object || !light)
        return;
    // The mask comes from the light itself, so a script names a light and need not know its bits.
    // It is read at this moment; a later SetLightMask on the light does not reach the object
    // through here.
    if (add)
        object->AddLightMask(light->getLightMask());
    else
        object->RemoveLightMask(light->getLightMask());
}

void AnswerDouble(cl_Command& cmd, double value)
{
    // Index -1 has to give a fresh result slot at each call, because GetSceneNodePosition and
    // GetScrollOffset answer several values by calling this repeatedly, in the order the script
    // reads them.
    cmd.m_results.GetArg(-1)->SetDouble(value);
}

// The receiver's commands, in the order they are looked up.
const SceneCommandRow SCENE_COMMANDS[] = {
    {"ActivateBackdrop", "string name",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         // The name is written out again because the row's function is not told which row it
         // belongs to; keep it equal to the row's name when renaming a command, or the warning
         // will mislead.
         if (cl_Scene* scene = RequireScene(scenes, args, "ActivateBackdrop"))
             scene->ActivateBackdrop(args.String(0));
     }},
    // With the leave walk armed, the character walks to the entry location first.
    {"GoToScene", "string scene",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     { scenes.GoToScene(args.String(0)); }},
    // The character enters the next scene where it is, not at a spawn point.
    {"SwitchToScene", "string scene",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         // Set before the request, so that the flag is in place whenever the change is carried
         // out.
         scenes.SetSwitchToSceneNoSpawn(true);
         scenes.RequestSceneChange(args.String(0));
     }},
    // The item's scene and location are the values of its logic parameters of those names.
    {"SetLocation", "string item, string scene param, string location param",
     [](cl_SceneManager&, const CommandArguments& args, cl_Command&) { PlaceByParams(args, false); }},
    {"SetLocationOfCharacter", "string character, string scene param, string location param",
     [](cl_SceneManager&, const CommandArguments& args, cl_Command&) { PlaceByParams(args, true); }},
    // The object, or the item loaded for it, goes to the node.
    {"SetToSceneNode", "string object, string node",
     [](cl_SceneManager&, const CommandArguments& args, cl_Command&)
     {
         if (cl_SceneObject* object = cl_SceneObject::ResolveOrLoadByName(args.String(0)))
             object->SetLocation(args.String(1));
     }},
    // The object's entities and, independently, the light of that name get the mask.
    {"SetLightMask", "string name, int mask",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         // The cast keeps the bit pattern, so a script can pass -1 to set all 32 bits.
         const auto mask = static_cast<uint32_t>(args.Int(1));
         const cl_SceneObject* object = cl_SceneObject::ResolveByName(args.String(0));
         // An object may have no puppet, in which case there are no entities to mask and the light
         // is still tried.
         if (object && object->GetPuppet())
             object->GetPuppet()->SetLightMask(mask);
         if (Ogre::Light* light = FindLight(scenes, args.String(0)))
             light->setLightMask(mask);
     }},
    {"AddLightMask", "string object, string light",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     { ChangeLightMask(scenes, args, true); }},
    {"RemoveLightMask", "string object, string light",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     { ChangeLightMask(scenes, args, false); }},
    // The asset records the state; its body (a scene object, or a patch item) switches to it at once.
    {"SetVisualState", "string id, string state",
     [](cl_SceneManager&, const CommandArguments& args, cl_Command&)
     {
         const std::string id = args.String(0);
         cl_PoolManager* pools = Pools();
         // The three steps are independent: the asset, the scene object and the patch item are
         // looked up separately, and one missing does not stop the others. An asset without a body
         // thus still records its state.
         if (auto* asset = dynamic_cast<cl_ItemAsset*>(pools ? pools->FindItemOrCharacter(id) : nullptr))
             asset->SetVisualisation(args.String(1));
         if (cl_SceneObject* object = cl_SceneObject::ResolveByName(id))
             object->SetVisualState(args.String(1));
         const cl_ItemManager* items = cl_ItemManager::GetInstance();
         if (cl_PatchItem* patchItem = items ? items->GetPatchItem(id) : nullptr)
             patchItem->SetVisualState(args.String(1));
     }},
    // From the current scene, or from the scene the character's parameter names.
    {"RemoveCharacterFromScene", "string character, [string scene param]",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     { RemoveFromScene(scenes, args, true); }},
    {"RemoveCharacterFromAllScenes", "string character",
     [](cl_SceneManager&, const CommandArguments& args, cl_Command&)
     {
         cl_PoolManager* pools = Pools();
         if (!pools)
             return;
         // Collected first and then walked, so the loop runs over its own list. Every scene in the
         // pool is asked to remove the character, whether or not it stands there.
         std::vector<cl_Asset*> sceneAssets;
         pools->GetScenePool()->GetAllAssets(sceneAssets);
         for (cl_Asset* asset : sceneAssets)
         {
             if (auto* scene = dynamic_cast<cl_SceneAsset*>(asset))
                 scene->RemovePuppet(args.String(0), true);
         }
     }},
    {"RemoveItemFromScene", "string item, [string scene param]",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     { RemoveFromScene(scenes, args, false); }},
    {"SetPatchVisible", "string patch, bool visible",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         cl_Patch* patch = FindPatch(scenes, args.String(0));
         // The visible flag is tested together with the patch, so the second branch needs its own
         // test to keep an unknown patch from being hidden.
         if (patch && args.Bool(1))
             patch->Show();
         else if (patch)
             patch->Hide();
     }},
    // Answers whether the patch is shown; nothing for an unknown patch.
    {"GetPatchVisible", "string patch",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command& cmd)
     {
         if (const cl_Patch* patch = FindPatch(scenes, args.String(0)))
             cmd.m_results.GetArg(-1)->SetBool(patch->IsVisible());
     }},
    // In backdrop coordinates.
    {"SetPatchPosition", "string patch, double x, double y",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         if (cl_Patch* patch = FindPatch(scenes, args.String(0)))
             patch->SetPosition(args.Float(1), args.Float(2));
     }},
    {"StartPatchAnimation", "string patch",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         // Starts playback without touching the time position; a script that wants the start of
         // the animation sets the position with SetPatchAnimationTimePosition.
         if (cl_AnimatedPatch* patch = FindAnimatedPatch(scenes, args.String(0)))
             patch->SetPlaying(true);
     }},
    {"SetPatchAnimationTimePosition", "string patch, double seconds",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         if (cl_AnimatedPatch* patch = FindAnimatedPatch(scenes, args.String(0)))
             patch->SetTimePosition(args.Float(1));
     }},
    {"StopPatchAnimation", "string patch",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         if (cl_AnimatedPatch* patch = FindAnimatedPatch(scenes, args.String(0)))
             patch->SetPlaying(false);
     }},
    {"ToggleDebugView", "",
     [](cl_SceneManager& scenes, const CommandArguments&, cl_Command&)
     {
         // Silent without a scene, unlike the commands that go through RequireScene().
         if (cl_Scene* scene = scenes.GetLoadedScene())
             scene->ToggleDebugView();
     }},
    {"VisualizeSceneNode", "string node",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         if (cl_Scene* scene = scenes.GetLoadedScene())
             scene->VisualizeSceneNode(args.String(0));
     }},
    // Answers the node's world position; 0, 0, 0 without the node.
    {"GetSceneNodePosition", "string node",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command& cmd)
     {
         const Ogre::SceneNode* node = FindNode(scenes, args.String(0));
         // Three values are answered in either case, so a script can read them without a check,
         // but it cannot tell a missing node from one at the origin.
         const Ogre::Vector3 position = node ? node->_getDerivedPosition() : Ogre::Vector3::ZERO;
         AnswerDouble(cmd, position.x);
         AnswerDouble(cmd, position.y);
         AnswerDouble(cmd, position.z);
     }},
    // Relative to the node's parent.
    {"SetSceneNodePosition", "string node, double x, double y, double z",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         if (Ogre::SceneNode* node = FindNode(scenes, args.String(0)))
             node->setPosition(args.Float(1), args.Float(2), args.Float(3));
     }},
    // With snap, the node then drops onto the navigation mesh below it (while a character is current).
    {"MoveSceneNode", "string node, double x, double y, double z, bool local, bool snap",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         Ogre::SceneNode* node = FindNode(scenes, args.String(0));
         if (!node)
             return;
         // Local means along the node's own axes. For a node turned 90 degrees about Y under an
         // unrotated parent, a move of (0, 0, 1) goes along world X when local and along world Z
         // otherwise.
         node->translate(Ogre::Vector3(args.Float(1), args.Float(2), args.Float(3)),
                         args.Bool(4) ? Ogre::Node::TS_LOCAL : Ogre::Node::TS_WORLD);
         const cl_GameComponents* hub = cl_GameComponents::GetInstance();
         // The scene needs no null test: FindNode() has just found the node through it.
         const cl_Navmesh* navmesh = scenes.GetLoadedScene()->GetNavmesh();
         if (!args.Bool(5) || !hub || !hub->GetCurrentCharacter() || !navmesh)
             return;
         Ogre::Vector3 point;
         navmesh->RayHit(node->_getDerivedPosition(), Ogre::Vector3::NEGATIVE_UNIT_Y, point);
         node->_setDerivedPosition(point);
     }},
    // Degrees about X, then Y, then Z.
    {"RotateSceneNode", "string node, double x, double y, double z, bool local",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         Ogre::SceneNode* node = FindNode(scenes, args.String(0));
         if (!node)
             return;
         const Ogre::Node::TransformSpace space = args.Bool(4) ? Ogre::Node::TS_LOCAL : Ogre::Node::TS_WORLD;
         // The order matters, as rotations do not commute. In local space a pitch of 90 degrees
         // turns the node's Y axis onto its former Z, and the yaw that follows goes about that new
         // axis.
         node->pitch(Ogre::Degree(args.Float(1)), space);
         node->yaw(Ogre::Degree(args.Float(2)), space);
         node->roll(Ogre::Degree(args.Float(3)), space);
     }},
    // With the node's children.
    {"SetSceneNodeVisible", "string node, bool visible",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         if (Ogre::SceneNode* node = FindNode(scenes, args.String(0)))
             node->setVisible(args.Bool(1), true);
     }},
    // Cancels a pending change.
    {"FadeToBlack", "double seconds",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     { scenes.FadeToBlack(args.Float(0)); }},
    {"FadeFromBlack", "double seconds",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         // Goes straight to the curtain, while FadeToBlack goes through the scene manager.
         if (cl_Curtain* curtain = scenes.GetCurtain())
             curtain->FadeFromBlack(args.Float(0));
     }},
    {"EnableLight", "string light",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         if (Ogre::Light* light = FindLight(scenes, args.String(0)))
             light->setVisible(true);
     }},
    {"DisableLight", "string light",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         if (Ogre::Light* light = FindLight(scenes, args.String(0)))
             light->setVisible(false);
     }},
    // A spot light's cookie from now on.
    {"SetCookieTexture", "string light, string texture",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         Ogre::Light* light = FindLight(scenes, args.String(0));
         // Other light types are ignored. The texture name is stored as the light's unnamed user
         // value, so a second call replaces the first, and any other use of that value on a spot
         // light would clash with it.
         if (light && light->getType() == Ogre::Light::LT_SPOTLIGHT)
             light->getUserObjectBindings().setUserAny(Ogre::Any(args.String(1)));
     }},
    // Every sub-entity of the old material, in every entity.
    {"SwapMaterial", "string old material, string new material",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         Ogre::SceneManager* ogre = scenes.GetOgreSceneManager();
         if (!ogre)
             return;
         // Copied out once, as both names are compared or set again and again in the loops below.
         const std::string before = args.String(0);
         const std::string after = args.String(1);
         // OGRE would paint every swapped sub-entity in its plain white default.
         if (!MaterialExists(after))
         {
             LOG_WARNING("The material '%s' that 'SwapMaterial' would put in place of '%s' does not exist; "
                         "nothing is swapped.",
                         after.c_str(), before.c_str());
             return;
         }
         // Covers the entities that exist now, over the whole scene manager and not just the
         // current scene's objects. One created later keeps the material it is made with.
         for (const auto& entry : ogre->getMovableObjects("Entity"))
         {
             // The cast holds because OGRE files its objects by type name, and "Entity" is that of
             // Ogre::Entity.
             auto* entity = static_cast<Ogre::Entity*>(entry.second);
             for (size_t i = 0; i < entity->getNumSubEntities(); ++i)
             {
                 Ogre::SubEntity* sub = entity->getSubEntity(i);
                 // The name must match exactly. An entity with several materials has just its
                 // matching parts changed.
                 if (sub->getMaterialName() == before)
                     sub->setMaterialName(after);
             }
         }
     }},
    {"ScaleSceneObject", "string object, double factor",
     [](cl_SceneManager&, const CommandArguments& args, cl_Command&)
     {
         const cl_SceneObject* object = cl_SceneObject::ResolveByName(args.String(0));
         Ogre::SceneNode* node =
             object && object->GetPuppet() ? object->GetPuppet()->GetSceneNode() : nullptr;
         // Sets the scale rather than multiplying it: a factor of 2 given twice leaves the object
         // at 2, not 4. All three axes get the same value.
         if (node)
             node->setScale(Ogre::Vector3(args.Float(1)));
     }},
    // Answers the active backdrop's off-axis shift x and y.
    {"GetScrollOffset", "",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command& cmd)
     {
         const cl_Scene* scene = RequireScene(scenes, args, "GetScrollOffset");
         const cl_Backdrop* backdrop = scene ? scene->GetActiveBackdrop() : nullptr;
         // No values are written without a backdrop, so a script has to allow for an empty answer
         // here, unlike with GetSceneNodePosition.
         if (!backdrop)
             return;
         AnswerDouble(cmd, backdrop->GetShiftX());
         AnswerDouble(cmd, backdrop->GetShiftY());
     }},
    // Linear fog; the colour changes only with all three of its parts.
    {"SetFogParams", "double density, double start, double end, [double red, double green, double blue]",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     {
         Ogre::SceneManager* ogre = scenes.GetOgreSceneManager();
         if (!ogre)
             return;
         // Starts from the present colour, so a call with three numbers changes the distances and
         // keeps the colour. Four or five arguments count as three.
         Ogre::ColourValue colour = ogre->getFogColour();
         if (args.Count() == 6)
         {
             colour.r = args.Float(3);
             colour.g = args.Float(4);
             colour.b = args.Float(5);
         }
         // Linear fog grows from start to end: with 10 and 50, something at a distance of 30 is
         // half fogged. The density is handed on, but this mode does not use it.
         ogre->setFog(Ogre::FOG_LINEAR, colour, args.Float(0), args.Float(1), args.Float(2));
     }},
    {"BlockInteraction", "bool blocked",
     [](cl_SceneManager& scenes, const CommandArguments& args, cl_Command&)
     { scenes.SetInteractionBlocked(args.Bool(0)); }},
};
} // namespace

// Returns false when no row matches or when a number is not finite, and in both cases nothing has
// been run. True means that the row's function was called, not that it found its target: a command
// naming an unknown node still returns true.
bool RunSceneManagerCommand(cl_SceneManager& scenes, cl_Command& cmd)
{
    const CommandArguments args(cmd, SCENE_COMMANDS_RECEIVER);
    const SceneCommandRow* row = args.Find(SCENE_COMMANDS, false);
    // Checked once here for the whole table, so the row functions can pass their numbers to OGRE
    // without testing for infinity or NaN. A new row gets this protection through its argument
    // text.
    if (!row || !args.AreFinite(row->arguments))
        return false;
    row->run(scenes, args, cmd);
    return true;
}
