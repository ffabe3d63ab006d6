/*
 * Builds a puppet from its "puppet" element and moves it on frame by frame. Submesh entities hang
 * below the puppet's node and share the skeleton of the main entity, while slave objects have
 * nodes of their own that are attached elsewhere. A frame fades the poses, runs the weight trees,
 * adds the root motion to the node and then decides whether the fallback animation shows. Meshes
 * must be read before the poses that are looked up in them, and unloading must take back merged
 * animations while the main entity still exists.
 */
#include "graphics/puppets/cl_Puppet.h"

#include "common/LogCall.h"
#include "common/MapKeys.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/cl_GameTime.h"
#include "common/cl_GameTimeRegistration.h"
#include "graphics/puppets/IPuppetAnimationEventListener.h"
#include "graphics/puppets/PuppetMeshes.h"
#include "graphics/puppets/PuppetModelReader.h"
#include "graphics/puppets/PuppetPose.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreKeyFrame.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <tinyxml.h>

#include <algorithm>

namespace
{
// Numbers the puppets' scene nodes over the whole run.
int s_puppetCount = 0;

const int LEVEL_LOADING = cl_Logger::LEVEL_INFO | cl_Logger::TOPIC_CHARACTER;

// Puts node on the bone of entity's skeleton, entity hanging below parent. False when the entity has no
// skeleton or no such bone.
bool PlaceOnBone(Ogre::Entity& entity, const Ogre::Node& parent, const std::string& boneName,
                 Ogre::SceneNode& node)
{
    Ogre::SkeletonInstance* skeleton = entity.getSkeleton();
    // Both tests come before getBone, which throws for a name the skeleton does not have.
    if (!skeleton || !skeleton->hasBone(boneName))
        return false;
    // OGRE poses a skeleton when its entity is rendered; this brings the bones up to date before
    // they are read.
    entity._updateAnimation();
    const Ogre::Bone* bone = skeleton->getBone(boneName);
    // The bone's place is relative to the skeleton, so it is scaled, turned and then moved by the
    // parent. A bone at (0, 2, 0) below a parent at (10, 0, 0) with scale 1.5 and no turn gives
    // (10, 3, 0). The result is set as the node's local position, so it is a world position only
    // if the node's own parent has no transform.
    node.setPosition(parent._getDerivedOrientation() *
                         (parent._getDerivedScale() * bone->_getDerivedPosition()) +
                     parent._getDerivedPosition());
    // Only position and orientation are carried over; the node keeps its own scale.
    node.setOrientation(parent._getDerivedOrientation() * bone->_getDerivedOrientation());
    return true;
}

// An entity of the mesh named name, casting shadows, lit by every plain light and seen by the game
// camera; null, logged, when the name is taken.
Ogre::Entity* CreateEntity(Ogre::SceneManager& sceneManager, const std::string& name,
                           const Ogre::MeshPtr& mesh)
{
    // createEntity throws for a name in use, so the name is tested first and the callers get a
    // null pointer to handle.
    if (sceneManager.hasEntity(name))
    {
        LOG_ERROR("Couldn't create entity!");
        return nullptr;
    }
    Ogre::Entity* entity = sceneManager.createEntity(name, mesh);
    entity->setCastShadows(true);
    entity->setLightMask(0x7FFFFFFF);
    entity->setVisibilityFlags(2);
    return entity;
}

// The record of key, else the first (in key order) whose entity is named key; an empty record for none.
template <class Record>
Record FindRecord(const std::map<std::string, Record>& records, const std::string& key)
{
    // An exact key wins over an entity's name. The record is returned as a copy, and callers
    // recognise an empty one by its null entity.
    const auto found = records.find(key);
    if (found != records.end())
        return found->second;
    for (const auto& record : records)
    {
        if (record.second.entity && record.second.entity->getName() == key)
            return record.second;
    }
    return Record();
}

// The part of an event-listener key before its '#', when the key names one animation's event.
bool IsAnimationKey(const std::string& key, std::string& path, std::string& event)
{
    // "body/walk#step" gives the path "body/walk" and the event "step". A key without '#', or with
    // '#' in front, counts as a plain event name and leaves path and event untouched.
    const size_t hash = key.find('#');
    if (hash == std::string::npos || hash == 0)
        return false;
    path = key.substr(0, hash);
    event = key.substr(hash + 1);
    return true;
}

// The bone whose tracks carry the root motion: the second root bone. The first root carries the body;
// a rig with one root has none.
uint16_t PrepareForSceneNodeAnimation(const Ogre::Skeleton& skeleton)
{
    if (skeleton.getNumAnimations() == 0)
    {
        LOG_ERROR("Skeleton has no animations!");
        return cl_Puppet::NO_BONE;
    }
    const Ogre::Skeleton::BoneList& roots = skeleton.getRootBones();
    if (roots.empty())
    {
        LOG_ERROR("Skeleton has no root bone!");
        return cl_Puppet::NO_BONE;
    }
    // NO_BONE also makes ApplyAnimOriginToSceneNode return without touching its node.
    return roots.size() < 2 ? cl_Puppet::NO_BONE : roots[1]->getHandle();
}

// Gives the game time a turn between the loading steps of meshes and skeletons; without a game
// time instance it does nothing.
void RefreshListeners()
{
    if (cl_GameTime* gameTime = cl_GameTime::GetInstance())
        gameTime->UpdateWhileLoading();
}

// A path segment at a time: runs of '/' separate, leading and trailing ones are ignored.
bool NextSegment(std::string_view& rest, std::string_view& segment)
{
    // "/a//b/" gives "a", then "b", then false. The segments are views into the caller's text, so
    // that text must outlive them.
    const size_t begin = rest.find_first_not_of('/');
    if (begin == std::string_view::npos)
        return false;
    rest.remove_prefix(begin);
    // Without a further '/' find returns npos, which min turns into the length of what is left.
    const size_t end = std::min(rest.find('/'), rest.size());
    segment = rest.substr(0, end);
    rest.remove_prefix(end);
    return true;
}
} // namespace

// The node's name carries the count and is the prefix for the names of the puppet's entities and
// submesh nodes, so two puppets do not collide. The node is created without a parent; attaching it
// to the scene is left to others.
cl_Puppet::cl_Puppet(Ogre::SceneManager& sceneManager)
    : m_sceneManager(sceneManager),
      m_sceneNode(sceneManager.createSceneNode(Format("puppet%i", s_puppetCount)))
{
    ++s_puppetCount;
}

cl_Puppet::~cl_Puppet()
{
    // Told before anything is taken down, so that a listener still finds the puppet whole when it
    // drops its pointers.
    m_registrations.TellEachOnce([this](IPuppetAnimationEventListener& listener)
                                 { listener.OnPuppetDestroyed(this); });
    // The submesh nodes hang below m_sceneNode and go before it.
    cl_Puppet::Unload();
    m_sceneManager.destroySceneNode(m_sceneNode);
}

void cl_Puppet::Update(float dt)
{
    if (!m_poses.empty())
        UpdatePoses(dt);
    // Slave nodes start each frame without a parent; one that is not attached again afterwards is
    // outside the scene graph and is not drawn.
    DetachSlaveNodes();
    // Starts empty in each frame, or the motion of the last frame would move the node again.
    m_rootMotion = st_RootMotion();
    for (const auto& root : m_roots)
    {
        // Ends the fades before this frame's Update of the tree, so that the frame already shows
        // their targets.
        if (m_finishFades)
            FinishFades(root.second.get());
        // Cleared for each root anew: weights summed up in one root's tree do not count in the
        // next one's.
        for (const auto& group : m_groups)
            group->sum = 0.0f;
        root.second->SyncTimes();
        root.second->Update(dt);
        root.second->Apply(dt);
    }
    // Cleared after the loop, so that one request reaches all roots.
    m_finishFades = false;

    // Translation comes before rotation: in local space the step follows the direction the puppet
    // faced before this frame's turn.
    if (m_rootMotion.translation != Ogre::Vector3::ZERO)
        m_sceneNode->translate(m_rootMotion.translation, Ogre::Node::TS_LOCAL);
    if (m_rootMotion.rotation != Ogre::Quaternion::IDENTITY)
        m_sceneNode->rotate(m_rootMotion.rotation, Ogre::Node::TS_LOCAL);
    // The scale multiplies: a factor of 2 on a node of scale 1.5 gives 3.
    if (m_rootMotion.scale != Ogre::Vector3::UNIT_SCALE)
        m_sceneNode->scale(m_rootMotion.scale);

    // Decided after the roots have been applied, so that the test for other animations sees this
    // frame's states.
    if (!m_fallbackSwitchedOn || !m_fallbackNode)
        return;
    // ShowFallback uses the state without a check of its own, so a null one must be ruled out
    // here.
    if (GetFallbackState() && !IsOtherAnimationActive())
        ShowFallback(dt);
    else if (m_fallbackShown)
        HideFallback();
}

void cl_Puppet::UpdatePoses(float dt)
{
    bool used = false;
    for (const auto& pose : m_poses)
    {
        pose.second->Update(dt);
        // The base influence counts too: a weight of 0 with a base influence of 0.2 keeps the
        // poses animation enabled.
        used = used || pose.second->GetWeight() + pose.second->GetBaseInfluence() > 0.0f;
    }
    // The list is made on demand. AddSubMesh, AddSlaveObject, AddSkeletonFile and Unload mark it
    // unknown, because they change the entities or their states and would leave old pointers in
    // it.
    if (!m_poseStatesKnown)
        CollectPoseStates();
    for (Ogre::AnimationState* state : m_poseStates)
    {
        // With no influence above 0 the poses animation is switched off, which spares the vertex
        // blending.
        if (state->getEnabled() != used)
            state->setEnabled(used);
        // The influences changed in the key frames, not in the state, so OGRE would not notice and
        // would keep the old vertices; marking the state set dirty makes it blend again.
        state->getParent()->_notifyDirty();
    }
}

void cl_Puppet::CollectPoseStates()
{
    m_poseStates.clear();
    const auto collect = [this](Ogre::Entity* entity)
    {
        // Entities that share a skeleton share their states too: each state once.
        if (entity->hasAnimationState(POSES_ANIMATION) &&
            std::find(m_poseStates.begin(), m_poseStates.end(), entity->getAnimationState(POSES_ANIMATION)) ==
                m_poseStates.end())
            m_poseStates.push_back(entity->getAnimationState(POSES_ANIMATION));
    };
    for (const auto& subMesh : m_subMeshes)
        collect(subMesh.second.entity);
    for (const auto& slave : m_slaveObjects)
        collect(slave.second.entity);
    m_poseStatesKnown = true;
}

// Null when there is no fallback node, when the node has no main animation, or when that animation
// has no state.
Ogre::AnimationState* cl_Puppet::GetFallbackState() const
{
    const cl_PuppetMainAnimation* animation = m_fallbackNode ? m_fallbackNode->GetMainAnimation() : nullptr;
    return animation ? animation->GetState() : nullptr;
}

void cl_Puppet::ShowFallback(float dt)
{
    Ogre::AnimationState* state = GetFallbackState();
    m_fallbackShown = true;
    state->setEnabled(true);
    state->setWeight(1.0f);
    // A time of -1 means that the fallback plays on by dt; another time holds it still there, so
    // 0.5 shows the frame at half a second.
    if (m_fallbackTime != -1.0f)
        state->setTimePosition(m_fallbackTime);
    else
        state->addTime(dt);
}

void cl_Puppet::HideFallback()
{
    // Hands the state back to its own animation, which may want it enabled for reasons of its own.
    if (Ogre::AnimationState* state = GetFallbackState())
        state->setEnabled(m_fallbackNode->GetMainAnimation()->IsEnabled());
    m_fallbackShown = false;
}

// The old fallback is hidden before the node changes, because HideFallback works on
// m_fallbackNode; done afterwards, the old state would stay enabled. The puppet does not own the
// node through this pointer, and Unload clears it before the trees go.
void cl_Puppet::SetFallbackAnimation(cl_PuppetAnimWeight* node, float time)
{
    if (m_fallbackShown)
        HideFallback();
    m_fallbackNode = node;
    m_fallbackTime = time;
}

bool cl_Puppet::IsOtherAnimationActive() const
{
    if (m_subMeshes.empty())
        return false;
    // The first submesh speaks for the puppet: entities that share the skeleton share their
    // animation states too.
    const Ogre::AnimationStateSet* states = m_subMeshes.begin()->second.entity->getAllAnimationStates();
    if (!states)
        return false;
    // The fallback is left out only while it is shown. Otherwise the state that ShowFallback
    // enabled would count as another animation, and the fallback would switch itself off in the
    // next frame.
    const Ogre::AnimationState* fallback = m_fallbackShown ? GetFallbackState() : nullptr;
    for (const Ogre::AnimationState* state : states->getEnabledAnimationStates())
    {
        // The poses animation changes vertices and moves no bone, so a blink does not keep the
        // fallback away.
        if (state->getWeight() > 0.0f && state != fallback && state->getAnimationName() != POSES_ANIMATION)
            return true;
    }
    return false;
}

// False only for a null element or one that is not "puppet". Parts that cannot be read are logged
// and skipped, and the result is still true. Reading a further element adds to what the puppet
// has, since nothing is unloaded here.
bool cl_Puppet::FromXml(const TiXmlElement* element)
{
    if (!element || element->ValueStr() != "puppet")
    {
        LOG_ERROR("Couldn't load puppet from xml - puppet node expected.");
        return false;
    }
    LOG_LEVEL(LEVEL_LOADING, "Loading character submeshes ...");
    if (const TiXmlElement* subMeshes = element->FirstChildElement("submeshes"))
    {
        for (const TiXmlElement* child = subMeshes->FirstChildElement(); child;
             child = child->NextSiblingElement())
            SubMeshFromXml(child, *this);
    }
    LOG_LEVEL(LEVEL_LOADING, "Loading character slaves ...");
    if (const TiXmlElement* slaves = element->FirstChildElement("slaveobjects"))
    {
        for (const TiXmlElement* child = slaves->FirstChildElement(); child;
             child = child->NextSiblingElement())
            SlaveObjectFromXml(child, *this);
    }
    // These elements stand directly below "puppet", without a list element around them.
    for (const TiXmlElement* source = element->FirstChildElement("vtxanimsrc"); source;
         source = source->NextSiblingElement("vtxanimsrc"))
    {
        const char* sourceFile = source->Attribute("srcfile");
        const char* targetFile = source->Attribute("targetmesh");
        // The mesh loader's own line about a mesh it cannot have names the file only: the place follows.
        if (!sourceFile || !targetFile)
            LOG_WARNING("%s: Skipped a vtxanimsrc that lacks 'srcfile' or 'targetmesh'.",
                        ElementPlace("Puppet", m_name, *source).c_str());
        else if (!CopyVertexAnimations(sourceFile, targetFile))
            LOG_ERROR("%s: the vertex animations of the mesh file '%s' are not copied to '%s'.",
                      ElementPlace("Puppet", m_name, *source).c_str(), sourceFile, targetFile);
    }
    LOG_LEVEL(LEVEL_LOADING, "Loading character animations ...");
    if (const TiXmlElement* animations = element->FirstChildElement("animations"))
    {
        for (const TiXmlElement* weight = animations->FirstChildElement("weight"); weight;
             weight = weight->NextSiblingElement("weight"))
            AddRoot(*weight);
        // Comes after all the roots are read, so that a listener's path can lead into any of them.
        AttachAnimationListeners();
    }
    LOG_LEVEL(LEVEL_LOADING, "Loading character poses ...");
    if (const TiXmlElement* poses = element->FirstChildElement("poses"))
    {
        for (const TiXmlElement* pose = poses->FirstChildElement("pose"); pose;
             pose = pose->NextSiblingElement("pose"))
            AddPose(*pose);
    }
    return true;
}

void cl_Puppet::AddRoot(const TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    if (!name)
    {
        LOG_WARNING("%s: Skipped a weight node of the puppet '%s' that lacks the attribute 'name'.",
                    ElementPlace("Puppet", m_name, element).c_str(), m_name.c_str());
        return;
    }
    // A second "weight" element with the same name is read into the existing tree, so pointers to
    // that root stay valid.
    std::unique_ptr<cl_PuppetAnimWeight>& root = m_roots[name];
    if (!root)
        root = std::make_unique<cl_PuppetAnimWeight>(nullptr);
    root->FromXml(element, *this);
}

void cl_Puppet::AddPose(const TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    if (!name)
    {
        LOG_WARNING("%s: Skipped a pose of the puppet '%s' that lacks the attribute 'name'.",
                    ElementPlace("Puppet", m_name, element).c_str(), m_name.c_str());
        return;
    }
    // Elements with the same name feed one pose, so a single weight can drive mesh poses that are
    // named differently.
    std::unique_ptr<PuppetPose>& pose = m_poses[name];
    if (!pose)
        pose = std::make_unique<PuppetPose>();
    // A pose that finds nothing stays in the map: GetPose still returns it, and changing its
    // weight has no visible effect.
    if (!pose->FromXml(element, *this))
        LOG_WARNING("%s: The pose '%s' of the puppet '%s' finds no pose '%s' in its meshes.",
                    ElementPlace("Puppet", m_name, element).c_str(), name, m_name.c_str(),
                    AttributeOrEmpty(element, "posename").c_str());
}

// Null for an unknown name. The puppet keeps ownership, and Unload ends the pose.
PuppetPose* cl_Puppet::GetPose(const std::string& name) const
{
    const auto found = m_poses.find(name);
    return found == m_poses.end() ? nullptr : found->second.get();
}

void cl_Puppet::SaveState(TiXmlElement& element) const
{
    TiXmlElement& tree = *AppendChild(element, "animtree");
    for (const auto& root : m_roots)
    {
        TiXmlElement& weight = *AppendChild(tree, "weight");
        // The map key is the root's name; the tree then writes its own state into the same
        // element.
        weight.SetAttribute("name", root.first);
        root.second->SaveState(weight);
    }
}

void cl_Puppet::SetActive(bool active)
{
    // Returning on an unchanged state keeps a second activation from replacing the registration
    // that is running.
    if (active == IsActive())
        return;
    if (active)
    {
        m_frames = std::make_unique<cl_GameTimeRegistration>(cl_GameTime::GetInstance(), this, "puppets", 0);
        return;
    }
    // Gives the submesh entities back the mask that CreateEntity sets, in case it was changed
    // while the puppet was active.
    SetLightMask(0x7FFFFFFF);
    m_frames.reset();
    // Update does this in each frame of an active puppet. Without it here, a slave object would
    // stay visible where it was last attached.
    DetachSlaveNodes();
}

// Takes down all that FromXml and the Add methods for meshes and skeletons made, in an order that
// matters, and returns true. The scene node, the puppet's name and the listener registrations
// stay, so a model read afterwards finds its listeners through AttachAnimationListeners.
bool cl_Puppet::Unload()
{
    // HideFallback needs the fallback node and its tree, so it comes before both are gone.
    if (m_fallbackShown)
        HideFallback();
    m_fallbackTime = -1.0f;
    m_fallbackNode = nullptr;
    // Needs the main entity's mesh and refreshes the submesh entities, so it must run before
    // m_mainEntity is cleared and the entities are destroyed.
    RemoveSkeletonFiles();
    RemoveCopiedVertexAnimations();
    m_mainEntity = nullptr;
    // The skeleton instance belongs to the entities destroyed below; the pointer must not outlive
    // them.
    m_skeleton = nullptr;
    m_rootBoneHandle = NO_BONE;
    for (const auto& subMesh : m_subMeshes)
        Destroy(subMesh.second.entity, subMesh.second.node);
    m_subMeshes.clear();
    for (const auto& slave : m_slaveObjects)
        Destroy(slave.second.entity, slave.second.node);
    m_slaveObjects.clear();
    m_poseStatesKnown = false;
    m_poses.clear();
    m_roots.clear();
    // The groups go after the trees, which may still hold references that GetNormalizationGroup
    // gave them.
    m_groups.clear();
    return true;
}

void cl_Puppet::Destroy(Ogre::Entity* entity, Ogre::SceneNode* node)
{
    // The entity detaches itself from its node when it is destroyed, so the node goes second and
    // is empty by then.
    m_sceneManager.destroyEntity(entity);
    m_sceneManager.destroySceneNode(node);
}

// Creates the children that are missing on the way, but not the root: with only the root "body"
// present, "body/arm/wave" makes "arm" and "wave" and returns "wave". Null for a path without
// segments, and for an unknown root, which is logged.
cl_PuppetAnimWeight* cl_Puppet::ResolveAnimPath(std::string_view path)
{
    std::string_view rest = path;
    std::string_view segment;
    if (!NextSegment(rest, segment))
        return nullptr;
    const auto root = m_roots.find(segment);
    if (root == m_roots.end())
    {
        LOG_ERROR("AnimPath '%s' could not be resolved.", std::string(path).c_str());
        return nullptr;
    }
    cl_PuppetAnimWeight* node = root->second.get();
    while (NextSegment(rest, segment))
        node = &node->GetOrCreateChild(segment);
    return node;
}

// The counterpart of ResolveAnimPath that changes and logs nothing: a missing root or child gives
// null.
cl_PuppetAnimWeight* cl_Puppet::FindAnimPath(std::string_view path) const
{
    std::string_view rest = path;
    std::string_view segment;
    if (!NextSegment(rest, segment))
        return nullptr;
    const auto root = m_roots.find(segment);
    cl_PuppetAnimWeight* node = root == m_roots.end() ? nullptr : root->second.get();
    while (node && NextSegment(rest, segment))
    {
        const auto child = node->GetChildren().find(segment);
        node = child == node->GetChildren().end() ? nullptr : child->second.get();
    }
    return node;
}

void cl_Puppet::AttachAnimationListeners()
{
    // A key whose animation came only now (with a later part of the model, or the model read again)
    // hears it from now on: nothing tells its listener to register anew.
    m_registrations.ForEach(
        [this](IPuppetAnimationEventListener* listener, const std::string& key)
        {
            std::string path;
            std::string event;
            // FindAnimPath rather than ResolveAnimPath, so that keys waiting for an animation
            // neither create empty nodes nor log an error.
            const cl_PuppetAnimWeight* node = IsAnimationKey(key, path, event) ? FindAnimPath(path) : nullptr;
            if (cl_PuppetMainAnimation* animation = node ? node->GetMainAnimation() : nullptr)
                animation->AddListener(event, listener);
        });
}

cl_PuppetAnimWeight* cl_Puppet::GetRoot(const std::string& name) const
{
    const auto found = m_roots.find(name);
    return found == m_roots.end() ? nullptr : found->second.get();
}

void cl_Puppet::FinishFades(cl_PuppetAnimWeight* node)
{
    if (!node)
        return;
    // Sets the target the node is already fading to, this time with no fade time.
    node->SetTarget(node->GetFadeTarget(), 0.0f);
    // GetChild answers null past the last child, which ends the loop; the recursion covers the
    // whole tree.
    for (int index = 0; cl_PuppetAnimWeight* child = node->GetChild(index); ++index)
        FinishFades(child);
}

float cl_Puppet::GetFadeOutTime() const
{
    // The roots fade side by side, so the longest counts: 0.2 and 0.5 seconds give 0.5. Without
    // roots it is 0.
    float longest = 0.0f;
    for (const auto& root : m_roots)
        longest = std::max(longest, root.second->GetFadeOutTime());
    return longest;
}

st_NormalizationGroup& cl_Puppet::GetNormalizationGroup(const std::string& name)
{
    for (const auto& group : m_groups)
    {
        if (group->name == name)
            return *group;
    }
    // Each group is allocated on its own, so references handed out earlier stay valid when the
    // vector grows. Unload ends them.
    m_groups.push_back(std::make_unique<st_NormalizationGroup>(st_NormalizationGroup{name, 0.0f}));
    return *m_groups.back();
}

void cl_Puppet::WriteAnimationList(TiXmlElement& element) const
{
    for (const auto& root : m_roots)
        root.second->WriteAnimationList(root.first, element);
}

// Adds a submesh or replaces the one of that name. The new entity is created and joined to the
// skeleton before the old one is destroyed, so a failure returns false with the old submesh still
// in place, and a shared skeleton keeps a holder throughout.
bool cl_Puppet::AddSubMesh(const std::string& meshFile, const std::string& name)
{
    const Ogre::MeshPtr mesh = AutoAddMeshPoses(meshFile);
    const auto found = m_subMeshes.find(name);
    // A copy, because the map entry is overwritten at the end while the old entity and node are
    // still needed.
    const st_SubMesh replaced = found == m_subMeshes.end() ? st_SubMesh() : found->second;
    const bool replacesMain = replaced.entity && replaced.entity == m_mainEntity;
    // The clips play on the skeleton of the main entity, and it goes with the entity it replaces.
    if (mesh && replacesMain && m_skeleton && !mesh->hasSkeleton())
    {
        LOG_ERROR("The mesh '%s' has no skeleton and cannot replace the submesh '%s', which carries the "
                  "skeleton of the puppet '%s'.",
                  meshFile.c_str(), name.c_str(), m_name.c_str());
        return false;
    }
    const std::string prefix = m_sceneNode->getName();
    // A replaced submesh leaves the count as it was, so a later one may find its number taken.
    int number = static_cast<int>(m_subMeshes.size());
    // With two submeshes numbered 0 and 1, replacing the first takes number 2. The count is still
    // 2, so the next new submesh finds 2 taken and gets 3. Entity and node names are tested
    // together because they share the number.
    while (m_sceneManager.hasEntity(Format("%s_entity%i", prefix.c_str(), number)) ||
           m_sceneManager.hasSceneNode(Format("%s_mesh%i", prefix.c_str(), number)))
        ++number;
    Ogre::Entity* entity =
        mesh ? CreateEntity(m_sceneManager, Format("%s_entity%i", prefix.c_str(), number), mesh) : nullptr;
    LOG_LEVEL(LEVEL_LOADING, "Created character submesh-entity ...");
    RefreshListeners();
    // Reached with a null entity for a mesh that could not be loaded as well as for a name in use.
    if (!entity)
    {
        LOG_ERROR("Couldn't create entity!");
        return false;
    }
    Ogre::SceneNode* node = m_sceneNode->createChildSceneNode(Format("%s_mesh%i", prefix.c_str(), number));
    node->attachObject(entity);

    // The first entity becomes the main one. A main entity without a skeleton is replaced in the
    // same way, since its successor may bring one, and the root motion bone is then chosen from
    // that skeleton.
    if (!m_mainEntity || (replacesMain && !m_skeleton))
    {
        m_mainEntity = entity;
        m_skeleton = entity->getSkeleton();
        if (m_skeleton)
            m_rootBoneHandle = PrepareForSceneNodeAnimation(*m_skeleton);
    }
    else if (m_skeleton && entity->hasSkeleton())
    {
        try
        {
            // From here on one skeleton instance and one set of states pose both entities, so a
            // clip moves all the submeshes together. OGRE throws when the two meshes do not use
            // the same skeleton.
            entity->shareSkeletonInstanceWith(m_mainEntity);
            // The shared states come from the main entity's mesh: this mesh's poses animation joins them.
            entity->refreshAvailableAnimationState();
        }
        catch (const Ogre::Exception&)
        {
            LOG_ERROR("The mesh '%s' of the submesh '%s' has another skeleton than the puppet '%s'.",
                      meshFile.c_str(), name.c_str(), m_name.c_str());
            // Takes back the new entity and node only; the replaced submesh has not been touched
            // yet.
            Destroy(entity, node);
            return false;
        }
        // The skeleton lives on with the entities that share it.
        if (replacesMain)
            m_mainEntity = entity;
    }
    // Not before this point: until the new entity shares it, the skeleton may have no holder but
    // the replaced one.
    if (replaced.entity)
        Destroy(replaced.entity, replaced.node);
    // A replacement starts with default values too: the asset reference is "parent" again and the
    // dynamic bounds are off.
    m_subMeshes[name] = st_SubMesh{entity, node, false, "parent"};
    m_poseStatesKnown = false;
    return true;
}

// Accepts the submesh's name or its entity's name. The copy has a null entity when neither
// matches.
st_SubMesh cl_Puppet::GetSubMesh(const std::string& name) const
{
    return FindRecord(m_subMeshes, name);
}

std::vector<std::string> cl_Puppet::GetSubMeshNames() const
{
    return KeysOf(m_subMeshes);
}

bool cl_Puppet::SetSubMeshVisible(const std::string& name, bool visible)
{
    const auto found = m_subMeshes.find(name);
    if (found == m_subMeshes.end() || !found->second.node)
        return false;
    Ogre::SceneNode* node = found->second.node;
    // A hidden submesh leaves the scene graph, so that showing the puppet's whole node, which
    // reaches all its children, does not show it again. A visible one is taken out as well,
    // because a node must have no parent when it is added below.
    if (Ogre::SceneNode* parent = node->getParentSceneNode())
        parent->removeChild(node);
    node->setVisible(visible, true);
    if (visible)
        m_sceneNode->addChild(node);
    return true;
}

bool cl_Puppet::SetSubMeshAssetRef(const std::string& name, const std::string& assetRef)
{
    const auto found = m_subMeshes.find(name);
    if (found == m_subMeshes.end())
        return false;
    found->second.assetRef = assetRef;
    return true;
}

bool cl_Puppet::SetSubMeshDynamicBounds(const std::string& name, bool dynamic)
{
    const auto found = m_subMeshes.find(name);
    if (found == m_subMeshes.end())
        return false;
    // Records the wish only; the entity's bounds are not changed here.
    found->second.dynamicBounds = dynamic;
    return true;
}

void cl_Puppet::SetLightMask(uint32_t mask)
{
    // Covers the submeshes; slave entities are not touched.
    for (const auto& subMesh : m_subMeshes)
        subMesh.second.entity->setLightMask(mask);
}

bool cl_Puppet::AddSlaveObject(const std::string& id, const std::string& meshFile,
                               const std::string& assetRef, const std::string& position)
{
    // A taken id is refused, whereas AddSubMesh replaces. The test comes before the mesh is
    // loaded.
    if (m_slaveObjects.count(id))
    {
        LOG_ERROR("A SlaveObject named '%s' allready exists!", id.c_str());
        return false;
    }
    const Ogre::MeshPtr mesh = AutoAddMeshPoses(meshFile);
    // Named after the puppet's node too: two puppets may well have slaves of one id. Joined whole, not
    // formatted: a cut name would be the same for ids that differ only past the cut.
    const std::string name =
        m_sceneNode->getName() + "_" + id + "_slave" + std::to_string(m_slaveObjects.size());
    Ogre::Entity* entity = mesh ? CreateEntity(m_sceneManager, name, mesh) : nullptr;
    if (!entity)
    {
        LOG_ERROR("Couldn't create entity!");
        return false;
    }
    // Created without a parent: the position stored in the record names the node it belongs to,
    // which FindNode looks up.
    Ogre::SceneNode* node = m_sceneManager.createSceneNode();
    node->attachObject(entity);
    m_slaveObjects[id] = st_SlaveObject{entity, node, position, assetRef};
    m_poseStatesKnown = false;
    return true;
}

// Also finds a slave by its entity's name and returns a copy, with a null entity for none.
st_SlaveObject cl_Puppet::GetSlave(const std::string& id) const
{
    return FindRecord(m_slaveObjects, id);
}

// Goes by the id alone. The pointer leads into the map and stays valid when further slaves are
// added, until Unload clears them.
const st_SlaveObject* cl_Puppet::FindSlave(const std::string& id) const
{
    const auto found = m_slaveObjects.find(id);
    return found == m_slaveObjects.end() ? nullptr : &found->second;
}

std::vector<std::string> cl_Puppet::GetSlaveIds() const
{
    return KeysOf(m_slaveObjects);
}

std::vector<st_SlaveObject> cl_Puppet::GetSlaves() const
{
    std::vector<st_SlaveObject> slaves;
    for (const auto& slave : m_slaveObjects)
        slaves.push_back(slave.second);
    return slaves;
}

std::vector<Ogre::MovableObject*> cl_Puppet::GetMovableObjects() const
{
    std::vector<Ogre::MovableObject*> objects;
    for (const auto& subMesh : m_subMeshes)
        objects.push_back(subMesh.second.entity);
    for (const auto& slave : m_slaveObjects)
        objects.push_back(slave.second.entity);
    return objects;
}

Ogre::SceneNode* cl_Puppet::FindNode(const std::string& slaveId, const std::string& name) const
{
    const st_SlaveObject* slave = FindSlave(slaveId);
    if (!slave)
        return nullptr;
    // The slave's own position wins; the given name counts only when the position is empty. A
    // position of "avatar" with the name "SceneRoot" thus gives the puppet's node.
    const std::string& nodeName = !slave->position.empty() ? slave->position : name;
    // With both texts empty the slave belongs to the puppet as well.
    if (nodeName.empty() || nodeName == "avatar" || nodeName == "Avatar" || nodeName == "parent" ||
        nodeName == "Parent")
        return m_sceneNode;
    if (nodeName == "SceneRoot" || nodeName == "sceneroot")
        return GetSceneRoot();
    // getSceneNode throws for an unknown name, so the name is tested first and a missing node
    // gives null.
    return m_sceneManager.hasSceneNode(nodeName) ? m_sceneManager.getSceneNode(nodeName) : nullptr;
}

void cl_Puppet::DetachSlaveNodes()
{
    for (const auto& slave : m_slaveObjects)
    {
        // Unlinks the node only; it keeps its local transform and its entity and can be attached
        // again.
        if (Ogre::SceneNode* parent = slave.second.node->getParentSceneNode())
            parent->removeChild(slave.second.node);
    }
}

Ogre::SceneNode* cl_Puppet::GetSceneRoot() const
{
    // The node named "_game", not OGRE's own root node; null while the scene has none.
    return m_sceneManager.hasSceneNode("_game") ? m_sceneManager.getSceneNode("_game") : nullptr;
}

// Merges the animations of a skeleton file into the skeleton of the main entity's mesh. That
// skeleton is a resource shared by all entities that use it, so RemoveSkeletonFiles has to take
// them out again. False when the file cannot be loaded, the puppet has no skeleton or the merge
// throws; a file without animations is only warned about.
bool cl_Puppet::AddSkeletonFile(const std::string& skeletonFile)
{
    if (std::find(m_mergedSkeletonFiles.begin(), m_mergedSkeletonFiles.end(), skeletonFile) !=
        m_mergedSkeletonFiles.end())
        return true;
    const Ogre::SkeletonPtr loaded = LoadPuppetSkeleton(skeletonFile);
    RefreshListeners();
    if (!loaded)
        return false;
    if (!m_skeleton)
    {
        LOG_ERROR("The skeleton file '%s' cannot be merged: the puppet '%s' has no skeleton.",
                  skeletonFile.c_str(), m_name.c_str());
        return false;
    }
    // The mesh's skeleton, not the instance in m_skeleton: the instance looks its animations up
    // there and so sees the merged ones. A non-null m_skeleton implies a main entity with such a
    // mesh.
    const Ogre::SkeletonPtr& own = m_mainEntity->getMesh()->getSkeleton();
    bool merged = true;
    // The file's first animation stands for all of them. When the skeleton has it already, nothing
    // is merged and the file is not recorded, so unloading this puppet does not remove animations
    // it did not add.
    if (loaded->getNumAnimations() == 0)
        LOG_WARNING("The skeleton file '%s' has no animations.", skeletonFile.c_str());
    else if (!own->hasAnimation(loaded->getAnimation(0)->getName()))
    {
        Ogre::Skeleton::BoneHandleMap bones;
        // Maps each bone handle of the file to itself, so the file must number its bones as the
        // puppet's skeleton does.
        loaded->_buildMapBoneByHandle(loaded.get(), bones);
        try
        {
            // The empty list of names makes OGRE merge all the animations of the file.
            own->_mergeSkeletonAnimations(loaded.get(), bones, Ogre::StringVector());
            // Recorded only once the merge has gone through; after an exception the file can be
            // tried again.
            m_mergedSkeletonFiles.push_back(skeletonFile);
        }
        catch (const Ogre::Exception& exception)
        {
            LOG_ERROR("The animations of the skeleton file '%s' could not be merged: %s",
                      skeletonFile.c_str(), exception.getDescription().c_str());
            merged = false;
        }
        RefreshListeners();
    }
    // Done even when nothing was merged: the skeleton may have got the animations through another
    // puppet, and these entities still lack the states for them.
    for (const auto& subMesh : m_subMeshes)
        subMesh.second.entity->refreshAvailableAnimationState();
    m_poseStatesKnown = false;
    return merged;
}

void cl_Puppet::RemoveSkeletonFiles()
{
    // An empty list may mean that there is no main entity. A recorded file implies one, which the
    // next step relies on.
    if (m_mergedSkeletonFiles.empty())
        return;
    const Ogre::SkeletonPtr& own = m_mainEntity->getMesh()->getSkeleton();
    for (const std::string& file : m_mergedSkeletonFiles)
    {
        // The file's skeleton is asked for again because only the file names were kept, not the
        // names of the animations.
        const Ogre::SkeletonPtr loaded = LoadPuppetSkeleton(file);
        for (unsigned short index = 0; loaded && index < loaded->getNumAnimations(); ++index)
        {
            const std::string& animation = loaded->getAnimation(index)->getName();
            // removeAnimation throws for a name the skeleton no longer has.
            if (own->hasAnimation(animation))
                own->removeAnimation(animation);
        }
    }
    m_mergedSkeletonFiles.clear();
    for (const auto& subMesh : m_subMeshes)
        subMesh.second.entity->refreshAvailableAnimationState();
}

bool cl_Puppet::CopyVertexAnimations(const std::string& sourceMesh, const std::string& targetMesh)
{
    const Ogre::MeshPtr source = LoadPuppetMesh(sourceMesh);
    const Ogre::MeshPtr target = LoadPuppetMesh(targetMesh);
    if (!source || !target)
        return false;
    // The mesh is kept by shared pointer together with the names really copied, so that unloading
    // removes just these and leaves the animations the target had before.
    for (const std::string& animation : CopyPoseAnimations(*source, *target))
        m_copiedVertexAnimations.emplace_back(target, animation);
    return true;
}

void cl_Puppet::RemoveCopiedVertexAnimations()
{
    for (const auto& copied : m_copiedVertexAnimations)
    {
        // The shared mesh may have lost the animation in the meantime, and removing an unknown one
        // throws.
        if (copied.first->hasAnimation(copied.second))
            copied.first->removeAnimation(copied.second);
    }
    m_copiedVertexAnimations.clear();
}

void cl_Puppet::ApplyTagPointToSceneNode(const std::string& slaveId, const std::string& boneName,
                                         Ogre::SceneNode* node)
{
    if (!node)
        return;
    const st_SlaveObject* slave = FindSlave(slaveId);
    Ogre::Entity* entity = slave ? slave->entity : nullptr;
    // The slave's bones are placed relative to the node its entity is attached to, not to the
    // puppet's node.
    const Ogre::Node* parent = entity ? entity->getParentNode() : nullptr;
    if (!parent || !PlaceOnBone(*entity, *parent, boneName, *node))
        LOG_ERROR("SlaveObject's Tag point couldn't be resolved!");
}

void cl_Puppet::ApplyTagPointToSceneNode(const std::string& boneName, Ogre::SceneNode* node)
{
    if (!node)
        return;
    if (!m_mainEntity || !m_mainEntity->hasSkeleton())
    {
        LOG_ERROR("Puppet %s doesn't have Skeleton!", m_name.c_str());
        return;
    }
    // Relative to the puppet's own node, as in GetWorldPosition.
    if (!PlaceOnBone(*m_mainEntity, *m_sceneNode, boneName, *node))
        LOG_ERROR("Puppet %s doesn't have the Bone '%s'!", m_name.c_str(), boneName.c_str());
}

Ogre::Vector3 cl_Puppet::GetWorldPosition(const std::string& boneName) const
{
    // The zero vector also stands for a missing skeleton or bone. Bones are read as they were last
    // posed, without the update that PlaceOnBone forces.
    if (!m_skeleton || !m_skeleton->hasBone(boneName))
        return Ogre::Vector3::ZERO;
    // Scaled like the body it belongs to, as the tag points are.
    return m_sceneNode->_getDerivedOrientation() *
               (m_sceneNode->_getDerivedScale() * m_skeleton->getBone(boneName)->_getDerivedPosition()) +
           m_sceneNode->_getDerivedPosition();
}

void cl_Puppet::ApplyAnimOriginToSceneNode(Ogre::SceneNode* node, const std::string& path)
{
    if (!m_skeleton)
    {
        LOG_ERROR("Puppet %s doesn't have Skeleton!", m_name.c_str());
        return;
    }
    // A null node skips the lookup, which could otherwise create nodes along the path for nothing.
    const cl_PuppetAnimWeight* weight = node ? ResolveAnimPath(path) : nullptr;
    const cl_PuppetMainAnimation* main = weight ? weight->GetMainAnimation() : nullptr;
    if (!main || !main->GetState() || m_rootBoneHandle == NO_BONE)
        return;
    // Null when the skeleton has no animation of that name; an animation without a track for the
    // root motion bone has no origin to give either.
    const Ogre::Animation* animation = m_skeleton->_getAnimationImpl(main->GetState()->getAnimationName());
    if (!animation || !animation->hasNodeTrack(m_rootBoneHandle))
        return;
    const Ogre::NodeAnimationTrack& track = *animation->getNodeTrack(m_rootBoneHandle);
    if (track.getNumKeyFrames() == 0)
        return;
    const Ogre::TransformKeyFrame& first = *track.getNodeKeyFrame(0);
    // Starts from the initial state, so that repeated calls do not add up.
    node->resetToInitialState();
    // Translated before it is rotated, so the offset follows the axes of the initial state and not
    // those of the key frame.
    node->translate(first.getTranslate(), Ogre::Node::TS_LOCAL);
    node->rotate(first.getRotation(), Ogre::Node::TS_LOCAL);
}

void cl_Puppet::AddAnimationEventListener(const std::string& key, IPuppetAnimationEventListener* listener)
{
    // Recorded for both kinds of key: the destructor tells the listeners from here, and
    // AttachAnimationListeners uses the record when an animation appears later.
    m_registrations.Add(listener, key);
    std::string path;
    std::string event;
    if (IsAnimationKey(key, path, event))
    {
        // Without a main animation at the path the listener is not attached now; the registration
        // above keeps the key for a later reading of the model.
        const cl_PuppetAnimWeight* node = ResolveAnimPath(path);
        if (cl_PuppetMainAnimation* animation = node ? node->GetMainAnimation() : nullptr)
            animation->AddListener(event, listener);
        return;
    }
    m_eventListeners[key].AddOnce(listener);
}

void cl_Puppet::RemoveAnimationEventListener(const std::string& key, IPuppetAnimationEventListener* listener)
{
    // Removed from the record first, or AttachAnimationListeners would attach the listener again
    // when the model is read anew.
    m_registrations.Remove(listener, key);
    std::string path;
    std::string event;
    if (IsAnimationKey(key, path, event))
    {
        const cl_PuppetAnimWeight* node = ResolveAnimPath(path);
        if (cl_PuppetMainAnimation* animation = node ? node->GetMainAnimation() : nullptr)
            animation->RemoveListener(event, listener);
        return;
    }
    // Looked up with find, so that removing an unknown key does not leave an empty entry behind.
    const auto found = m_eventListeners.find(key);
    if (found != m_eventListeners.end())
        found->second.Remove(listener);
}

// Reaches the listeners registered under the plain event name; those with a "path#event" key were
// handed to the animation itself.
void cl_Puppet::DispatchAnimationEvent(const std::string& event)
{
    // The entry stays in the map, so that a listener may remove itself or another while it is told.
    const auto found = m_eventListeners.find(event);
    if (found != m_eventListeners.end())
        found->second.Tell([&event](IPuppetAnimationEventListener& listener)
                           { listener.OnAnimationEvent(event); });
}
