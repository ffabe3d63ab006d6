/*
 * Particles are emitted from the triangles of a mesh entity, and their positions and directions
 * are compared with the triangles the emitter itself reports. The fixture sets up a template
 * emitter; a test changes it, then Emit creates a system from the template and runs it for one
 * step. The system works with its own copy, so settings must be made before Emit, and triangles
 * must be read from the system's emitter, not from m_emitter. Further tests cover moving entities,
 * missing or broken meshes and names of the form object.submesh.
 */
#include "graphics/effects/cl_EntityEmitter.h"

#include "common/cl_CommandDistributor.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/effects/cl_EntityEmitterFactory.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"
#include "support/HeadlessParticles.h"
#include "support/LogCapture.h"
#include "support/TestBody.h"
#include "support/TriangleMesh.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
using Ogre::Vector3;
using particles::Particle;

// Whether point lies on the segment from a to b.
bool OnSegment(const Vector3& point, const Vector3& a, const Vector3& b)
{
    // The point is projected onto the line: t is 0 at a and 1 at b. For a (0,0,0), b (0,0,10) and
    // the point (0,0,4), t is 40 / 100 = 0.4. The ends must differ, or the division is by zero.
    const Vector3 along = b - a;
    const float t = (point - a).dotProduct(along) / along.squaredLength();
    // The last condition measures how far the point is from its projection; without it, points
    // beside the segment would pass.
    return t >= -1e-4f && t <= 1.0f + 1e-4f && point.distance(a + t * along) < 1e-3f;
}

// Whether point lies inside the triangle (on its plane, within its sides).
bool Inside(const Vector3& point, const cl_EntityEmitter::Triangle& triangle)
{
    const Vector3* c = triangle.corners;
    // The normal has to be of unit length, so that the product below is a distance, and has to fit
    // the order of the corners, or the side test turns round.
    const Vector3 n = triangle.faceNormal;
    if (std::fabs((point - c[0]).dotProduct(n)) > 1e-3f)
        return false;
    for (int edge = 0; edge < 3; ++edge)
    {
        // A point inside lies on the same side of each edge as the normal says. For the edge
        // (0,0,0) to (0,0,10) with the normal up, the offset (2,0,2) gives 20 and passes, while
        // (-1,0,2) gives -10 and is outside.
        if ((c[(edge + 1) % 3] - c[edge]).crossProduct(point - c[edge]).dotProduct(n) < -1e-3f)
            return false;
    }
    return true;
}

// The floor: three triangles facing up (areas 50, 8 and 0.5) on a node 100 above the origin, as the
// entity "floor"; an "Entity" emitter of a running system in the same scene emits from it.
class EntityEmission : public testing::Test
{
protected:
    EntityEmission()
    {
        // The triangles share no corner and lie apart along x, so a point belongs to one of them
        // only. The order of the corners makes the normals point up: (0,0,10) x (10,0,0) is
        // (0,100,0).
        CreateTriangleMesh("emitter_floor.mesh",
                           {Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(10, 0, 0), Vector3(20, 0, 0),
                            Vector3(20, 0, 4), Vector3(24, 0, 0), Vector3(30, 0, 0), Vector3(30, 0, 1),
                            Vector3(31, 0, 0)},
                           {0, 1, 2, 3, 4, 5, 6, 7, 8});
        m_node = Scene().getRootSceneNode()->createChildSceneNode(Vector3(0, 100, 0));
        m_node->attachObject(Scene().createEntity("floor", "emitter_floor.mesh"));
        // Must come before createEmitter, which looks the type up among the registered factories.
        Manager().addEmitterFactory(std::make_unique<cl_EntityEmitterFactory>());
        particles::ParticleSystem* source = Manager().createSystemTemplate("dust");
        m_emitter = static_cast<cl_EntityEmitter*>(
            source->createTechnique()->addEmitter(Manager().createEmitter(cl_EntityEmitter::TYPE)));
        m_emitter->setName("dust");
        m_emitter->setVelocity(1.0f);
        // Far longer than the one or two seconds a test runs, so no particle expires before it is
        // counted.
        m_emitter->setTimeToLive(100.0f);
        m_emitter->SetEntityName("floor");
        // Above the largest number emitted in one step, 1200; a lower quota would cut the counts
        // the tests rely on.
        source->getTechnique(0)->setParticleQuota(5000);
    }

    Ogre::SceneManager& Scene() const { return m_world.SceneManager(); }
    particles::ParticleSystemManager& Manager() const { return m_world.Manager(); }

    // A system of the template as set up now, run for one step that emits count particles.
    particles::ParticleTechnique& Emit(size_t count)
    {
        // The rate is per second and the step below lasts one second, so the rate equals the
        // number of particles.
        m_emitter->setEmissionRate(static_cast<float>(count));
        // Each system gets its own name, dust0, dust1 and so on, because a test may call this
        // several times in one scene. The system stays with the manager, so the returned technique
        // remains valid after the call.
        particles::ParticleSystem* system =
            Manager().createParticleSystem("dust" + std::to_string(m_made++), "dust", &Scene());
        system->start();
        system->_update(1.0f);
        return *system->getTechnique(0);
    }
    // Reads the emitter copied into the system. The one in the template keeps the settings but is
    // not the one that emits.
    static const cl_EntityEmitter& EmitterOf(const particles::ParticleTechnique& technique)
    {
        return static_cast<const cl_EntityEmitter&>(*technique.getEmitter(0));
    }

    // Declared before the world, so messages are still captured while the world is torn down.
    LogCapture m_log;
    HeadlessParticles m_world;
    Ogre::SceneNode* m_node = nullptr;
    // Belongs to the template; changes reach only systems created afterwards.
    cl_EntityEmitter* m_emitter = nullptr;
    int m_made = 0;
};

TEST_F(EntityEmission, TheTrianglesAreTheEntitysInTheWorld)
{
    // This distribution leaves the triangles in mesh order, whereas the homogeneous and the first
    // heterogeneous one sort them by area.
    m_emitter->SetDistribution(cl_EntityEmitter::DISTRIBUTION_HETEROGENEOUS_2);
    const particles::ParticleTechnique& technique = Emit(1);
    const std::vector<cl_EntityEmitter::Triangle>& triangles = EmitterOf(technique).GetTriangles();
    ASSERT_EQ(triangles.size(), 3u);
    const cl_EntityEmitter::Triangle& first = triangles[0]; // in the mesh's order
    // The mesh corner (0,0,10) raised by the node's 100.
    EXPECT_EQ(first.corners[1], Vector3(0, 100, 10));
    // The key is the square of the area: 50 gives 2500.
    EXPECT_FLOAT_EQ(first.areaKey, 50.0f * 50.0f);
    EXPECT_TRUE(first.faceNormal.positionEquals(Vector3::UNIT_Y, 1e-5f));
    // An edge normal is the cross product of the two world positions of its ends, not of
    // directions within the triangle. Here (0,100,0) x (0,100,10) is (1000,0,0), so the result is
    // +x and depends on where the entity stands.
    EXPECT_TRUE(first.edgeNormals[0].positionEquals(
        Vector3(0, 100, 0).crossProduct(Vector3(0, 100, 10)).normalisedCopy(), 1e-5f));
}

TEST_F(EntityEmission, EdgePointsLieOnTheSidesAndFlyAlongTheirEdgeNormals)
{
    m_emitter->SetDistribution(cl_EntityEmitter::DISTRIBUTION_EDGE);
    m_emitter->setAutoDirection(true);
    const particles::ParticleTechnique& technique = Emit(300);
    ASSERT_EQ(technique.getNumParticles(), 300u);
    const std::vector<cl_EntityEmitter::Triangle>& triangles = EmitterOf(technique).GetTriangles();
    // The particles are still where they were emitted, although they have a velocity of 1, so
    // position can be compared with the mesh.
    for (size_t i = 0; i < technique.getNumParticles(); ++i)
    {
        const Particle& particle = technique.getParticle(i);
        bool found = false;
        for (const cl_EntityEmitter::Triangle& triangle : triangles)
        {
            for (int edge = 0; edge < 3; ++edge)
            {
                // Direction and position have to match the same edge; separate searches would
                // accept a point on one side flying along the normal of another. Edge 2 runs from
                // corner 2 back to corner 0.
                found = found || (particle.direction.positionEquals(triangle.edgeNormals[edge], 1e-5f) &&
                                  OnSegment(particle.position, triangle.corners[edge],
                                            triangle.corners[(edge + 1) % 3]));
            }
        }
        ASSERT_TRUE(found) << "particle " << i << " at " << particle.position;
    }
}

TEST_F(EntityEmission, SurfaceDistributionsFavourTheTrianglesTheyName)
{
    const struct
    {
        int distribution;
        // The area of the triangle that should receive the most points: the largest for the
        // homogeneous distribution, the smallest for the first heterogeneous one.
        float favouredArea;
    } cases[] = {
        {cl_EntityEmitter::DISTRIBUTION_HOMOGENEOUS, 50.0f},
        {cl_EntityEmitter::DISTRIBUTION_HETEROGENEOUS_1, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distribution);
        m_emitter->SetDistribution(c.distribution);
        const particles::ParticleTechnique& technique = Emit(600);
        const std::vector<cl_EntityEmitter::Triangle>& triangles = EmitterOf(technique).GetTriangles();
        std::map<float, int> hits;
        for (size_t i = 0; i < technique.getNumParticles(); ++i)
        {
            for (const cl_EntityEmitter::Triangle& triangle : triangles)
            {
                if (Inside(technique.getParticle(i).position, triangle))
                {
                    // The root turns the key back into the area, 2500 into 50, which identifies
                    // the triangle whatever order the sorting gave.
                    ++hits[std::sqrt(triangle.areaKey)];
                    break;
                }
            }
        }
        int most = 0;
        float favoured = 0.0f;
        int total = 0;
        for (const auto& hit : hits)
        {
            total += hit.second;
            if (hit.second > most)
            {
                most = hit.second;
                favoured = hit.first;
            }
        }
        // A point on no triangle is not counted, so a total below 600 reveals it.
        EXPECT_EQ(total, 600) << "every point lies on a triangle";
        EXPECT_NEAR(favoured, c.favouredArea, 1e-3f);
    }
}

// A square of two triangles that share its diagonal: drawing a triangle evenly reaches both alike.
TEST_F(EntityEmission, EvenDistributionsReachEveryTriangleAlike)
{
    // Both triangles have the same area and face up; the shared diagonal runs from (0,0,10) to
    // (10,0,0).
    CreateTriangleMesh("emitter_quad.mesh",
                       {Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(10, 0, 0), Vector3(10, 0, 10)},
                       {0, 1, 2, 2, 1, 3});
    m_node->attachObject(Scene().createEntity("quad", "emitter_quad.mesh"));
    m_emitter->SetEntityName("quad");
    const int distributions[] = {cl_EntityEmitter::DISTRIBUTION_HETEROGENEOUS_2,
                                 cl_EntityEmitter::DISTRIBUTION_VERTEX, cl_EntityEmitter::DISTRIBUTION_EDGE};
    for (const int distribution : distributions)
    {
        SCOPED_TRACE(distribution);
        m_emitter->SetDistribution(distribution);
        const particles::ParticleTechnique& technique = Emit(1200);
        const std::vector<cl_EntityEmitter::Triangle>& triangles = EmitterOf(technique).GetTriangles();
        ASSERT_EQ(triangles.size(), 2u);
        // Points on the shared diagonal belong to either triangle; only the others tell them apart.
        int onlyFirst = 0;
        int onlySecond = 0;
        for (size_t i = 0; i < technique.getNumParticles(); ++i)
        {
            const bool first = Inside(technique.getParticle(i).position, triangles[0]);
            const bool second = Inside(technique.getParticle(i).position, triangles[1]);
            onlyFirst += first && !second ? 1 : 0;
            onlySecond += second && !first ? 1 : 0;
        }
        // If corners are drawn evenly, the vertex distribution is the tightest case: only one
        // corner in three is off the diagonal, so each triangle has about 1200 / 6 = 200 points of
        // its own. With edges it is about 400. The bound of 150 leaves room for chance below the
        // 200.
        EXPECT_GT(onlyFirst, 150);
        // Relative, as the counts differ by distribution: 200 for the first allows 140 to 260 for
        // the second.
        EXPECT_NEAR(onlySecond, onlyFirst, 0.3 * onlyFirst);
    }
}

TEST_F(EntityEmission, CornerPointsFlyAlongTheirTrianglesNormal)
{
    m_emitter->SetDistribution(cl_EntityEmitter::DISTRIBUTION_VERTEX);
    m_emitter->setAutoDirection(true);
    const particles::ParticleTechnique& technique = Emit(100);
    const std::vector<cl_EntityEmitter::Triangle>& triangles = EmitterOf(technique).GetTriangles();
    for (size_t i = 0; i < technique.getNumParticles(); ++i)
    {
        const Particle& particle = technique.getParticle(i);
        bool corner = false;
        for (const cl_EntityEmitter::Triangle& triangle : triangles)
        {
            // Compared exactly, because a corner is taken over as it is and not interpolated.
            for (const Vector3& c : triangle.corners)
                corner = corner || particle.position == c;
        }
        EXPECT_TRUE(corner) << particle.position;
        // Corner points use the face normal, which is up for the whole floor, and not an edge
        // normal.
        EXPECT_TRUE(particle.direction.positionEquals(Vector3::UNIT_Y, 1e-5f)) << particle.direction;
    }
}

TEST_F(EntityEmission, WithoutAutomaticDirectionParticlesFlyTheEmittersWay)
{
    // Automatic direction is left off, and +x differs from the floor's face normal, so the two
    // sources of direction cannot be confused.
    m_emitter->setDirection(Vector3::UNIT_X);
    const particles::ParticleTechnique& technique = Emit(10);
    for (size_t i = 0; i < technique.getNumParticles(); ++i)
        EXPECT_EQ(technique.getParticle(i).direction, Vector3::UNIT_X);
}

TEST_F(EntityEmission, TheMeshIsReadAgainEveryFrameSoParticlesFollowTheEntity)
{
    m_emitter->SetDistribution(cl_EntityEmitter::DISTRIBUTION_VERTEX);
    m_emitter->setEmissionRate(1.0f);
    // Without velocity the first particle stays at the height where it was emitted while the
    // second step runs.
    m_emitter->setVelocity(0.0f);
    // Made by hand instead of with Emit, because the node has to move between two steps of the
    // same system.
    particles::ParticleSystem* system = Manager().createParticleSystem("follow", "dust", &Scene());
    system->start();
    system->_update(1.0f);
    m_node->setPosition(0, -50, 0);
    system->_update(1.0f);
    const particles::ParticleTechnique& technique = *system->getTechnique(0);
    // One particle a second over two steps of one second; index 0 is the older.
    ASSERT_EQ(technique.getNumParticles(), 2u);
    // The older particle keeps the old height, so moving the entity affects new points only and
    // does not carry along those already emitted.
    EXPECT_EQ(technique.getParticle(0).position.y, 100.0f);
    EXPECT_EQ(technique.getParticle(1).position.y, -50.0f);
}

TEST_F(EntityEmission, NoEntityOrNoTriangleEmitsNothing)
{
    m_emitter->SetEntityName("nowhere");
    particles::ParticleTechnique& missing = Emit(10);
    // A second step gives the warning a chance to be repeated, which the count below rules out.
    missing.getParentSystem()->_update(1.0f);
    EXPECT_EQ(missing.getNumParticles(), 0u);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 1u) << "logged once, not every frame";
    EXPECT_TRUE(m_log.Contains(
        "The particle emitter 'dust' finds no entity 'nowhere' to emit from; it emits nothing."));

    // The only triangle uses index 7 of a mesh with three corners. It is dropped, and with no
    // triangle left nothing is emitted.
    CreateTriangleMesh("emitter_broken.mesh", {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)},
                       {0, 1, 7});
    m_node->attachObject(Scene().createEntity("broken", "emitter_broken.mesh"));
    m_emitter->SetEntityName("broken");
    EXPECT_EQ(Emit(10).getNumParticles(), 0u);
}

// Corners that are no finite number (a broken mesh file, a node scaled by NaN) give no area to order by
// and no point to emit from: such triangles are left out, so sorting sees only numbers.
TEST_F(EntityEmission, TrianglesWithCornersThatAreNoFiniteNumberAreLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Vector3> corners;
    std::vector<uint32_t> indices;
    // Finite triangles of areas 1 to 20 between broken ones, so that any sort has both to compare.
    for (int i = 1; i <= 20; ++i)
    {
        const float x = 10.0f * static_cast<float>(i);
        // The remainder picks the kind of bad number: i = 1 gives inf, 2 gives -inf and 3 gives
        // NaN.
        const float broken = i % 3 == 0 ? nan : i % 3 == 1 ? inf : -inf;
        // The first three corners form a right triangle with sides 2i and 1, so its area is i; for
        // i = 5 that is 10 * 1 / 2 = 5. The other three form the broken triangle. As no two areas
        // are equal, the order can be checked strictly below.
        for (const Vector3& corner :
             {Vector3(x, 0, 0), Vector3(x, 0, static_cast<float>(2 * i)), Vector3(x + 1, 0, 0),
              Vector3(broken, 0, 0), Vector3(x, 0, 1), Vector3(x + 1, 0, 0)})
        {
            // The index is taken before the corner is added, when the size is exactly the place
            // the corner will get.
            indices.push_back(static_cast<uint32_t>(corners.size()));
            corners.push_back(corner);
        }
    }
    CreateTriangleMesh("emitter_broken_corners.mesh", corners, indices);
    m_node->attachObject(Scene().createEntity("broken_corners", "emitter_broken_corners.mesh"));
    m_emitter->SetEntityName("broken_corners");
    const int distributions[] = {cl_EntityEmitter::DISTRIBUTION_HOMOGENEOUS,
                                 cl_EntityEmitter::DISTRIBUTION_HETEROGENEOUS_1,
                                 cl_EntityEmitter::DISTRIBUTION_VERTEX, cl_EntityEmitter::DISTRIBUTION_EDGE};
    for (const int distribution : distributions)
    {
        SCOPED_TRACE(distribution);
        m_emitter->SetDistribution(distribution);
        particles::ParticleTechnique& technique = Emit(200);
        // The mesh is read again in this second step, so a warning given on each read would show
        // up as more than four.
        technique.getParentSystem()->_update(1.0f);
        const std::vector<cl_EntityEmitter::Triangle>& triangles = EmitterOf(technique).GetTriangles();
        // Of the 40 triangles the 20 finite ones remain.
        ASSERT_EQ(triangles.size(), 20u);
        for (size_t i = 0; i + 1 < triangles.size(); ++i)
        {
            // Homogeneous sorts from the largest area to the smallest and the first heterogeneous
            // one the other way; the vertex and edge distributions are not checked for order.
            if (distribution == cl_EntityEmitter::DISTRIBUTION_HOMOGENEOUS)
                EXPECT_GT(triangles[i].areaKey, triangles[i + 1].areaKey) << i;
            else if (distribution == cl_EntityEmitter::DISTRIBUTION_HETEROGENEOUS_1)
                EXPECT_LT(triangles[i].areaKey, triangles[i + 1].areaKey) << i;
        }
        for (size_t i = 0; i < technique.getNumParticles(); ++i)
            ASSERT_TRUE(std::isfinite(technique.getParticle(i).position.squaredLength()))
                << "particle " << i << " at " << technique.getParticle(i).position;
    }
    // Four distributions make four systems, each updated twice.
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 4u) << "once a system, not every frame";
    EXPECT_TRUE(m_log.Contains("The particle emitter 'dust' leaves out 20 triangles of 'broken_corners'"));
}

TEST_F(EntityEmission, ASceneObjectsSubMeshIsFoundByObjectAndSubMeshName)
{
    // The distributor has to outlive the manager that is given it. Both are local and so go before
    // the fixture's scene, in which the hero's body stands.
    cl_CommandDistributor distributor;
    cl_CharacterManager characters(distributor);
    cl_Character* hero = characters.AddCharacter(MakeTestBody(Scene(), "hero"));
    m_emitter->SetEntityName("hero.leaf");
    const particles::ParticleTechnique& technique = Emit(3);
    EXPECT_EQ(technique.getNumParticles(), 3u);
    // The leaf alone supplies the triangles, one in this test body, not the whole of the object.
    EXPECT_EQ(EmitterOf(technique).GetTriangles().size(), 1u);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 0u);
    EXPECT_NE(hero->GetPuppet()->GetSubMesh("leaf").entity, nullptr);
}

TEST_F(EntityEmission, ASystemEmitsAsItsTemplateSays)
{
    m_emitter->SetDistribution(cl_EntityEmitter::DISTRIBUTION_EDGE);
    m_emitter->SetScale(Vector3(1, 2, 3));
    // The values were set on the template; what is read here is the emitter of a system created
    // from it afterwards, so this covers the copying.
    const cl_EntityEmitter& copy = EmitterOf(Emit(1));
    EXPECT_EQ(copy.GetEntityName(), "floor");
    EXPECT_EQ(copy.GetDistribution(), cl_EntityEmitter::DISTRIBUTION_EDGE);
    EXPECT_EQ(copy.GetScale(), Vector3(1, 2, 3));
    EXPECT_EQ(copy.getEmitterType(), "Entity");
}
} // namespace
