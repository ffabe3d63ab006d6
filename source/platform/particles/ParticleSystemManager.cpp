/*
 * Joins the particle library to OGRE and holds what effects are made from. Script text passes
 * through a reader into named templates; createParticleSystem then asks a scene manager for a
 * movable object, which leads back to the system factory, where the template is looked up again
 * and copied. The templates belong to the map here and the running systems to their scene
 * managers, so the two are cleaned up in different ways. Construction and destruction mirror each
 * other: what is registered with OGRE at the start is withdrawn at the end.
 */
#include "platform/particles/ParticleSystemManager.h"

#include "common/LogCall.h"
#include "platform/particles/CircleEmitter.h"
#include "platform/particles/ColourAffector.h"
#include "platform/particles/LinearForceAffector.h"
#include "platform/particles/ParticleScriptReader.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/PointEmitter.h"
#include "platform/particles/ScaleAffector.h"
#include "platform/particles/TextureRotatorAffector.h"
#include "platform/particles/VortexAffector.h"

#include <OgreDataStream.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <cassert>

namespace particles
{
namespace
{
// Set by the constructor and cleared as the destructor's last step; both singleton getters read
// it.
ParticleSystemManager* g_instance = nullptr;

// After materials, which the systems' techniques name.
const Ogre::Real LOADING_ORDER = 1000.0f;
} // namespace

const char* const ParticleSystemManager::SCRIPT_PATTERN = "*.psys";

// The system factory merely stores the reference to this half-built manager; it first looks up a
// template when a system is created.
ParticleSystemManager::ParticleSystemManager() : m_systemFactory(*this), m_scriptPatterns{SCRIPT_PATTERN}
{
    assert(!g_instance && "a second particle-system manager");
    g_instance = this;
    Ogre::Root& root = Ogre::Root::getSingleton();
    // OGRE keeps plain pointers to the factory member and to this manager without owning them, so
    // the destructor has to withdraw all four registrations.
    root.addMovableObjectFactory(&m_systemFactory);
    root.addFrameListener(&m_systemFactory);
    Ogre::ResourceGroupManager::getSingleton()._registerScriptLoader(this);
    Ogre::ResourceGroupManager::getSingleton().addResourceGroupListener(this);
    // The built-in kinds come first, so a factory added later for "Point", for example, is refused
    // and the built-in one stays.
    addEmitterFactory(std::make_unique<ParticleEmitterFactoryOf<PointEmitter>>());
    addEmitterFactory(std::make_unique<ParticleEmitterFactoryOf<CircleEmitter>>());
    addAffectorFactory(std::make_unique<ParticleAffectorFactoryOf<LinearForceAffector>>());
    addAffectorFactory(std::make_unique<ParticleAffectorFactoryOf<ColourAffector>>());
    addAffectorFactory(std::make_unique<ParticleAffectorFactoryOf<VortexAffector>>());
    addAffectorFactory(std::make_unique<ParticleAffectorFactoryOf<ScaleAffector>>());
    addAffectorFactory(std::make_unique<ParticleAffectorFactoryOf<TextureRotatorAffector>>());
}

ParticleSystemManager::~ParticleSystemManager()
{
    // Destroying a system takes it out of the factory's list.
    while (!m_systemFactory.getSystems().empty())
    {
        // Systems go while the factory is still registered, because a scene manager finds the
        // factory through the root by movable type when it destroys an object.
        ParticleSystem* system = m_systemFactory.getSystems().back();
        system->_getManager()->destroyMovableObject(system);
    }
    Ogre::ResourceGroupManager::getSingleton().removeResourceGroupListener(this);
    Ogre::ResourceGroupManager::getSingleton()._unregisterScriptLoader(this);
    Ogre::Root& root = Ogre::Root::getSingleton();
    root.removeFrameListener(&m_systemFactory);
    root.removeMovableObjectFactory(&m_systemFactory);
    // Templates were made directly and never entered the factory's list, so the loop above did not
    // reach them.
    m_templates.clear();
    g_instance = nullptr;
}

ParticleSystemManager& ParticleSystemManager::getSingleton()
{
    assert(g_instance);
    return *g_instance;
}

ParticleSystemManager* ParticleSystemManager::getSingletonPtr()
{
    return g_instance;
}

bool ParticleSystemManager::addEmitterFactory(std::unique_ptr<ParticleEmitterFactory> factory)
{
    // Copied first, because the factory is moved from in the next call while the warning still
    // needs its type word.
    const std::string type = factory->getEmitterType();
    // For a taken type emplace leaves the existing entry as it is, and the refused factory is
    // destroyed by the time this method returns.
    if (!m_emitterFactories.emplace(type, std::move(factory)).second)
    {
        LOG_WARNING("The particle emitter type '%s' has a factory already; the new one is dropped.",
                    type.c_str());
        return false;
    }
    return true;
}

// Emitters and affectors have separate maps, so one word may name a kind of each.
bool ParticleSystemManager::addAffectorFactory(std::unique_ptr<ParticleAffectorFactory> factory)
{
    const std::string type = factory->getAffectorType();
    if (!m_affectorFactories.emplace(type, std::move(factory)).second)
    {
        LOG_WARNING("The particle affector type '%s' has a factory already; the new one is dropped.",
                    type.c_str());
        return false;
    }
    return true;
}

ParticleEmitterFactory* ParticleSystemManager::getEmitterFactory(const std::string& type) const
{
    const auto found = m_emitterFactories.find(type);
    return found == m_emitterFactories.end() ? nullptr : found->second.get();
}

ParticleAffectorFactory* ParticleSystemManager::getAffectorFactory(const std::string& type) const
{
    const auto found = m_affectorFactories.find(type);
    return found == m_affectorFactories.end() ? nullptr : found->second.get();
}

std::unique_ptr<ParticleEmitter> ParticleSystemManager::createEmitter(const std::string& type) const
{
    ParticleEmitterFactory* factory = getEmitterFactory(type);
    return factory ? factory->createEmitter() : nullptr;
}

std::unique_ptr<ParticleAffector> ParticleSystemManager::createAffector(const std::string& type) const
{
    ParticleAffectorFactory* factory = getAffectorFactory(type);
    return factory ? factory->createAffector() : nullptr;
}

ParticleSystem* ParticleSystemManager::createSystemTemplate(const std::string& name, const std::string& group)
{
    // A new name gets an entry with a null system, which is how it is told from a taken one; a
    // taken name's template and group stay untouched.
    Template& entry = m_templates[name];
    if (entry.system)
    {
        LOG_ERROR("A particle system template named '%s' exists already.", name.c_str());
        return nullptr;
    }
    entry.system = std::make_unique<ParticleSystem>(name);
    entry.group = group;
    // The map remains the owner: the pointer holds until all templates are destroyed, the
    // template's group is read again or the manager dies.
    return entry.system.get();
}

ParticleSystem* ParticleSystemManager::getSystemTemplate(const std::string& name) const
{
    const auto found = m_templates.find(name);
    return found == m_templates.end() ? nullptr : found->second.system.get();
}

std::vector<std::string> ParticleSystemManager::getSystemTemplateNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_templates)
        names.push_back(entry.first);
    return names;
}

void ParticleSystemManager::destroyAllTemplates()
{
    m_templates.clear();
}

ParticleSystem* ParticleSystemManager::createParticleSystem(const std::string& name,
                                                            const std::string& templateName,
                                                            Ogre::SceneManager* sceneManager)
{
    // Checked here because the system factory would quietly make an empty system for an unknown
    // template.
    if (!getSystemTemplate(templateName))
    {
        LOG_ERROR("There is no particle system template '%s' for the particle system '%s'.",
                  templateName.c_str(), name.c_str());
        return nullptr;
    }
    if (!sceneManager || name.empty())
    {
        LOG_ERROR("The particle system '%s' needs a name and a scene manager to live in.", name.c_str());
        return nullptr;
    }
    // OGRE throws an exception for a name already used within a movable type; asking first turns
    // that into a logged null.
    if (sceneManager->hasMovableObject(name, ParticleSystemFactory::FACTORY_TYPE_NAME))
    {
        LOG_ERROR("A particle system named '%s' exists already.", name.c_str());
        return nullptr;
    }
    // The key must match the one ParticleSystemFactory::createInstanceImpl looks for. The type
    // name selects that factory, which makes nothing but ParticleSystem objects, so the cast
    // holds.
    const Ogre::NameValuePairList params{{"template", templateName}};
    return static_cast<ParticleSystem*>(
        sceneManager->createMovableObject(name, ParticleSystemFactory::FACTORY_TYPE_NAME, &params));
}

void ParticleSystemManager::destroyParticleSystem(ParticleSystem* system, Ogre::SceneManager*)
{
    // The scene manager passed in is ignored in favour of the one the system records. A template
    // has none and is therefore left alone.
    if (system && system->_getManager())
        system->_getManager()->destroyMovableObject(system);
}

void ParticleSystemManager::parseScript(const std::string& text, const std::string& source,
                                        const std::string& group)
{
    ParticleScriptReader(*this, source, group).read(text);
}

void ParticleSystemManager::parseScript(Ogre::DataStreamPtr& stream, const Ogre::String& groupName)
{
    // The stream is read whole, and its name becomes the script's name in messages.
    parseScript(stream->getAsString(), stream->getName(), groupName);
}

void ParticleSystemManager::resourceGroupScriptingStarted(const Ogre::String& groupName, size_t)
{
    for (auto entry = m_templates.begin(); entry != m_templates.end();)
    {
        // A template without a group never matches, even when the group name given is empty too.
        // With A and C from group "one" and B built in code, starting "one" erases A and C and
        // keeps B.
        if (!groupName.empty() && entry->second.group == groupName)
            entry = m_templates.erase(entry);
        else
            ++entry;
    }
}

// OGRE runs script loaders in ascending order of this number.
Ogre::Real ParticleSystemManager::getLoadingOrder() const
{
    return LOADING_ORDER;
}
} // namespace particles
