/*
 * Picks start positions and directions for particles on the triangles of an entity's mesh. Each
 * frame only marks the triangle list as out of date; the mesh is read when particles are requested
 * or placed, so a frame that emits nothing costs no mesh read. RebuildTriangles finds the entity,
 * takes its vertices in world space and sorts the triangles where the distribution goes by size.
 * The position step then draws a triangle and a point on it, and tells the direction step through
 * m_directionSet whether a direction is already set.
 */
#include "graphics/effects/cl_EntityEmitter.h"

#include "common/LogCall.h"
#include "common/MathHelpers.h"
#include "common/MeshHelpers.h"
#include "common/StringHelpers.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_SceneObject.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleTechnique.h"

#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreNode.h>
#include <OgreSceneManager.h>

#include <algorithm>
#include <cmath>

const char* const cl_EntityEmitter::TYPE = "Entity";

// Both report flags are cleared so that a problem with the new name is logged even if the old name
// had the same one.
void cl_EntityEmitter::SetEntityName(const std::string& name)
{
    m_entityName = name;
    m_rebuild = true;
    m_reportedMissing = false;
    m_reportedNonFinite = false;
}

// An emitter of another type gets only the library's attributes.
void cl_EntityEmitter::copyAttributesTo(particles::ParticleEmitter& emitter) const
{
    particles::ParticleEmitter::copyAttributesTo(emitter);
    if (auto* entityEmitter = dynamic_cast<cl_EntityEmitter*>(&emitter))
    {
        entityEmitter->SetEntityName(m_entityName);
        entityEmitter->m_scale = m_scale;
        // Also the distribution: a system made from a template emits as the template says.
        entityEmitter->m_distribution = m_distribution;
    }
}

void cl_EntityEmitter::_prepare(particles::ParticleTechnique& technique)
{
    particles::ParticleEmitter::_prepare(technique);
    m_rebuild = true;
}

void cl_EntityEmitter::_preProcessParticles(particles::ParticleTechnique&, float)
{
    m_rebuild = true;
}

Ogre::Entity* cl_EntityEmitter::FindEntity()
{
    const particles::ParticleTechnique* technique = getParentTechnique();
    const particles::ParticleSystem* system = technique ? technique->getParentSystem() : nullptr;
    Ogre::SceneManager* sceneManager = system ? system->getSceneManager() : nullptr;
    Ogre::Entity* entity = nullptr;
    // OGRE's getEntity throws for an unknown name, hence the question first. An empty name goes
    // straight to the scene object lookup, where it has a meaning of its own.
    if (sceneManager && !m_entityName.empty() && sceneManager->hasEntity(m_entityName))
    {
        entity = sceneManager->getEntity(m_entityName);
    }
    else
    {
        std::string subMesh;
        const std::string objectName = SplitAtFirst(m_entityName, ".", subMesh);
        const cl_SceneObject* object = cl_SceneObject::ResolveByName(objectName);
        const cl_ControlledPuppet* puppet = object ? object->GetPuppet() : nullptr;
        entity = puppet ? puppet->GetSubMesh(subMesh).entity : nullptr;
    }
    if (!entity && !m_reportedMissing)
        LOG_WARNING("The particle emitter '%s' finds no entity '%s' to emit from; it emits nothing.",
                    getName().c_str(), m_entityName.c_str());
    // The flag follows the result: a missing entity is logged once, and one that is found and lost
    // again is logged anew.
    m_reportedMissing = !entity;
    return entity;
}

void cl_EntityEmitter::RebuildTriangles()
{
    // Cleared before the search, so that a missing entity is not looked for again for every
    // particle until the next mark.
    m_rebuild = false;
    m_triangles.clear();
    Ogre::Entity* entity = FindEntity();
    if (!entity)
        return;
    // An entity that hangs on no node is read as if it stood unturned and unscaled at the origin.
    const Ogre::Node* node = entity->getParentNode();
    GetMeshInformation(entity, m_vertices, m_indices,
                       node ? node->_getDerivedPosition() : Ogre::Vector3::ZERO,
                       node ? node->_getDerivedOrientation() : Ogre::Quaternion::IDENTITY,
                       node ? node->_getDerivedScale() : Ogre::Vector3::UNIT_SCALE);
    size_t leftOut = 0;
    // Three indices make a triangle and an incomplete rest is ignored: 7 indices give two
    // triangles.
    for (size_t first = 0; first + 2 < m_indices.size(); first += 3)
    {
        // A triangle that points past the vertices is skipped without being counted in leftOut,
        // which is for corners that are no finite numbers.
        if (m_indices[first] >= m_vertices.size() || m_indices[first + 1] >= m_vertices.size() ||
            m_indices[first + 2] >= m_vertices.size())
            continue;
        Triangle triangle;
        for (int corner = 0; corner < 3; ++corner)
            triangle.corners[corner] = m_vertices[m_indices[first + corner]];
        const Ogre::Vector3* c = triangle.corners;
        const float a = c[0].distance(c[1]);
        const float b = c[1].distance(c[2]);
        const float d = c[2].distance(c[0]);
        const float s = 0.5f * (a + b + d);
        // Heron's formula without its square root, which would not change the order. Sides 3, 4
        // and 5 give s = 6 and 6 * 3 * 2 * 1 = 36, the square of the area 6. For a very thin
        // triangle rounding can make the product slightly negative, which still sorts, whereas its
        // root would be no number.
        triangle.areaKey = s * (s - a) * (s - b) * (s - d);
        // A corner that is no finite number (or one so far out that the sides overflow) gives no area: the
        // triangle has nothing to emit from, and its key would leave the sort without an order.
        if (std::isnan(triangle.areaKey))
        {
            ++leftOut;
            continue;
        }
        triangle.faceNormal = (c[1] - c[0]).crossProduct(c[2] - c[0]).normalisedCopy();
        for (int edge = 0; edge < 3; ++edge)
            triangle.edgeNormals[edge] = c[edge].crossProduct(c[(edge + 1) % 3]).normalisedCopy();
        m_triangles.push_back(triangle);
    }
    if (leftOut > 0 && !m_reportedNonFinite)
        LOG_WARNING("The particle emitter '%s' leaves out %zu triangles of '%s' whose corners are no finite "
                    "numbers.",
                    getName().c_str(), leftOut, m_entityName.c_str());
    m_reportedNonFinite = leftOut > 0;
    // Either sort puts the triangles to be favoured at the front, where ChooseTriangle's draw by
    // size has to fall most often. The other distributions keep the mesh's order, since they draw
    // evenly.
    if (m_distribution == DISTRIBUTION_HOMOGENEOUS)
        std::sort(m_triangles.begin(), m_triangles.end(),
                  [](const Triangle& x, const Triangle& y) { return x.areaKey > y.areaKey; });
    else if (m_distribution == DISTRIBUTION_HETEROGENEOUS_1)
        std::sort(m_triangles.begin(), m_triangles.end(),
                  [](const Triangle& x, const Triangle& y) { return x.areaKey < y.areaKey; });
}

size_t cl_EntityEmitter::_calculateRequestedParticles(float dt)
{
    const size_t requested = particles::ParticleEmitter::_calculateRequestedParticles(dt);
    // Returning here leaves m_rebuild set, so the mesh is read by the next call that really wants
    // particles.
    if (requested == 0)
        return 0;
    if (m_rebuild)
        RebuildTriangles();
    return m_triangles.empty() ? 0 : requested;
}

// Needs at least one triangle, as size() - 1 would wrap round on an empty list; the caller checks
// this first.
size_t cl_EntityEmitter::ChooseTriangle() const
{
    const size_t last = m_triangles.size() - 1;
    const bool bySize =
        m_distribution == DISTRIBUTION_HOMOGENEOUS || m_distribution == DISTRIBUTION_HETEROGENEOUS_1;
    // Evenly, every triangle owns a whole unit of the range; the range's very top falls to the last one.
    const float drawn = bySize ? RandomGaussian(static_cast<float>(last), 4.0f)
                               : Ogre::Math::RangeRandom(0.0f, static_cast<float>(m_triangles.size()));
    // The cast drops the fraction: with 5 triangles an even draw of 3.7 gives index 3, and a draw
    // of exactly 5.0 is held at 4.
    return std::min(static_cast<size_t>(drawn), last);
}

void cl_EntityEmitter::_initParticlePosition(particles::Particle& particle)
{
    if (m_rebuild)
        RebuildTriangles();
    // Reset for each particle, so that a direction given to the one before does not suppress the
    // library's step for this one.
    m_directionSet = false;
    if (m_triangles.empty())
    {
        // With no triangle the particle starts at the emitter's own position, and the library's
        // step gives its direction.
        particle.position = particle.originalPosition = getDerivedPosition();
        return;
    }
    const Triangle& triangle = m_triangles[ChooseTriangle()];
    const Ogre::Vector3* c = triangle.corners;
    Ogre::Vector3 point;
    Ogre::Vector3 direction;
    if (m_distribution == DISTRIBUTION_VERTEX)
    {
        // Each corner owns one unit of the range: 1.4 picks the second corner.
        const float k = Ogre::Math::RangeRandom(0.0f, 3.0f);
        point = k < 1.0f ? c[0] : k < 2.0f ? c[1] : c[2];
        // Vertices carry no normals of their own here: the triangle's stands for them.
        direction = triangle.faceNormal;
    }
    else if (m_distribution == DISTRIBUTION_EDGE)
    {
        const float t = Ogre::Math::RangeRandom(0.0f, 1.0f);
        const float k = Ogre::Math::RangeRandom(0.0f, 3.0f);
        const int edge = k < 1.0f ? 0 : k < 2.0f ? 1 : 2;
        // t = 0 gives the edge's end and t = 1 its start. The remainder closes the triangle: edge
        // 2 runs from the third corner back to the first.
        point = c[(edge + 1) % 3] + t * (c[edge] - c[(edge + 1) % 3]);
        direction = triangle.edgeNormals[edge];
    }
    else
    {
        float u = Ogre::Math::RangeRandom(0.0f, 1.0f);
        float v = Ogre::Math::RangeRandom(0.0f, 1.0f);
        // Two free draws cover a parallelogram; the half beyond the triangle is folded back, which
        // keeps the points evenly spread. For example u = 0.8 and v = 0.7 become 0.2 and 0.3,
        // leaving 0.5 as the weight of the first corner.
        if (u + v > 1.0f)
        {
            u = 1.0f - u;
            v = 1.0f - v;
        }
        point = (1.0f - u - v) * c[0] + u * c[1] + v * c[2];
        direction = triangle.faceNormal;
    }
    particle.position = particle.originalPosition = point;
    // Without automatic direction m_directionSet stays false, and the library's direction step
    // does the work.
    if (!isAutoDirection())
        return;
    const float angle = particles::DynamicAttributeHelper::calculate(&getAngle(), getSystemTime(), 0.0f);
    if (angle != 0.0f)
        direction = direction.randomDeviant(Ogre::Degree(angle), getUpVector());
    particle.direction = particle.originalDirection = direction;
    m_directionSet = true;
}

// Relies on the position step having run just before for the same particle.
void cl_EntityEmitter::_initParticleDirection(particles::Particle& particle)
{
    if (!m_directionSet)
        particles::ParticleEmitter::_initParticleDirection(particle);
}
