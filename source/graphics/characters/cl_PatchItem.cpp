/*
 * Plays named animation records on animated patches borrowed from the loaded scene. PlayAnimation
 * hands a record to StartAnimation, which saves the patch's visibility and shows it; with an
 * initiator waiting, game time then drives Update, which fires the events passed in the step,
 * tests for the end and either chains into the follow-up or calls Finish. Listeners and initiators
 * may call back into the item at any of these points, so state is cleared before they are told,
 * and m_generation shows a running step that what it was stepping is gone.
 */
#include "graphics/characters/cl_PatchItem.h"

#include "assets/ISyncedActionInitiator.h"
#include "common/cl_GameTime.h"
#include "graphics/backdrop/IPatchAnimationEventListener.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"

#include <algorithm>
#include <vector>

namespace
{
// A time that lies on a frame's start may come out a hair below it in float arithmetic; this share of a
// frame keeps it in its frame.
const double ITEM_FRAME_START_TOLERANCE = 1e-4;

// The frame the patch shows at that time, within 0 ... frame count - 1 (0 for a time that is no number).
int FrameAt(const cl_AnimatedPatch& patch, float time)
{
    const int frameCount = patch.GetFrameCount();
    // With 10 frames in 2 seconds, the time 1.4 is stored slightly low and gives about 6.9999999;
    // the tolerance lifts it to 7.0001, so frame 7 is found and not 6.
    const double share =
        static_cast<double>(time) * frameCount / patch.GetDuration() + ITEM_FRAME_START_TOLERANCE;
    // Both comparisons fail for a NaN, such as 0 / 0 at time 0 of a patch without length, which
    // leaves frame 0; infinity takes the last frame. The cast thus sees no value outside the range
    // of int.
    if (share >= frameCount)
        return frameCount - 1;
    return share >= 1.0 ? static_cast<int>(share) : 0;
}
} // namespace

cl_PatchItem::cl_PatchItem(const std::string& id) : cl_VisualStateHolder(id), m_id(id) {}

cl_PatchItem::~cl_PatchItem()
{
    StopAnimation();
    Listen(false);
    m_registrations.TellEachOnce([this](IPatchAnimationEventListener& listener)
                                 { listener.OnPatchItemDestroyed(this); });
}

cl_AnimatedPatch* cl_PatchItem::FindAnimatedPatch(const std::string& name)
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    const cl_Scene* scene = scenes ? scenes->GetLoadedScene() : nullptr;
    return scene ? dynamic_cast<cl_AnimatedPatch*>(scene->GetPatch(name)) : nullptr;
}

void cl_PatchItem::PlayAnimation(const std::string& name, ISyncedActionInitiator* initiator)
{
    StopAnimation();
    const auto found = m_animations.find(name);
    if (found == m_animations.end() || !StartAnimation(found->second))
    {
        if (initiator)
            initiator->OnDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    // Without an initiator the item stays off the game time: no events, no follow-up and no end.
    // m_current and m_patch remain set, so a later StopAnimation still restores the patch.
    if (!initiator)
        return;
    initiator->OnStarted();
    // The initiator may have stopped the animation already.
    if (!m_current)
        return;
    m_initiator = initiator;
    Listen(true);
}

void cl_PatchItem::StopAnimation()
{
    Finish(ISyncedActionInitiator::RESULT_ABORTED);
}

void cl_PatchItem::ReleasePatch()
{
    if (m_patch)
    {
        if (m_savedVisibility)
            m_patch->Show();
        else
            m_patch->Hide();
    }
    m_patch = nullptr;
    m_current = nullptr;
    // Comparing m_current would not do: a listener can stop and replay the same record, which
    // leaves the pointer equal although the animation began anew.
    ++m_generation;
}

void cl_PatchItem::Finish(int result)
{
    ReleasePatch();
    Listen(false);
    // Forgotten before it is told, so OnDone may start the next animation or stop again without
    // this initiator hearing a second result.
    ISyncedActionInitiator* initiator = m_initiator;
    m_initiator = nullptr;
    if (initiator)
        initiator->OnDone(result);
}

bool cl_PatchItem::StartAnimation(const st_PatchAnimationProperties& properties)
{
    // Comes before the visibility is read: if the new record uses the patch already playing, its
    // earlier visibility must be back first, or the Show of the last start would be saved as the
    // original state.
    ReleasePatch();
    cl_AnimatedPatch* patch = FindAnimatedPatch(properties.patch);
    if (!patch)
        return false;
    m_savedVisibility = patch->IsVisible();
    m_current = &properties;
    m_patch = patch;
    patch->Show();
    // A patch of 10 frames in 2 seconds with start frame 3 begins at 0.2 * 3 = 0.6 seconds.
    patch->SetTimePosition(patch->GetDuration() / static_cast<float>(patch->GetFrameCount()) *
                           static_cast<float>(properties.startFrame));
    patch->SetSpeed(properties.speed);
    patch->SetMode(cl_AnimatedPatch::MODE_NONE);
    patch->Update(0.0f);
    m_elapsed = 0.0f;
    // With a sequence the patch must not run by itself, because Update picks its frames.
    patch->SetPlaying(!properties.hasSequence);
    return true;
}

void cl_PatchItem::Update(float dt)
{
    if (!m_current || !m_patch)
        return;
    // These references hold through the step because SetAnimation and ClearAnimations stop the
    // animation before they touch its record, and FireEvents then returns false, upon which the
    // step ends without using them again.
    const st_PatchAnimationProperties& current = *m_current;
    cl_AnimatedPatch& patch = *m_patch;
    bool ended = false;
    if (!current.hasSequence)
    {
        // The window reaches ahead from the present position: at 0.6 with speed 2 and a step of
        // 0.1 it runs to 0.8. The end is then judged by the frame at 0.6, so events of this window
        // fire before the animation can end.
        const float t0 = patch.GetTimePosition();
        if (!FireEvents(t0, t0 + current.speed * dt))
            return;
        const int frame = FrameAt(patch, t0);
        // An end the data puts beyond the patch's frames counts as its last (or first) frame, where the patch
        // stops: one never reached would keep the initiator waiting for ever.
        const int end = std::clamp(current.endFrame, 0, std::max(patch.GetFrameCount() - 1, 0));
        ended = (current.speed > 0.0f && frame >= end) || (current.speed < 0.0f && frame <= end);
    }
    else
    {
        // Event times are scaled by speed, but progress through the sequence depends on duration
        // alone. At speed 2, the step from 0.5 to 0.6 seconds covers event times 1.0 to 1.2.
        const float e0 = m_elapsed;
        m_elapsed += dt;
        if (!FireEvents(current.speed * e0, current.speed * m_elapsed))
            return;
        const size_t entries = current.frameSequence.size();
        // With 4 entries in 2 seconds, 1.2 seconds give 2.4 and so entry 2. The negated test below
        // also ends the animation for a NaN and for an empty sequence, so no entry is read from an
        // empty list.
        const float share = m_elapsed / current.duration * static_cast<float>(entries);
        ended = !(share < static_cast<float>(entries));
        if (!ended)
            patch.SetFrame(current.frameSequence[static_cast<size_t>(std::max(share, 0.0f))]);
    }
    if (!ended)
        return;
    patch.SetFrame(current.endFrame);
    patch.SetPlaying(false);
    // The initiator stays in place along the chain and hears one result at its end. A record that
    // names itself as follow-up therefore repeats until it is stopped; a name without a record
    // counts as a normal end.
    const auto followup = m_animations.find(current.followup);
    if (!current.followup.empty() && followup != m_animations.end())
    {
        // The follow-up's own patch saves and restores its visibility; this one keeps what it shows.
        cl_AnimatedPatch* played = m_patch;
        m_patch = nullptr;
        if (StartAnimation(followup->second))
            return;
        // The chain ends here, unfinished: this patch is put back as at any end.
        m_patch = played;
        // The failed start returned before writing m_savedVisibility, so the value still belongs
        // to this patch.
        Finish(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    Finish(ISyncedActionInitiator::RESULT_FINISHED);
}

bool cl_PatchItem::FireEvents(float from, float to)
{
    const st_PatchAnimationProperties* current = m_current;
    const unsigned generation = m_generation;
    for (const auto& event : current->events)
    {
        const float time = event.second;
        // The window includes its start and leaves out its end, so an event on the border of two
        // steps fires once: at 0.5 it is skipped by 0.4 to 0.5 and fired by 0.5 to 0.6. Backward
        // play mirrors this.
        const bool inside = (current->speed > 0.0f && from <= time && time < to) ||
                            (current->speed < 0.0f && to < time && time <= from);
        if (!inside)
            continue;
        const auto listening = current->listeners.find(event.first);
        if (listening == current->listeners.end())
            continue;
        // A listener may add or remove listeners, or change what plays.
        const std::vector<IPatchAnimationEventListener*> listeners = listening->second;
        for (IPatchAnimationEventListener* listener : listeners)
        {
            // The copy is walked but the live list decides: a listener removed by an earlier one
            // may already be deleted and must not be called.
            const std::vector<IPatchAnimationEventListener*>& now = current->listeners.at(event.first);
            if (std::find(now.begin(), now.end(), listener) != now.end())
                listener->OnAnimationEvent(event.first);
            // Tested before the next look at current, whose record may have been replaced or
            // erased by then.
            if (generation != m_generation)
                return false;
        }
    }
    return true;
}

void cl_PatchItem::Listen(bool listen)
{
    if (listen == m_listening)
        return;
    cl_GameTime* time = cl_GameTime::GetInstance();
    if (listen && time)
        time->AddListener(this, "default", 0);
    else if (!listen && time)
        time->RemoveListener(this);
    // Without a game time this stays false, so a later call tries to register again.
    m_listening = listen && time;
}

st_PatchAnimationProperties& cl_PatchItem::SetAnimation(const std::string& name,
                                                        const st_PatchAnimationProperties& record)
{
    // What plays may be the record replaced here.
    if (m_current == &m_animations[name])
        StopAnimation();
    // The assignment also overwrites the record's listeners, which is why they are added again
    // from m_registrations below. The map entry keeps its address.
    st_PatchAnimationProperties& animation = m_animations[name] = record;
    // A listener whose key names this animation keeps hearing it when the item is read again, as it hears
    // one that came only later: nothing tells it to register anew.
    m_registrations.ForEach(
        [this, &animation](IPatchAnimationEventListener* listener, const std::string& key)
        {
            std::string event;
            if (FindByKey(key, event) == &animation)
                AddListener(animation, event, listener);
        });
    return animation;
}

void cl_PatchItem::ClearAnimations()
{
    // m_current points into the map, so it has to be let go before the entries are destroyed. The
    // registrations stay for the records read next.
    StopAnimation();
    m_animations.clear();
}

void cl_PatchItem::AddAnimationEvent(const std::string& animation, const std::string& event, float time)
{
    const auto found = m_animations.find(animation);
    if (found != m_animations.end())
        found->second.events.emplace(event, time);
}

st_PatchAnimationProperties* cl_PatchItem::FindByKey(const std::string& key, std::string& event)
{
    const size_t hash = key.find('#');
    const std::string animation = key.substr(0, hash);
    // "door#open#late" gives animation "door" and event "open#late". Without a "#" the event is
    // empty; npos + 1 would wrap to 0 and make the whole key the event.
    event = hash == std::string::npos ? std::string() : key.substr(hash + 1);
    const auto found = m_animations.find(animation);
    return found == m_animations.end() ? nullptr : &found->second;
}

void cl_PatchItem::AddAnimationEventListener(const std::string& key, IPatchAnimationEventListener* listener)
{
    m_registrations.Add(listener, key);
    std::string event;
    if (st_PatchAnimationProperties* animation = FindByKey(key, event))
        AddListener(*animation, event, listener);
}

void cl_PatchItem::AddListener(st_PatchAnimationProperties& animation, const std::string& event,
                               IPatchAnimationEventListener* listener)
{
    std::vector<IPatchAnimationEventListener*>& listeners = animation.listeners[event];
    // The keys "door" and "door#" name the same event, so a listener added under both, or twice
    // under one, would otherwise hear it twice.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void cl_PatchItem::RemoveAnimationEventListener(const std::string& key,
                                                IPatchAnimationEventListener* listener)
{
    // Done even when the key reaches no animation: a registration left behind would be added again
    // by SetAnimation and told by the destructor, after the listener may have died.
    m_registrations.Remove(listener, key);
    std::string event;
    st_PatchAnimationProperties* animation = FindByKey(key, event);
    if (!animation)
        return;
    const auto found = animation->listeners.find(event);
    if (found != animation->listeners.end())
        found->second.erase(std::remove(found->second.begin(), found->second.end(), listener),
                            found->second.end());
}
