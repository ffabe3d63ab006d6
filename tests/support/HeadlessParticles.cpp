/*
 * Puts a particle manager on headless OGRE and gives tests a simple template to build systems
 * from. The seed is fixed on construction, so each test starts from the same random sequence.
 */
#include "support/HeadlessParticles.h"

#include "platform/GameRand.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"
#include "platform/particles/PointEmitter.h"

HeadlessParticles::HeadlessParticles() : m_manager(std::make_unique<particles::ParticleSystemManager>())
{
    platform::UseGameRandForOgre();
    platform::GameSrand(1);
}

HeadlessParticles::~HeadlessParticles() = default;

void HeadlessParticles::DestroyManager()
{
    // Leaves the pointer empty, so the destructor has nothing more to do. Manager() and
    // AddSteadyTemplate dereference it and must not be called afterwards.
    m_manager.reset();
}

particles::ParticleSystem& HeadlessParticles::AddSteadyTemplate(const std::string& name, float rate,
                                                                float life, size_t quota)
{
    particles::ParticleSystem* system = m_manager->createSystemTemplate(name);
    particles::ParticleTechnique* technique = system->createTechnique();
    technique->setParticleQuota(quota);
    particles::ParticleEmitter* emitter =
        technique->addEmitter(m_manager->createEmitter(particles::PointEmitter::TYPE));
    emitter->setName("steady");
    emitter->setEmissionRate(rate);
    emitter->setTimeToLive(life);
    emitter->setVelocity(0.0f);
    return *system;
}
