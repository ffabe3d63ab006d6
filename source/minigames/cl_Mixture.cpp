/*
 * Builds and drives the particle system of a cauldron: a swirling liquid from a template, with
 * bubbles, a splash ring, ripples and steam added in code. Build comes first and keeps plain
 * pointers to the emitters and vortices inside the system; the other calls steer the mixture
 * through them and mostly skip what was not built. Callers set targets, impulses and points, and
 * Update turns them into eased colour, decaying spin and ripple strength each frame. Low quality
 * leaves out splashes and ripples but keeps the rest.
 */
#include "minigames/cl_Mixture.h"

#include "common/LogCall.h"
#include "common/cl_Config.h"
#include "graphics/effects/cl_FilledCircleEmitter.h"
#include "graphics/effects/cl_LiquidAffector.h"
#include "platform/particles/ColourAffector.h"
#include "platform/particles/DynamicAttribute.h"
#include "platform/particles/LinearForceAffector.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"
#include "platform/particles/PointEmitter.h"
#include "platform/particles/ScaleAffector.h"
#include "platform/particles/TextureRotatorAffector.h"

#include <OgreSceneNode.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace
{
const char* const SYSTEM_NAME = "suppe";
const char* const TEMPLATE_NAME = "alchemy";
// Stands in for a missing "alchemy": the layers built in code still show.
const char* const EMPTY_TEMPLATE_NAME = "mixture_without_liquid";
const char* const TEMPLATE_EMITTER = "point";
const char* const VORTEX_NAME = "vortex";

using ColourKey = std::pair<float, float>; // (time, alpha); the colour keys are white

// Without a configuration the quality counts as not low, so the full effects show.
bool IsLowQuality()
{
    const cl_Config* config = cl_Config::GetInstance();
    return config && config->GetValue("quality") == "low";
}

std::unique_ptr<particles::DynamicAttribute> Line(float t0, float v0, float t1, float v1)
{
    auto curve = std::make_unique<particles::DynamicAttributeCurved>();
    curve->addControlPoint(t0, v0);
    curve->addControlPoint(t1, v1);
    return curve;
}

particles::ParticleSystemManager& Manager()
{
    return particles::ParticleSystemManager::getSingleton();
}

// The cast is unchecked: Affector::TYPE has to name a factory that makes exactly this class.
template <class Affector> Affector& Add(particles::ParticleTechnique& technique)
{
    // The type's own factory makes it (the kinds were checked when the build began).
    return static_cast<Affector&>(*technique.addAffector(Manager().createAffector(Affector::TYPE)));
}

void AddScale(particles::ParticleTechnique& technique, std::unique_ptr<particles::DynamicAttribute> x,
              std::unique_ptr<particles::DynamicAttribute> y)
{
    auto& scale = Add<particles::ScaleAffector>(technique);
    scale.setDynScaleX(std::move(x));
    scale.setDynScaleY(std::move(y));
}

void AddTextureRotator(particles::ParticleTechnique& technique)
{
    Add<particles::TextureRotatorAffector>(technique).getRotationSpeed().setValue(1.0f);
}

void AddFade(particles::ParticleTechnique& technique, std::initializer_list<ColourKey> keys)
{
    // Multiplying by white keys leaves the particle's own colour alone and changes only its alpha,
    // so the tint Update gives the emitters survives the fade.
    auto& colour = Add<particles::ColourAffector>(technique);
    colour.setColourOperation(particles::ColourAffector::CAO_MULTIPLY);
    for (const ColourKey& key : keys)
        colour.addColour(key.first, Ogre::ColourValue(1, 1, 1, key.second));
}

// Whether the program's own kinds are there: without them the mixture cannot be built.
bool HasKinds()
{
    // Makes one object of each kind just to test its class and drops it at once. The unchecked
    // casts in BuildLiquid, AddFilledCircle and AddVortex rely on this test.
    const bool circle = dynamic_cast<particles::CircleEmitter*>(
                            Manager().createEmitter(cl_FilledCircleEmitter::TYPE).get()) != nullptr;
    const bool liquid =
        dynamic_cast<cl_LiquidAffector*>(Manager().createAffector(cl_LiquidAffector::TYPE).get()) != nullptr;
    return circle && liquid;
}
} // namespace

void cl_Mixture::Build(Ogre::SceneManager* sceneManager, Ogre::SceneNode* node)
{
    // The manager is tested before HasKinds, which already uses it through Manager().
    if (!particles::ParticleSystemManager::getSingletonPtr() || !HasKinds())
    {
        LOG_ERROR("The cauldron mixture needs the particle kinds '%s' and '%s'; it shows nothing.",
                  cl_FilledCircleEmitter::TYPE, cl_LiquidAffector::TYPE);
        return;
    }
    const bool hasTemplate = Manager().getSystemTemplate(TEMPLATE_NAME) != nullptr;
    if (!hasTemplate)
    {
        LOG_ERROR("The particle template '%s' does not exist; the cauldron shows no liquid.", TEMPLATE_NAME);
        if (!Manager().getSystemTemplate(EMPTY_TEMPLATE_NAME))
            Manager().createSystemTemplate(EMPTY_TEMPLATE_NAME);
    }
    m_system = Manager().createParticleSystem(SYSTEM_NAME, hasTemplate ? TEMPLATE_NAME : EMPTY_TEMPLATE_NAME,
                                              sceneManager);
    if (!m_system)
        return;
    if (node)
        node->attachObject(m_system);
    m_system->start();

    particles::ParticleTechnique* liquid = m_system->getTechnique(0);
    // With the template missing, the error was logged above and BuildLiquid is not tried, so there
    // is no second message. A failure here costs only the liquid; the other layers are still
    // built.
    if (hasTemplate && !(liquid && BuildLiquid(*liquid)))
        LOG_ERROR("The particle template '%s' has no emitter '%s' in its first technique; the cauldron shows "
                  "no liquid.",
                  TEMPLATE_NAME, TEMPLATE_EMITTER);
    BuildBubbles();
    BuildSplashRing();
    BuildRipples();
    BuildSteam();

    // The mixture starts at rest. With spin and stir radius both 0, Update leaves the two angles
    // where they are until AddSpin and a radius target above 0 come in.
    m_stirAngle = m_textureRotation = m_stirRadius = m_stirRadiusTarget = m_spin = 0.0f;
    m_stirDelta = Ogre::Vector3::ZERO;
    m_stirSpeed = 0.0f;
}

bool cl_Mixture::BuildLiquid(particles::ParticleTechnique& technique)
{
    // Looked up before anything is changed, so a template without this emitter is left as it was.
    particles::ParticleEmitter* point = technique.getEmitter(TEMPLATE_EMITTER);
    if (!point)
        return false;
    technique.setMaterialName("mixture/partikel");
    technique.setDefaultDimensions(Ogre::Vector2(30, 24));
    technique.setDefaultDepth(30);
    m_vortex[0] = &AddVortex(technique);
    // The template's own emitter stays in the technique but is switched off; the filled circle
    // made below emits in its place.
    point->setEnabled(false);

    auto emitter = Manager().createEmitter(cl_FilledCircleEmitter::TYPE);
    auto& circle = static_cast<particles::CircleEmitter&>(*emitter);
    circle.setRadius(32);
    circle.setTimeToLive(5);
    circle.setEmissionRate(10);
    circle.setDynParticleAllDimensions(std::make_unique<particles::DynamicAttributeRandom>(2.0f, 3.0f));
    AddTextureRotator(technique);
    AddScale(technique, Line(0, 0, 5, 2), Line(0, 0, 5, 1.6f));
    // Ownership passes to the technique here. The object itself does not move, so the pointer kept
    // for tinting lasts as long as the technique keeps the emitter.
    m_liquidEmitter = technique.addEmitter(std::move(emitter));
    return true;
}

particles::ParticleTechnique& cl_Mixture::AddTechnique(const char* material, float width, float height,
                                                       float depth)
{
    // Needs m_system, which is why Build returns early when the system could not be created.
    particles::ParticleTechnique& technique = *m_system->createTechnique();
    technique.setMaterialName(material);
    technique.setDefaultDimensions(Ogre::Vector2(width, height));
    technique.setDefaultDepth(depth);
    return technique;
}

particles::CircleEmitter& cl_Mixture::AddFilledCircle(particles::ParticleTechnique& technique, float life)
{
    auto& circle = static_cast<particles::CircleEmitter&>(
        *technique.addEmitter(Manager().createEmitter(cl_FilledCircleEmitter::TYPE)));
    // White is only the starting colour: Update tints the bubbles and the steam, while the ripples
    // stay white.
    circle.setColour(Ogre::ColourValue::White);
    circle.setTimeToLive(life);
    return circle;
}

cl_LiquidAffector& cl_Mixture::AddVortex(particles::ParticleTechnique& technique)
{
    auto& vortex = Add<cl_LiquidAffector>(technique);
    vortex.setName(VORTEX_NAME);
    vortex.setRotationVector(Ogre::Vector3::UNIT_Y);
    // Still at first; Update and AddSpin write the shared spin into it.
    vortex.getRotationSpeed().setValue(0.0f);
    return vortex;
}

void cl_Mixture::BuildBubbles()
{
    particles::ParticleTechnique& technique = AddTechnique("mixture/bubble", 5, 4, 5);
    particles::CircleEmitter& bubbles = AddFilledCircle(technique, 1);
    bubbles.setRadius(32);
    // The emitter stays enabled but gives nothing until SetBubbleRate raises the rate.
    bubbles.setEmissionRate(0);
    m_bubbleEmitter = &bubbles;
    // The second vortex turns the bubbles with the same spin as the liquid. Ring, ripples and
    // steam have none and are not carried round.
    m_vortex[1] = &AddVortex(technique);
    AddScale(technique, Line(0, 0, 1, 10), Line(0, 0, 1, 8));
    AddFade(technique, {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.9f, 1.0f}, {1.0f, 0.0f}});
}

void cl_Mixture::BuildSplashRing()
{
    particles::ParticleTechnique& technique = AddTechnique("mixture/circle", 5, 4, 5);
    m_ringEmitter = technique.addEmitter(Manager().createEmitter(particles::PointEmitter::TYPE));
    // Off until Splash; SetSplashing switches it together with the steam.
    m_ringEmitter->setEnabled(false);
    m_ringEmitter->setColour(Ogre::ColourValue::White);
    m_ringEmitter->setTimeToLive(2);
    m_ringEmitter->setDynEmissionRate(std::make_unique<particles::DynamicAttributeRandom>(0.1f, 5.0f));
    AddScale(technique, Line(0, 1, 1, 50), Line(0, 1, 1, 40));
    AddFade(technique, {{0.0f, 1.0f}, {0.9f, 1.0f}, {1.0f, 0.0f}});
}

void cl_Mixture::BuildRipples()
{
    particles::ParticleTechnique& technique = AddTechnique("mixture/ripple", 5, 4, 5);
    m_rippleEmitter = &AddFilledCircle(technique, 1);
    m_rippleEmitter->setEnabled(false);
    auto rate = std::make_unique<particles::DynamicAttributeRandom>(30.0f, 50.0f);
    // The plain pointer is taken before the emitter receives the curve, so that Update can change
    // the range in place. It must not be used once the emitter has been given another rate.
    m_rippleRate = rate.get();
    m_rippleEmitter->setDynEmissionRate(std::move(rate));
    AddScale(technique, Line(0, 1, 1, 25), Line(0, 1, 1, 20));
    AddTextureRotator(technique);
    AddFade(technique, {{0.0f, 1.0f}, {0.9f, 1.0f}, {1.0f, 0.0f}});
}

void cl_Mixture::BuildSteam()
{
    particles::ParticleTechnique& technique = AddTechnique("mixture/smoke", 20, 20, 20);
    particles::CircleEmitter& smoke = AddFilledCircle(technique, 5);
    smoke.setEnabled(false);
    smoke.setRadius(5);
    smoke.setEmissionRate(100);
    smoke.setAngle(180);
    smoke.setDynVelocity(std::make_unique<particles::DynamicAttributeRandom>(20.0f, 40.0f));
    smoke.setDirection(Ogre::Vector3::UNIT_Y);
    smoke.setDynParticleAllDimensions(std::make_unique<particles::DynamicAttributeRandom>(20.0f, 80.0f));
    m_smokeEmitter = &smoke;
    // The force points against the upward launch direction and so slows the rising steam.
    Add<particles::LinearForceAffector>(technique).setForce(Ogre::Vector3(0, -5, 0));
    // Alpha peaks at 0.5, so the steam stays half transparent even at its densest.
    AddFade(technique, {{0.0f, 0.0f}, {0.2f, 0.5f}, {0.9f, 0.5f}, {1.0f, 0.0f}});
}

void cl_Mixture::Update(float dt)
{
    // The share of the remaining way covered this frame, for colour and stir radius alike: at dt
    // 0.1 it is 0.2, so a radius of 0 with target 10 becomes 2, then 3.6. A dt above 0.5 would
    // make it exceed 1 and overshoot the target.
    const float k = 2.0f * dt;
    m_currentColour = m_currentColour * (1.0f - k) + m_targetColour * k;
    for (particles::ParticleEmitter* emitter : {m_liquidEmitter, m_bubbleEmitter, m_smokeEmitter})
    {
        if (emitter)
            emitter->setColour(m_currentColour);
    }

    // Spin loses 70% of its value per second, in frame steps: 10 becomes 9.3 after 0.1 s. It is
    // reduced before the vortices get it, so they turn at this frame's value.
    m_spin += m_spin * -0.7f * dt;
    m_stirRadius = m_stirRadiusTarget * k + m_stirRadius * (1.0f - k);
    for (cl_LiquidAffector* vortex : m_vortex)
    {
        if (vortex)
        {
            vortex->getRotationSpeed().setValue(m_spin);
            vortex->SetStirRadius(m_stirRadius);
        }
    }
    // The turn grows with the radius: spin 2, dt 0.1 and radius 5 add 1 to both angles, and a
    // radius of 0 adds nothing.
    m_stirAngle += m_spin * dt * m_stirRadius;
    m_textureRotation += m_spin * dt * m_stirRadius;

    if (m_splashTimer > 0.0f)
    {
        m_splashTimer -= dt;
        if (m_splashTimer <= 0.0f)
            SetSplashing(false);
    }

    if (m_stirring)
    {
        // Nine tenths of the old speed stay each frame. From rest, a step of length 10 at dt 0.1
        // gives 0.1, hence a ripple rate of 40 to 100 and a radius of 0.1.
        m_stirSpeed = m_stirSpeed * 0.9f + m_stirDelta.length() * dt * 0.1f;
        // Used up here, so a frame without MoveStirPoint counts as no movement and the ripples die
        // down: 0.1 becomes 0.09.
        m_stirDelta = Ogre::Vector3::ZERO;
        if (m_rippleRate)
        {
            m_rippleRate->setMinMax(m_stirSpeed * 400.0f, m_stirSpeed * 1000.0f);
            m_rippleEmitter->setRadius(m_stirSpeed);
        }
    }
}

void cl_Mixture::SetBubbleRate(int rate)
{
    if (m_bubbleEmitter)
        m_bubbleEmitter->setEmissionRate(static_cast<float>(rate));
}

void cl_Mixture::SetSplashing(bool splashing)
{
    for (particles::ParticleEmitter* emitter : {m_smokeEmitter, m_ringEmitter})
    {
        if (emitter)
            emitter->setEnabled(splashing);
    }
}

Ogre::Vector3 cl_Mixture::SystemPosition() const
{
    // An unattached system counts as standing at the origin, so points are then used as they come.
    const Ogre::Node* node = m_system ? m_system->getParentNode() : nullptr;
    return node ? node->_getDerivedPosition() : Ogre::Vector3::ZERO;
}

void cl_Mixture::Splash(const Ogre::Vector3& point, float duration)
{
    if (m_system && !IsLowQuality())
    {
        SetSplashing(true);
        // No null tests are needed: once m_system exists, Build has gone on to make both emitters.
        // The world point becomes an offset from the system, so with the system at (100, 0, 0) the
        // point (110, 5, 0) gives (10, 5, 0).
        m_smokeEmitter->setPosition(point - SystemPosition());
        m_ringEmitter->setPosition(point - SystemPosition());
    }
    // Set in low quality too, where running out merely disables emitters again. A new splash
    // replaces the time left instead of adding to it.
    m_splashTimer = duration;
}

void cl_Mixture::StartStirring()
{
    m_stirring = true;
    if (m_rippleEmitter && !IsLowQuality())
        m_rippleEmitter->setEnabled(true);
}

void cl_Mixture::StopStirring()
{
    m_stirring = false;
    // Done whatever the quality, so ripples stop even if the setting was lowered while stirring.
    if (m_rippleEmitter)
        m_rippleEmitter->setEnabled(false);
}

void cl_Mixture::MoveStirPoint(const Ogre::Vector3& point)
{
    if (!m_rippleEmitter)
        return;
    m_previousRipplePosition = m_rippleEmitter->getPosition();
    m_rippleEmitter->setPosition(point - SystemPosition());
    // Both positions are offsets from the system, so its own place cancels out while it stands
    // still. Update reads and clears this step.
    m_stirDelta = m_rippleEmitter->getPosition() - m_previousRipplePosition;
}

void cl_Mixture::AddSpin(float spin)
{
    // Adds to the spin still left, so an opposite sign brakes it. The vortices get the new value
    // at once, without waiting for Update.
    m_spin += spin;
    for (cl_LiquidAffector* vortex : m_vortex)
    {
        if (vortex)
            vortex->getRotationSpeed().setValue(m_spin);
    }
}
