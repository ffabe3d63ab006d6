#pragma once

#include "minigames/cl_Minigame.h"

#include <string>
#include <vector>

namespace Ogre
{
class AnimationState;
}

// Plays animations of the current scene's entities once to their end, then fires "done" and ends: a state
// chart's way to wait for scene animations that no puppet drives. Escape fires "cancel" and the animations
// go on (the chart decides).
class cl_MGAnim : public cl_Minigame
{
public:
    // One "item" element: the entity and its animation; the state is bound at Start (null when the scene
    // has no such entity or animation).
    struct Entry
    {
        std::string item;
        std::string anim;
        Ogre::AnimationState* state = nullptr;
    };

    // <item anim="open">ao_door</item>, repeated; an item without anim is skipped.
    void LoadFromXml(const TiXmlElement* element) override;
    // Enables each entry's animation with weight 1, not looping, where the entity has it; the time position
    // stays (an animation already at its end counts as finished). An entry the scene has no animation for is
    // logged and counts as played.
    void Start(const std::string& name) override;
    // Advances the animations short of their end; in the update in which none is, "done" and false (true
    // when the chart started the minigame afresh on it). One whose entity went with its scene counts as at
    // its end (logged), also when the scene made the new one where the old one lay.
    bool Update(float dt) override;
    void KeyPressed(int key) override;

    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // Advances each bound state still short of its length by dt; whether any was.
    static bool Advance(std::vector<Entry>& entries, float dt);

protected:
    // The entity's animation state in the current scene; null when there is none.
    virtual Ogre::AnimationState* FindAnimation(const std::string& item, const std::string& anim) const;

private:
    // Unbinds each state the scene no longer has under its entry's names, or has made anew (not enabled, or
    // looping, as OGRE makes a state).
    void ForgetLostAnimations();

    std::vector<Entry> m_entries;
};
