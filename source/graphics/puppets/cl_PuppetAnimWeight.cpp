/*
 * Loads a tree of animation weights from XML and turns it into weights and clock steps for the
 * animations on its nodes. In a frame SyncTimes notes the clocks, Update runs the fades and
 * multiplies the weights from the root down, and Apply hands the results to the animations. Update
 * must finish for the whole tree before Apply starts, because a normalized weight divides by a
 * group sum that is complete only then. Update only adds to those sums, so they must be 0 before
 * it runs. Subtrees at rest are skipped until Wake or a nonzero weight brings them back.
 */
#include "graphics/puppets/cl_PuppetAnimWeight.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "common/cl_GameTime.h"
#include "graphics/puppets/cl_Puppet.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"
#include "graphics/puppets/cl_PuppetSlaveAnimation.h"

#include <tinyxml.h>

#include <algorithm>
#include <iterator>

cl_PuppetAnimWeight::cl_PuppetAnimWeight(cl_PuppetAnimWeight* parent) : m_parent(parent) {}

cl_PuppetAnimWeight::~cl_PuppetAnimWeight() = default;

bool cl_PuppetAnimWeight::FromXml(const TiXmlElement& element, cl_Puppet& puppet)
{
    if (element.ValueStr() != "weight")
    {
        LOG_ERROR("Couldn't load weight from xml - weight node expected.");
        return false;
    }
    SetTarget(NumberAttribute(element, "value", 0.0f), 0.0f);
    if (IsTrueAttribute(element, "sync"))
        NoteSync();
    else
        m_sync = false;
    if (const char* group = element.Attribute("normalization"))
        m_group = &puppet.GetNormalizationGroup(group);
    for (const TiXmlElement* animation = element.FirstChildElement("animation"); animation;
         animation = animation->NextSiblingElement("animation"))
    {
        ReadAnimation(*animation, puppet);
        if (cl_GameTime* gameTime = cl_GameTime::GetInstance())
            gameTime->UpdateWhileLoading();
    }
    // The current times serve as defaults, so reading a second element into the same node keeps
    // earlier fade times it does not mention.
    m_fadeOutTime = NumberAttribute(element, "out", m_fadeOutTime);
    m_fadeInTime = NumberAttribute(element, "in", m_fadeInTime);
    for (const TiXmlElement* weight = element.FirstChildElement("weight"); weight;
         weight = weight->NextSiblingElement("weight"))
    {
        const char* name = weight->Attribute("name");
        if (!name)
        {
            LOG_WARNING("%s: Skipped a weight node below '%s' because it lacks the attribute 'name'!",
                        ElementPlace("Puppet", puppet.GetName(), *weight).c_str(), GetPath().c_str());
            continue;
        }
        cl_PuppetAnimWeight& child = GetOrCreateChild(name);
        child.FromXml(*weight, puppet);
        // This has to follow the child's FromXml, which clears m_sync when the child's own element
        // lacks "sync".
        if (m_sync)
            child.MakeSync();
    }
    return true;
}

void cl_PuppetAnimWeight::NoteSync()
{
    m_sync = true;
    // A flagged node implies flagged ancestors, so the climb can stop at the first one found. The
    // flag is not taken back when m_sync is cleared; that only costs SyncTimes a needless visit.
    for (cl_PuppetAnimWeight* node = this; node && !node->m_syncInSubtree; node = node->m_parent)
        node->m_syncInSubtree = true;
}

void cl_PuppetAnimWeight::MakeSync()
{
    NoteSync();
    for (const auto& child : m_children)
        child.second->MakeSync();
}

void cl_PuppetAnimWeight::ReadAnimation(const TiXmlElement& element, cl_Puppet& puppet)
{
    // The puppet's own line names the skeleton file only: the place follows.
    const char* skeletonFile = element.Attribute("skeletonfile");
    // The skeleton file is merged before the clip is looked up by name, since the clip may come
    // from that file.
    if (skeletonFile && !puppet.AddSkeletonFile(skeletonFile))
        LOG_ERROR("%s: the animations of the skeleton file '%s' are not merged.",
                  ElementPlace("Puppet", puppet.GetName(), element).c_str(), skeletonFile);
    const char* name = element.Attribute("name");
    if (!name)
    {
        LOG_WARNING("%s: Skipped Animation because it's definition lacks required attribute 'name'!",
                    ElementPlace("Puppet", puppet.GetName(), element).c_str());
        return;
    }
    if (const char* slave = element.Attribute("slave"))
    {
        // Must be asked before AddSlaveAnimation, which creates the entry. An existing animation
        // still reads the element and takes over its clip, and the warning is logged as well.
        const bool fresh = !m_slaveAnimations.count(slave);
        if (!AddSlaveAnimation(slave, puppet).FromXml(element) || !fresh)
            LOG_WARNING("%s: Loading and adding animation '%s' of slaveobject '%s' failed!",
                        ElementPlace("Puppet", puppet.GetName(), element).c_str(), name, slave);
        return;
    }
    const bool fresh = !m_mainAnimation;
    if (!AddMainAnimation(puppet).FromXml(element) || !fresh)
        LOG_WARNING("%s: Adding MainAnimation '%s' failed!",
                    ElementPlace("Puppet", puppet.GetName(), element).c_str(), name);
}

void cl_PuppetAnimWeight::SetTarget(float target, float time)
{
    // With a negative time the direction picks the duration: from 0.25 to 1 takes m_fadeInTime,
    // from 0.25 to 0 takes m_fadeOutTime. If the value already equals the target, the fade is just
    // held there, which ends one that was heading elsewhere.
    if (time > 0.0f)
        m_fade.Start(m_value, target, time);
    else if (time < 0.0f && m_value != target)
        m_fade.Start(m_value, target, m_value < target ? m_fadeInTime : m_fadeOutTime);
    else if (time < 0.0f)
        m_fade.Hold(target);
    else
    {
        m_fade.Hold(target);
        m_value = target;
    }
    // The flag keeps the node from coming to rest until an Apply has delivered the new weight.
    if (m_mainAnimation)
        m_mainAnimation->SetWeightChanged(true);
    for (const auto& slave : m_slaveAnimations)
        slave.second->SetWeightChanged(true);
    Wake();
}

void cl_PuppetAnimWeight::Wake()
{
    // A node rests only while all its children rest, so above an awake node everything is awake
    // and the climb can stop there.
    for (cl_PuppetAnimWeight* node = this; node && node->m_resting; node = node->m_parent)
        node->m_resting = false;
}

void cl_PuppetAnimWeight::ClearSyncTimes()
{
    m_syncTime = -1.0f;
    for (cl_PuppetAnimWeight* child : m_ordered)
        child->ClearSyncTimes();
}

void cl_PuppetAnimWeight::Update(float dt)
{
    if (m_fade.IsRunning())
    {
        // The step that ends the fade goes through SetTarget, which holds the fade at its final
        // value and flags the animations once more.
        const float value = m_fade.Advance(dt);
        if (m_fade.IsRunning())
            m_value = value;
        else
            SetTarget(value, 0.0f);
    }
    // Reads the parent's weight of this frame, so a parent must be computed before its children.
    // Values 1, 0.5 and 0.5 down a path give the last node 0.25.
    if (!m_parent)
        m_effectiveWeight = m_value;
    else
        m_effectiveWeight = m_value == 0.0f ? 0.0f : m_parent->m_effectiveWeight * m_value;
    // Tested after the weight is computed: a resting node whose ancestor has risen from 0 gets a
    // nonzero weight here and is walked again without a Wake.
    if (m_resting && m_effectiveWeight == 0.0f)
        return;
    // The children get dt unscaled: the time scale slows animation clocks in Apply, not fades.
    for (cl_PuppetAnimWeight* child : m_ordered)
        child->Update(dt);
    // Members at 0.5 and 0.25 make a sum of 0.75 and later receive about 0.67 and 0.33.
    if (m_effectiveWeight != 0.0f && m_group)
        m_group->sum += m_effectiveWeight;
}

void cl_PuppetAnimWeight::Apply(float dt)
{
    // When the weight has just dropped to 0 the node is not at rest yet, so one more pass runs and
    // disables its animations.
    if (m_resting && m_effectiveWeight == 0.0f)
        return;
    // Scales multiply along the path: 0.5 on a node and 0.5 on its child turn a dt of 0.04 into
    // 0.01 for the child's animations.
    const float scaled = dt * m_timeScale;
    // A node still fading below a parent at weight 0 stays awake, otherwise Update would skip it
    // and its fade would stand still.
    bool resting = m_effectiveWeight == 0.0f && !m_fade.IsRunning();
    for (cl_PuppetAnimWeight* child : m_ordered)
    {
        child->Apply(scaled);
        resting = resting && child->m_resting;
    }
    const auto still = [](const cl_PuppetAnimation& animation)
    { return !animation.IsEnabled() && !animation.HasWeightChanged(); };
    if (m_mainAnimation)
    {
        m_mainAnimation->Apply(scaled);
        resting = resting && still(*m_mainAnimation);
    }
    for (const auto& slave : m_slaveAnimations)
    {
        slave.second->Apply(scaled);
        resting = resting && still(*slave.second);
    }
    // At rest every sync time below is -1, as SyncTimes, which then passes over the subtree, would find.
    if (resting && !m_resting)
        ClearSyncTimes();
    m_resting = resting;
}

void cl_PuppetAnimWeight::SyncTimes()
{
    if (!m_syncInSubtree || m_resting)
        return;
    m_syncTime = -1.0f;
    if (m_sync && m_mainAnimation && m_mainAnimation->IsEnabled())
        m_syncTime = m_mainAnimation->GetTimePosition();
    // Children are visited even when this node is not sync, because a sync node further down needs
    // its own time. The earliest clock wins and -1 means none: an own time of 1.2 with children at
    // -1 and 0.8 gives 0.8.
    for (cl_PuppetAnimWeight* child : m_ordered)
    {
        cl_PuppetAnimWeight& node = *child;
        node.SyncTimes();
        if (m_sync && node.m_syncTime != -1.0f && (m_syncTime == -1.0f || node.m_syncTime < m_syncTime))
            m_syncTime = node.m_syncTime;
    }
}

cl_PuppetMainAnimation& cl_PuppetAnimWeight::AddMainAnimation(cl_Puppet& puppet)
{
    if (m_mainAnimation)
        LOG_WARNING("An MainAnimation allready exists in the weight-node '%s'!", GetPath().c_str());
    else
        m_mainAnimation = std::make_unique<cl_PuppetMainAnimation>(puppet, *this);
    // A new animation starts with its weight marked as changed, so a resting node has to be
    // visited by Apply again.
    Wake();
    return *m_mainAnimation;
}

cl_PuppetSlaveAnimation& cl_PuppetAnimWeight::AddSlaveAnimation(const std::string& slave, cl_Puppet& puppet)
{
    // The lookup inserts an empty pointer for an unknown slave, which is filled through the same
    // reference below.
    std::unique_ptr<cl_PuppetSlaveAnimation>& animation = m_slaveAnimations[slave];
    if (animation)
        LOG_WARNING("An Animation for the slave '%s' allready exists in this weight-node!", slave.c_str());
    else
        animation = std::make_unique<cl_PuppetSlaveAnimation>(puppet, *this, slave);
    Wake();
    return *animation;
}

cl_PuppetAnimWeight& cl_PuppetAnimWeight::GetOrCreateChild(std::string_view name)
{
    const auto found = m_children.find(name);
    if (found != m_children.end())
        return *found->second;
    // The new child starts awake, so its ancestors must be awake too or the frame passes would
    // never reach it.
    Wake();
    const auto made =
        m_children.emplace(std::string(name), std::make_unique<cl_PuppetAnimWeight>(this)).first;
    // The position in the map is also the position in m_ordered: adding "run" to "idle" and "walk"
    // puts it at index 1. GetChild relies on this order.
    m_ordered.insert(m_ordered.begin() + std::distance(m_children.begin(), made), made->second.get());
    return *made->second;
}

cl_PuppetAnimWeight* cl_PuppetAnimWeight::GetChild(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_ordered.size()))
        return nullptr;
    return m_ordered[static_cast<size_t>(index)];
}

std::string cl_PuppetAnimWeight::GetPath() const
{
    if (!m_parent)
        return std::string();
    // A node does not store its name, so it looks itself up among the parent's children; "walk"
    // below "body" below the root gives "/body/walk".
    for (const auto& child : m_parent->m_children)
    {
        if (child.second.get() == this)
            return m_parent->GetPath() + "/" + child.first;
    }
    return std::string();
}

void cl_PuppetAnimWeight::SetAnimationTimes(float time)
{
    if (m_mainAnimation)
        m_mainAnimation->SetTimePosition(time);
    for (const auto& slave : m_slaveAnimations)
        slave.second->SetTimePosition(time);
}

float cl_PuppetAnimWeight::GetSyncTime() const
{
    const cl_PuppetAnimWeight* node = this;
    // Only the parents' flags are tested. Below a plain root with sync node A and its child B, a
    // call on B ends at A and returns A's time, or -1 when nothing enabled was found there.
    while (node->m_parent && node->m_parent->m_sync)
        node = node->m_parent;
    return node->m_syncTime;
}

void cl_PuppetAnimWeight::WriteAnimationList(const std::string& path, TiXmlElement& element) const
{
    if (m_mainAnimation)
        AppendChild(element, "anim")->SetAttribute("name", path);
    for (const auto& child : m_children)
        child.second->WriteAnimationList(path + "/" + child.first, element);
}

float cl_PuppetAnimWeight::GetFadeOutTime() const
{
    // A fade toward any other target counts as 0 here, but the children are still searched.
    float longest = m_fade.GetTarget() == 0.0f ? m_fade.GetRemainingTime() : 0.0f;
    for (const auto& child : m_children)
        longest = std::max(longest, child.second->GetFadeOutTime());
    return longest;
}

void cl_PuppetAnimWeight::SaveState(TiXmlElement& element) const
{
    // Only a node without children writes a value, and it is the normalized weight with the whole
    // path multiplied in, not the node's own m_value.
    if (m_children.empty())
        element.SetAttribute("value", Format("%f", GetNormalizedWeight()));
    if (m_mainAnimation)
        m_mainAnimation->SaveState(*AppendChild(element, "mainanim"));
    for (const auto& slave : m_slaveAnimations)
    {
        TiXmlElement& written = *AppendChild(element, "slaveanim");
        slave.second->SaveState(written);
        written.SetAttribute("slave", slave.first);
    }
    for (const auto& child : m_children)
    {
        // Skipping the child drops its whole subtree, whose weights are 0 as well since they are
        // products with this one.
        if (child.second->GetNormalizedWeight() == 0.0f)
            continue;
        TiXmlElement& written = *AppendChild(element, "weight");
        written.SetAttribute("name", child.first);
        child.second->SaveState(written);
    }
}
