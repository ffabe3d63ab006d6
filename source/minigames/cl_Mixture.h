#pragma once

#include <OgreColourValue.h>
#include <OgreVector.h>

namespace Ogre
{
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace particles
{
class CircleEmitter;
class DynamicAttributeRandom;
class ParticleEmitter;
class ParticleSystem;
class ParticleTechnique;
} // namespace particles

class cl_LiquidAffector;

// The liquid in the alchemy cauldron: one particle system built on the template "alchemy" whose colour,
// swirl, bubbles, splashes and stirring ripples the minigame drives. It owns nothing: the particle
// library holds the system, which the owner destroys (GetParticleSystem) before it frees the mixture.
// The "FilledCircle" and "Liquid" kinds must be known to the particle library (the program registers
// them once).
class cl_Mixture
{
public:
    cl_Mixture() = default;
    virtual ~cl_Mixture() = default;
    cl_Mixture(const cl_Mixture&) = delete;
    cl_Mixture& operator=(const cl_Mixture&) = delete;

    // Makes the system "suppe" in sceneManager, hangs it on node and starts it. Without the template or
    // its emitter "point" the liquid layer is left out (logged); without the program's kinds nothing is
    // built (logged) and every other call does nothing to particles.
    void Build(Ogre::SceneManager* sceneManager, Ogre::SceneNode* node);
    // One frame: colour, spin, stir radius and angle, splash time, ripples.
    virtual void Update(float dt);

    void SetBubbleRate(int rate);
    // Splash and steam at point (world) for duration seconds; only the timer at quality "low".
    void Splash(const Ogre::Vector3& point, float duration);
    // Ripples follow the stir point from now on (none at quality "low").
    void StartStirring();
    void StopStirring();
    // Where the stirring touches the liquid (world).
    void MoveStirPoint(const Ogre::Vector3& point);
    // Counter-clockwise stirring adds, clockwise subtracts.
    void AddSpin(float spin);

    particles::ParticleSystem* GetParticleSystem() const { return m_system; }
    const Ogre::ColourValue& GetTargetColour() const { return m_targetColour; }
    void SetTargetColour(const Ogre::ColourValue& colour) { m_targetColour = colour; }
    const Ogre::ColourValue& GetCurrentColour() const { return m_currentColour; }
    // Radians the liquid turned (grows with positive spin).
    float GetStirAngle() const { return m_stirAngle; }
    void SetStirAngle(float angle) { m_stirAngle = angle; }
    float GetTextureRotation() const { return m_textureRotation; }
    float GetStirRadius() const { return m_stirRadius; }
    // Twice the pointer's distance from the cauldron's centre in screen units.
    void SetStirRadiusTarget(float radius) { m_stirRadiusTarget = radius; }
    float GetSpin() const { return m_spin; }
    float GetSplashTimer() const { return m_splashTimer; }

private:
    // Technique 0 of the template, extended; false (logged) when the template has no emitter "point".
    bool BuildLiquid(particles::ParticleTechnique& technique);
    // Techniques 1 to 4.
    void BuildBubbles();
    void BuildSplashRing();
    void BuildRipples();
    void BuildSteam();
    particles::ParticleTechnique& AddTechnique(const char* material, float width, float height, float depth);
    // A "FilledCircle" emitter of the technique, its particles white and living life seconds.
    particles::CircleEmitter& AddFilledCircle(particles::ParticleTechnique& technique, float life);
    cl_LiquidAffector& AddVortex(particles::ParticleTechnique& technique);
    void SetSplashing(bool splashing);
    // The system's origin in the world.
    Ogre::Vector3 SystemPosition() const;

    Ogre::ColourValue m_targetColour = Ogre::ColourValue::White;
    Ogre::ColourValue m_currentColour = Ogre::ColourValue::White;
    float m_stirAngle = 0.0f;
    float m_textureRotation = 0.0f;
    float m_stirRadius = 0.0f;
    float m_stirRadiusTarget = 0.0f;
    particles::ParticleSystem* m_system = nullptr;
    // The "vortex" affectors of the liquid (null without it) and the bubbles.
    cl_LiquidAffector* m_vortex[2] = {nullptr, nullptr};
    float m_spin = 0.0f;
    float m_splashTimer = 0.0f;
    bool m_stirring = false;
    // Null until built; the liquid emitter also without the liquid layer.
    particles::ParticleEmitter* m_liquidEmitter = nullptr;
    particles::ParticleEmitter* m_bubbleEmitter = nullptr;
    particles::ParticleEmitter* m_smokeEmitter = nullptr;
    particles::ParticleEmitter* m_ringEmitter = nullptr;
    particles::CircleEmitter* m_rippleEmitter = nullptr;
    particles::DynamicAttributeRandom* m_rippleRate = nullptr;
    Ogre::Vector3 m_previousRipplePosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_stirDelta = Ogre::Vector3::ZERO;
    float m_stirSpeed = 0.0f;
};
