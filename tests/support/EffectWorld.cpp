/*
 * Runs effects without a window, mostly to examine their particle systems. The constructor builds
 * the nodes and parses the template "fire" before a test can call Load; Load keeps the parsed
 * document so that Unload can hand the same elements back. System and Systems then show what the
 * manager made.
 */
#include "support/EffectWorld.h"

#include "graphics/effects/cl_ParticleEffect.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemFactory.h"
#include "platform/particles/ParticleSystemManager.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

EffectWorld::EffectWorld()
{
    Ogre::SceneNode* game = particles.SceneManager().getRootSceneNode()->createChildSceneNode("_game");
    game->createChildSceneNode("torch", Ogre::Vector3(10, 20, 30));
    particles.Manager().parseScript(R"(system fire
{
    technique
    {
        emitter Point Fire
        {
            rate 10
            life 2
        }
        emitter Point Sparks
        {
            rate 10
            life 2
        }
    }
    technique
    {
        emitter Point Fire
        {
            rate 10
            life 2
        }
    }
})",
                                    "fire.psys");
}

void EffectWorld::Load(const std::string& text, const cl_EffectManager::QualityTest& isAllowed)
{
    // Parse appends, so the earlier text must go first for RootElement to be the new one.
    m_document.Clear();
    m_document.Parse(text.c_str());
    effects.LoadEffects(m_document.RootElement(), isAllowed, &particles.SceneManager());
}

void EffectWorld::Unload()
{
    effects.UnloadEffects(m_document.RootElement());
}

particles::ParticleSystem* EffectWorld::System(const std::string& id) const
{
    // The cast yields null both for an unknown id and for an effect of another kind.
    const auto* effect = dynamic_cast<const cl_ParticleEffect*>(effects.FindEffect(id));
    return effect ? effect->GetParticleSystem() : nullptr;
}

size_t EffectWorld::Systems() const
{
    // Counts by factory type over the whole scene, whichever effect a system belongs to.
    return particles.SceneManager()
        .getMovableObjects(particles::ParticleSystemFactory::FACTORY_TYPE_NAME)
        .size();
}
