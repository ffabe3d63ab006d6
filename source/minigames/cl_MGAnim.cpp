#include "minigames/cl_MGAnim.h"

#include "common/LogCall.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"

#include <OgreAnimationState.h>
#include <OgreEntity.h>
#include <tinyxml.h>

void cl_MGAnim::LoadFromXml(const TiXmlElement* element)
{
    m_entries.clear();
    for (const TiXmlElement* item = element->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item"))
    {
        const char* anim = item->Attribute("anim");
        if (!anim)
            continue;
        m_entries.push_back({item->GetText() ? item->GetText() : "", anim, nullptr});
    }
}

void cl_MGAnim::Start(const std::string& name)
{
    for (Entry& entry : m_entries)
    {
        entry.state = FindAnimation(entry.item, entry.anim);
        if (!entry.state)
        {
            // A misspelt item or animation would otherwise show only as a "done" at once.
            LOG_WARNING(
                "The anim minigame '%s' finds no animation '%s' of '%s' in the scene; it counts as played",
                name.c_str(), entry.anim.c_str(), entry.item.c_str());
            continue;
        }
        entry.state->setEnabled(true);
        entry.state->setWeight(1.0f);
        // Played once: a looping state (OGRE's default for an entity's animations) would never end.
        entry.state->setLoop(false);
    }
}

bool cl_MGAnim::Advance(std::vector<Entry>& entries, float dt)
{
    bool playing = false;
    for (Entry& entry : entries)
    {
        if (!entry.state || entry.state->getTimePosition() >= entry.state->getLength())
            continue;
        entry.state->addTime(dt);
        playing = true;
    }
    return playing;
}

void cl_MGAnim::ForgetLostAnimations()
{
    for (Entry& entry : m_entries)
    {
        // A scene changed or loaded again under the run has taken its entities' animations with it. The
        // new state may lie where the old one did: the one this run set up still plays, once.
        if (entry.state && (FindAnimation(entry.item, entry.anim) != entry.state ||
                            !entry.state->getEnabled() || entry.state->getLoop()))
        {
            LOG_WARNING(
                "The animation '%s' of '%s' went with its scene while the minigame played it; it counts "
                "as played",
                entry.anim.c_str(), entry.item.c_str());
            entry.state = nullptr;
        }
    }
}

bool cl_MGAnim::Update(float dt)
{
    CountCheat(false, dt);
    ForgetLostAnimations();
    if (Advance(m_entries, dt))
        return true;
    // A run the chart started afresh on the word is not this one's to end.
    return !FireEventAndGoOn("done") && IsRunning();
}

void cl_MGAnim::KeyPressed(int key)
{
    if (key == KEY_ESCAPE)
        FireEvent("cancel");
}

Ogre::AnimationState* cl_MGAnim::FindAnimation(const std::string& item, const std::string& anim) const
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    const cl_Scene* scene = scenes ? scenes->GetLoadedScene() : nullptr;
    Ogre::Entity* entity = scene ? scene->FindSceneObject(item) : nullptr;
    if (!entity || !entity->hasAnimationState(anim))
        return nullptr;
    return entity->getAnimationState(anim);
}
