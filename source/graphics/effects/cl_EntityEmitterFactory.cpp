/*
 * Remembers each emitter it makes, so that the script properties read next can be handed to the
 * translator together with that emitter.
 */
#include "graphics/effects/cl_EntityEmitterFactory.h"

std::unique_ptr<particles::ParticleEmitter> cl_EntityEmitterFactory::createEmitter()
{
    std::unique_ptr<particles::ParticleEmitter> emitter = ParticleEmitterFactoryOf::createEmitter();
    m_lastCreated = static_cast<cl_EntityEmitter*>(emitter.get());
    return emitter;
}

bool cl_EntityEmitterFactory::translateChildProperty(const particles::ScriptProperty& property)
{
    return m_lastCreated && m_translator.Translate(property, *m_lastCreated);
}
