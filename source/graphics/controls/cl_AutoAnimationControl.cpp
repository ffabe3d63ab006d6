/*
 * Loads a graph of animation groups and walks through it clip by clip while the control is active.
 * An inactive OnUpdate looks for an entry and asks for activation; OnActivated starts the entry
 * clip, and later updates let it play, have ChooseFollowUp start the next one, or return false to
 * end the control. Clips start through StartAnimation, which copies the chosen record into
 * m_current; follow-ups, exits and repeat limits are judged from that copy. Candidate lists hold
 * pointers into m_groups, so the graph must not change between collecting and choosing.
 */
#include "graphics/controls/cl_AutoAnimationControl.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/controls/MissingClipWarning.h"
#include "graphics/controls/WeightedChoice.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"

#include <tinyxml.h>

#include <algorithm>

namespace
{
// Negative marks for a record's fixedTime, where times within a clip begin at 0: RUNNING plays the
// clip from its start, AT_END holds it at its full length, and another value holds it at that
// time. They are compared with ==, so they must be stored exactly and not computed.
const float RUNNING = -1.0f;
const float AT_END = -2.0f;
} // namespace

bool cl_AutoAnimationControl::FromXml(const TiXmlElement* element)
{
    // Clearing comes first, so null or a foreign element leaves an empty graph. A clip that is
    // playing goes on, because m_current is a copy and points to nothing in m_groups.
    m_groups.clear();
    if (!element || element->ValueStr() != "autoanimctrl")
        return true;
    for (const TiXmlElement* group = element->FirstChildElement("group"); group;
         group = group->NextSiblingElement("group"))
    {
        const char* name = group->Attribute("name");
        if (!name)
        {
            LOG_WARNING("Skipping group missing mandatory argument!");
            continue;
        }
        // A repeated name finds the entry already there; both loaders clear their part of it, so
        // the later group replaces the earlier one instead of adding to it.
        st_AutoAnimGroup& entry = m_groups[name];
        LoadVisualStatesFromXml(*group, entry);
        LoadAnimationsFromXml(*group, entry);
    }
    return true;
}

void cl_AutoAnimationControl::LoadVisualStatesFromXml(const TiXmlElement& element, st_AutoAnimGroup& group)
{
    group.visualStates.clear();
    for (const TiXmlElement* state = element.FirstChildElement("visualstate"); state;
         state = state->NextSiblingElement("visualstate"))
    {
        const char* name = state->Attribute("name");
        if (!name)
        {
            LOG_WARNING("Skipping visualstate missing mandatory argument!");
            continue;
        }
        // Assigning a fresh state makes a repeated name start from the defaults again. An
        // attribute that is absent keeps its default, while one that is present counts as true
        // only for the exact text "true"; "True" or "1" switches the flag off.
        st_AutoVisualState& entry = group.visualStates[name] = st_AutoVisualState();
        if (const char* enter = state->Attribute("enter"))
            entry.enter = std::string(enter) == "true";
        if (const char* exit = state->Attribute("exit"))
            entry.exit = std::string(exit) == "true";
        if (const char* supported = state->Attribute("supported"))
            entry.supported = std::string(supported) == "true";
    }
}

void cl_AutoAnimationControl::LoadAnimationsFromXml(const TiXmlElement& element, st_AutoAnimGroup& group)
{
    group.animations.clear();
    for (const TiXmlElement* animation = element.FirstChildElement("animation"); animation;
         animation = animation->NextSiblingElement("animation"))
    {
        const char* path = animation->Attribute("path");
        const char* nextGroup = animation->Attribute("nextgroup");
        if (!path || !nextGroup)
        {
            LOG_WARNING("Skipping animation missing mandatory argument!");
            continue;
        }
        st_AutoAnimation record;
        record.path = path;
        record.nextGroup = nextGroup;
        record.frequency = IntegerAttribute(*animation, "frequency", record.frequency);
        record.minRepeat = IntegerAttribute(*animation, "minrepeat", record.minRepeat);
        record.maxRepeat = IntegerAttribute(*animation, "maxrepeat", record.maxRepeat);
        record.abortable = IsTrueAttribute(*animation, "abortable");
        record.optional = IsTrueAttribute(*animation, "optional");
        // Only a clip the data does not call optional is worth a warning here. The record is kept
        // either way, and a start without its clip fails later in StartAnimation.
        if (!record.optional)
            WarnIfNoClip(*this, record.path);
        const std::string fixedTime = AttributeOrEmpty(*animation, "fixedtime");
        // The clip's length is not read here; the mark is stored and StartAnimation looks the
        // length up when the clip starts.
        if (fixedTime == "end" || fixedTime == "max")
            record.fixedTime = AT_END;
        else
            ReadNumber(fixedTime, record.fixedTime);
        // Growing the vector can move the records before it, so pointers to them are taken only
        // once loading is done.
        group.animations.push_back(record);
    }
}

void cl_AutoAnimationControl::SetEnabled(bool enabled)
{
    // Must be read before the base call, which takes over the new value; afterwards the comparison
    // would find no change.
    const bool changed = enabled != IsEnabled();
    cl_PuppetControl::SetEnabled(enabled);
    if (!changed || !IsActive())
        return;
    // Dropping the pointer is what ends a disabled control, or one that finds no entry when
    // enabled again: OnUpdate returns false for an active control without a current animation.
    if (m_currentAnimation)
    {
        SetWeight(m_currentAnimation, 0.0f, -1.0f);
        m_currentAnimation = nullptr;
    }
    if (enabled)
        StartEntryAnimation();
}

void cl_AutoAnimationControl::Reset()
{
    if (IsActive() && m_currentAnimation)
    {
        SetWeight(m_currentAnimation, 0.0f, 0.0f);
        m_currentAnimation = nullptr;
    }
    cl_PuppetControl::Reset();
}

// Returns false when an active control is to end. While inactive it returns true and repeats its
// request in each pass in which it is enabled and an entry exists.
bool cl_AutoAnimationControl::OnUpdate(float)
{
    if (!IsActive())
    {
        if (GetEntryCandidates(m_entries) && IsEnabled())
            RequestActivation(PRIORITY, CHANNELS);
        return true;
    }
    if (!IsEnabled() || !m_currentAnimation)
        return false;
    // Tested before the question whether the clip has ended, so an abortable clip that leads into
    // an exit group is left in mid-play, while another one is first played to its end.
    if (IsDeactivationRequested() && CanExit())
        return false;
    // An abortable animation is cut off once its next group no longer supports the owner's state.
    if (!HasEnded() && (!m_current.abortable || LeadsInto(m_current, Relation::SUPPORTED)))
        return true;
    // Reached when the clip has ended or was cut off. A successful start has already replaced
    // m_current and m_currentAnimation, so the control simply stays active.
    if (ChooseFollowUp())
        return true;
    // Running out of follow-ups is normal when the last animation leads into an exit group; only a
    // chain that stops elsewhere is logged.
    if (!CanExit())
        ExitLog();
    return false;
}

void cl_AutoAnimationControl::OnDeactivated()
{
    m_currentAnimation = nullptr;
}

void cl_AutoAnimationControl::OnActivated(const st_ActivationRequest&)
{
    StartEntryAnimation();
}

void cl_AutoAnimationControl::CollectVisualStates(std::set<std::string>& states) const
{
    for (const auto& group : m_groups)
    {
        for (const auto& state : group.second.visualStates)
            states.insert(state.first);
    }
}

// Looks the owner's visual state up anew at each call, so the answer for the same group can change
// while a clip plays. An unknown group, or one without an entry for that state, fails all three
// relations.
bool cl_AutoAnimationControl::GroupHas(const std::string& name, Relation relation) const
{
    const auto group = m_groups.find(name);
    if (group == m_groups.end())
        return false;
    const auto state = group->second.visualStates.find(GetVisualStateName());
    if (state == group->second.visualStates.end())
        return false;
    switch (relation)
    {
    case Relation::ENTER:
        return state->second.enter;
    case Relation::SUPPORTED:
        return state->second.supported;
    case Relation::EXIT:
        return state->second.exit;
    }
    return false;
}

AutoAnimList cl_AutoAnimationControl::AllLeadingInto(Relation relation, bool skipNextGroup) const
{
    AutoAnimList animations;
    for (const auto& group : m_groups)
    {
        for (const st_AutoAnimation& animation : group.second.animations)
        {
            if ((!skipNextGroup || animation.nextGroup != m_current.nextGroup) &&
                LeadsInto(animation, relation))
                animations.push_back(&animation);
        }
    }
    return animations;
}

AutoAnimList cl_AutoAnimationControl::FollowUps() const
{
    return AutoAnimPathSearch::Animations(m_groups, m_current.nextGroup);
}

AutoAnimList cl_AutoAnimationControl::FollowUpsLeadingInto(Relation relation, bool skipNextGroup) const
{
    AutoAnimList animations = FollowUps();
    animations.erase(std::remove_if(animations.begin(), animations.end(),
                                    [this, relation, skipNextGroup](const st_AutoAnimation* animation)
                                    {
                                        return (skipNextGroup &&
                                                animation->nextGroup == m_current.nextGroup) ||
                                               !LeadsInto(*animation, relation);
                                    }),
                     animations.end());
    return animations;
}

// Hands the search each clip's length as the cost of playing it. A record whose path has no clip
// makes the callback return false and leaves length untouched.
const st_AutoAnimation* cl_AutoAnimationControl::FindPathStart(const AutoAnimList& targets,
                                                               const AutoAnimList& starts)
{
    AutoAnimPathSearch search(m_groups,
                              [this](const st_AutoAnimation& animation, float& length)
                              {
                                  const cl_PuppetMainAnimation* clip = GetMainAnimation(animation.path);
                                  if (clip)
                                      length = clip->GetLength();
                                  return clip != nullptr;
                              });
    return search.FindPathStart(targets, starts);
}

// An empty list gives null without a log entry, since callers then try a path search. With
// frequencies 3 and 1 the sum is 4, and the first record has three of the four shares.
const st_AutoAnimation* cl_AutoAnimationControl::GetRandomAnimation(const AutoAnimList& candidates)
{
    if (candidates.empty())
        return nullptr;
    const auto frequencyOf = [](const st_AutoAnimation* candidate) { return candidate->frequency; };
    const int sum = TotalWeight(candidates.begin(), candidates.end(), frequencyOf);
    if (sum <= 0)
    {
        LOG_ERROR("Chosing a random animation failed - sum of probabilities is zero!");
        return nullptr;
    }
    const auto chosen = ChooseWeighted(candidates.begin(), candidates.end(), sum, frequencyOf);
    return chosen != candidates.end() ? *chosen : nullptr;
}

void cl_AutoAnimationControl::ApplyRepeatLimits(AutoAnimList& candidates) const
{
    // The forced candidate is m_current itself, not the graph's record, so its counter goes on
    // falling. With minrepeat 2 the first start leaves 1, which forces a second play; that leaves
    // 0 and the choice is free again. The forced play does not ask whether the next group supports
    // the owner's state.
    if (m_current.minRepeat > 0)
        candidates.assign(1, &m_current);
    // Runs on the forced list too, so maxRepeat 0 wins over a pending minRepeat and leaves the
    // list empty. With maxrepeat 1 the first start already brings the counter to 0. Records are
    // compared by path, which also removes another record of the same clip.
    if (m_current.maxRepeat == 0)
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [this](const st_AutoAnimation* candidate)
                                        { return candidate->path == m_current.path; }),
                         candidates.end());
}

bool cl_AutoAnimationControl::StartAnimation(const st_AutoAnimation& record)
{
    ReleaseWeights();
    // The record may be m_current itself during a forced repeat, which makes this a harmless
    // self-assignment. It is copied before the clip is looked up, so after a failure m_current
    // names the failed record and m_currentAnimation is null.
    m_current = record;
    m_currentAnimation = GetMainAnimation(m_current.path);
    if (!m_currentAnimation)
    {
        LOG_ERROR("Starting the chosen animation '%s' failed!", m_current.path.c_str());
        return false;
    }
    // The counters count down in the playing copy only.
    if (m_current.minRepeat > 0)
        --m_current.minRepeat;
    if (m_current.maxRepeat > 0)
        --m_current.maxRepeat;
    SetWeight(m_currentAnimation, 1.0f, -1.0f);
    // The clip was found and is now current, so the start counts as successful even when its time
    // and running state are left alone.
    if (!CheckActive())
        return true;
    if (m_current.fixedTime == RUNNING)
    {
        SetTime(m_currentAnimation, 0.0f);
        SetRunning(m_currentAnimation, true);
        return true;
    }
    SetTime(m_currentAnimation,
            m_current.fixedTime == AT_END ? m_currentAnimation->GetLength() : m_current.fixedTime);
    SetRunning(m_currentAnimation, false);
    return true;
}

// Collects all animations of the entering groups in m_starts, and in result those that lead
// straight into a supporting group. Only when there are none does the path search run, and it adds
// a single record.
bool cl_AutoAnimationControl::GetEntryCandidates(AutoAnimList& result)
{
    result.clear();
    m_starts.clear();
    for (const auto& group : m_groups)
    {
        if (!GroupHas(group.first, Relation::ENTER))
            continue;
        for (const st_AutoAnimation& animation : group.second.animations)
        {
            m_starts.push_back(&animation);
            if (LeadsInto(animation, Relation::SUPPORTED))
                result.push_back(&animation);
        }
    }
    if (!result.empty())
        return true;
    if (const st_AutoAnimation* start = FindPathStart(AllLeadingInto(Relation::SUPPORTED, false), m_starts))
    {
        result.push_back(start);
        return true;
    }
    return false;
}

bool cl_AutoAnimationControl::StartEntryAnimation()
{
    // The candidates are collected again instead of reusing those of the activation request,
    // because the owner's visual state may have changed since.
    return GetEntryCandidates(m_entries) && StartIfChosen(GetRandomAnimation(m_entries));
}

bool cl_AutoAnimationControl::StartIfChosen(const st_AutoAnimation* record)
{
    return record && StartAnimation(*record);
}

// Tries the cheap direct follow-ups before the path search, first towards supporting groups and
// then towards exits. A pending deactivation skips the first half, and with it the repeat limits,
// which do not bind the path searches either.
bool cl_AutoAnimationControl::ChooseFollowUp()
{
    if (!IsDeactivationRequested())
    {
        AutoAnimList candidates = FollowUpsLeadingInto(Relation::SUPPORTED, false);
        ApplyRepeatLimits(candidates);
        if (StartIfChosen(GetRandomAnimation(candidates)) ||
            StartIfChosen(FindPathStart(AllLeadingInto(Relation::SUPPORTED, false), FollowUps())))
            return true;
    }
    // Animations leading back into the current next group are left out: they could qualify only if
    // that group were an exit, and then the current animation has reached an exit already.
    return StartIfChosen(GetRandomAnimation(FollowUpsLeadingInto(Relation::EXIT, true))) ||
           StartIfChosen(FindPathStart(AllLeadingInto(Relation::EXIT, true), FollowUps()));
}

bool cl_AutoAnimationControl::HasEnded() const
{
    return !m_currentAnimation || m_currentAnimation->IsFinished();
}

// Having no clip counts as ended, so then the next group alone decides.
bool cl_AutoAnimationControl::CanExit() const
{
    return (HasEnded() || m_current.abortable) && LeadsInto(m_current, Relation::EXIT);
}

void cl_AutoAnimationControl::ExitLog() const
{
    const int level = cl_Logger::LEVEL_WARNING | cl_Logger::TOPIC_PUPPETCONTROL;
    if (IsDeactivationRequested())
        LOG_LEVEL(
            level,
            "Deactivation requested but no follow up to '%s' found that leads to an exit supporting '%s'!",
            m_current.path.c_str(), GetVisualStateName().c_str());
    else
        LOG_LEVEL(level, "No follow up to '%s' found that leads to an exit or a group supporting '%s'!",
                  m_current.path.c_str(), GetVisualStateName().c_str());
}
