/*
 * These tests feed small puppet XML fragments to a real cl_Puppet in a headless OGRE and compare
 * the outcome with the state of OGRE's own objects and with the captured log. They cover
 * submeshes, slave objects, merged skeleton clips, copied vertex animations, weights and poses,
 * and what is left out or defaulted when the XML is faulty. Meshes and skeletons are shared
 * between the puppets of one test, so several cases check who changes a shared resource and who
 * takes the change back. Log texts are part of the contract: rewording a message in the reader
 * breaks the tests here.
 */
#include "graphics/puppets/PuppetModelReader.h"

#include "common/XmlParse.h"
#include "graphics/puppets/PuppetPose.h"
#include "graphics/puppets/cl_Puppet.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"
#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"
#include "support/PuppetXml.h"
#include "support/TemporaryFolder.h"
#include "support/TestFigure.h"
#include "support/TestMeshes.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreEntity.h>
#include <OgreKeyFrame.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgrePose.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonInstance.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Ogre::Quaternion;
using Ogre::Vector3;

// Members are built in declaration order and destroyed in reverse, so OGRE is up before the log
// capture starts and goes down after it ends. The puppets are locals of the test bodies and are
// therefore gone before m_ogre is.
class ModelReader : public testing::Test
{
protected:
    // The body runs after both members are constructed, so the figure's meshes and skeletons are
    // created in a running OGRE and exist before any test reads its XML.
    ModelReader() { MakeTestFigure(); }

    // Wraps the content in a puppet element and reads it into a fresh puppet. The name is set
    // first because the expected log lines quote it as 'reader'. The read itself must succeed even
    // where the content holds faulty children: these are logged and skipped without failing the
    // puppet. The caller owns the puppet and must drop it before the fixture ends.
    std::unique_ptr<cl_Puppet> Read(const std::string& content)
    {
        auto puppet = std::make_unique<cl_Puppet>(m_ogre.SceneManager());
        puppet->SetName("reader");
        EXPECT_TRUE(ReadPuppetXml(*puppet, "<puppet>" + content + "</puppet>"));
        return puppet;
    }
    // Looks in the default group alone and gives a null pointer if the mesh is not there, so a
    // mesh loaded from a group of its own has to be reached through its entity instead.
    Ogre::MeshPtr Mesh(const char* name) const
    {
        return Ogre::MeshManager::getSingleton().getByName(name, Ogre::RGN_DEFAULT);
    }

    HeadlessOgre m_ogre;
    LogCapture m_log;
};

// Without a name attribute, the running number serves three names at once: the key 'subMesh1', the
// entity '..._entity1' and the node '..._mesh1' belong together. The first submesh becomes the
// main entity, and its skeleton instance drives the other two.
TEST_F(ModelReader, NamelessSubmeshesAreNumberedAndShareTheFirstOnesSkeleton)
{
    const std::unique_ptr<cl_Puppet> puppet =
        Read(R"(<submeshes><submesh meshfile="figure_body.mesh"/><submesh meshfile="figure_head.mesh"/>
                <submesh meshfile="figure_hat.mesh"/></submeshes>)");
    // Entity and node names start with the name of the puppet's scene node, as OGRE demands unique
    // names within one scene manager and several puppets may share it.
    const std::string node = puppet->GetSceneNode()->getName();
    ASSERT_EQ(puppet->GetSubMeshNames(), (std::vector<std::string>{"subMesh0", "subMesh1", "subMesh2"}));
    for (int number = 0; number < 3; ++number)
    {
        const st_SubMesh subMesh = puppet->GetSubMesh("subMesh" + std::to_string(number));
        EXPECT_EQ(subMesh.entity->getName(), node + "_entity" + std::to_string(number));
        EXPECT_EQ(subMesh.node->getName(), node + "_mesh" + std::to_string(number));
        // Comparing pointers, not contents: equal but separate skeleton instances would let the
        // parts of the figure move apart.
        EXPECT_EQ(subMesh.entity->getSkeleton(), puppet->GetSkeleton()) << "one skeleton for all";
        EXPECT_EQ(subMesh.entity->getVisibilityFlags(), 3u);
        EXPECT_TRUE(subMesh.entity->getCastShadows());
    }
    EXPECT_EQ(puppet->GetMainEntity(), puppet->GetSubMesh("subMesh0").entity);
    EXPECT_EQ(puppet->GetRootBoneHandle(), 1) << "the second root bone carries the root motion";
}

// Each case is spliced into an open submesh tag, right after name="hat", and the loop closes it
// with "/>". Plain cases just add attributes. A case that needs child elements starts with ">",
// closes the submesh itself and opens a second one, which the trailing "/>" then ends; "hat" is
// still the one checked.
TEST_F(ModelReader, ASubmeshElementSetsUpItsEntityAndNode)
{
    // The material must exist before the puppet is read, since a submesh asking for an unknown one
    // keeps its mesh's materials.
    Ogre::MaterialManager::getSingleton().create("reader_red", Ogre::RGN_DEFAULT);
    struct Case
    {
        const char* name;
        const char* submesh;
        std::function<void(const st_SubMesh&)> check;
    } cases[] = {
        {"a render queue above the overlays' is cut to 105", R"(renderqueue="200")",
         [](const st_SubMesh& s) { EXPECT_EQ(s.entity->getRenderQueueGroup(), 105); }},
        {"a negative render queue is 0", R"(renderqueue="-5")",
         [](const st_SubMesh& s) { EXPECT_EQ(s.entity->getRenderQueueGroup(), 0); }},
        {"refraction", R"(refraction="true")",
         [](const st_SubMesh& s) { EXPECT_EQ(s.entity->getVisibilityFlags(), 7u); }},
        {"flags are true only as \"true\"", R"(refraction="TRUE" visible="True")",
         [](const st_SubMesh& s)
         {
             // "TRUE" and "True" both count as false: the refraction bit stays off, so the flags
             // are 3 and not 7, and the entity is hidden.
             EXPECT_EQ(s.entity->getVisibilityFlags(), 3u);
             EXPECT_FALSE(s.entity->getVisible());
             EXPECT_NE(s.node->getParent(), nullptr) << "a hidden submesh stays attached";
         }},
        {"an asset reference", R"(assetref="items_hat")",
         [](const st_SubMesh& s) { EXPECT_EQ(s.assetRef, "items_hat"); }},
        {"a material", R"(material="reader_red")",
         [](const st_SubMesh& s) { EXPECT_EQ(s.entity->getSubEntity(0)->getMaterialName(), "reader_red"); }},
        {"the node's transform",
         R"(><subnode><position x="1" y="2" z="3"/><rotation w="0" y="1"/><scale x="2" y="2" z="abc"/>
            </subnode></submesh><submesh meshfile="prop.mesh" name="other")",
         [](const st_SubMesh& s)
         {
             EXPECT_EQ(s.node->getPosition(), Vector3(1, 2, 3));
             // Ogre's constructor takes w first, so this is w 0 and y 1, half a turn about the y
             // axis. The missing x and z are read as 0.
             EXPECT_EQ(s.node->getOrientation(), Quaternion(0, 0, 1, 0));
             EXPECT_EQ(s.node->getScale(), Vector3(2, 2, 0)) << "an unreadable component is 0";
         }},
        {"fixed bounds",
         R"(><bounds type="fixed" min="-1 -2 -3" max="4 5 x"/></submesh><submesh meshfile="prop.mesh")",
         [](const st_SubMesh& s)
         {
             // Padded by a hundredth of the size; an unreadable vector is zero.
             const Ogre::AxisAlignedBox& box = s.entity->getMesh()->getBounds();
             // "4 5 x" makes the whole maximum (0, 0, 0), unlike the scale above, where just the
             // faulty component becomes 0. The size is then (1, 2, 3) and the padding (0.01, 0.02,
             // 0.03), so y runs from -2.02 to 0.02. The box is set on the mesh, so other entities
             // showing the same mesh have it too.
             EXPECT_TRUE(box.getMinimum().positionEquals(Vector3(-1.01f, -2.02f, -3.03f), 1e-4f));
             EXPECT_TRUE(box.getMaximum().positionEquals(Vector3(0.01f, 0.02f, 0.03f), 1e-4f));
         }},
    };
    for (const Case& c : cases)
    {
        // A new puppet for each case, alive until the check is done, because st_SubMesh merely
        // points to the entity and node that the puppet frees.
        const std::unique_ptr<cl_Puppet> puppet =
            Read(std::string(R"(<submeshes><submesh meshfile="prop.mesh" name="hat" )") + c.submesh +
                 "/></submeshes>");
        c.check(puppet->GetSubMesh("hat"));
    }
}

// OGRE would paint a submesh whose material does not exist in its plain white default.
TEST_F(ModelReader, AMaterialThatDoesNotExistIsNamedAndTheSubmeshKeepsItsMeshs)
{
    // The mesh gets a material of its own that differs from OGRE's default; otherwise keeping the
    // mesh's material and falling back to the default would look the same.
    Ogre::MaterialManager::getSingleton().create("reader_red", Ogre::RGN_DEFAULT);
    Ogre::MeshPtr painted = MakeTestMesh(
        "reader_painted.mesh", {{{0, 0, 0}, {}}, {{1, 0, 0}, {}}, {{0, 1, 0}, {}}}, {{{}, {0, 1, 2}}});
    painted->getSubMesh(0)->setMaterialName("reader_red");
    const std::unique_ptr<cl_Puppet> puppet =
        Read(R"(<submeshes><submesh meshfile="reader_painted.mesh" name="hat" material="reader_gone"/>
            </submeshes>)");
    EXPECT_EQ(puppet->GetSubMesh("hat").entity->getSubEntity(0)->getMaterialName(), "reader_red");
    EXPECT_TRUE(
        m_log.Contains("The material 'reader_gone' of the submesh 'hat' (mesh file "
                       "'reader_painted.mesh') does not exist; the submesh keeps its mesh's materials.",
                       cl_Logger::LEVEL_WARNING));
}

// OGRE normalises a node's orientation: one of no length would become NaNs that hide the submesh.
TEST_F(ModelReader, ASubmeshRotationOfNoLengthKeepsTheIdentityWithAWarning)
{
    // All three cases end in a quaternion whose length cannot be used. In the second, x falls back
    // to 0 beside the given w of 0. In the third, 1e30 squared is 1e60, far above the largest
    // float of about 3.4e38, so the squared length overflows to infinity.
    const struct
    {
        const char* name;
        const char* rotation;
    } cases[] = {
        {"all zero", R"(w="0" x="0" y="0" z="0")"},
        {"an unreadable number counts as its default", R"(w="0" x="nan")"},
        {"too long to measure", R"(w="1e30" x="1e30" y="1e30" z="1e30")"},
    };
    for (const auto& c : cases)
    {
        // Cleared in each round, or the warning of the first case would satisfy the later ones as
        // well.
        m_log.Clear();
        const std::unique_ptr<cl_Puppet> puppet =
            Read(std::string(R"(<submeshes><submesh meshfile="prop.mesh" name="hat"><subnode><rotation )") +
                 c.rotation + R"(/></subnode></submesh></submeshes>)");
        const st_SubMesh hat = puppet->GetSubMesh("hat");
        EXPECT_EQ(hat.node->getOrientation(), Quaternion::IDENTITY) << c.name;
        EXPECT_TRUE(m_log.Contains("The rotation of the submesh 'hat' (mesh file 'prop.mesh') has no length "
                                   "and is ignored.",
                                   cl_Logger::LEVEL_WARNING))
            << c.name;
    }
}

// Separates two kinds of fault. A submesh without a mesh file, with a missing file or with a
// foreign skeleton is left out, while one whose bounds are unusable stays and just loses the
// bounds. The body stands before 'stranger' because the puppet needs a skeleton before another can
// differ from it; prop.mesh has none and so fits any puppet.
TEST_F(ModelReader, WhatASubmeshCannotBeIsLoggedAndTheRestIsRead)
{
    const std::unique_ptr<cl_Puppet> puppet = Read(
        R"(<submeshes><submesh name="nothing"/><submesh meshfile="missing.mesh" name="missing"/>
             <mesh meshfile="prop.mesh" name="not a submesh"/>
             <submesh meshfile="figure_body.mesh" name="body"/>
             <submesh meshfile="single.mesh" name="stranger"/>
             <submesh meshfile="prop.mesh" name="dynamic"><bounds type="dynamic"/></submesh>
             <submesh meshfile="prop.mesh" name="untyped"><bounds min="1 1 1" max="2 2 2"/></submesh>
             <submesh meshfile="prop.mesh" name="inside out"><bounds type="fixed" min="1 1 1" max="2 0 2"/></submesh>
             <submesh meshfile="prop.mesh" name="half"><bounds type="fixed" min="1 1 1"/></submesh>
           </submeshes>)");
    // The names come back sorted and not in document order: 'untyped' is read before 'inside out'
    // and 'half' but is listed last.
    EXPECT_EQ(puppet->GetSubMeshNames(),
              (std::vector<std::string>{"body", "dynamic", "half", "inside out", "untyped"}));
    // The wish for dynamic bounds is recorded in the submesh although a warning says that they are
    // not supported.
    EXPECT_TRUE(puppet->GetSubMesh("dynamic").dynamicBounds);
    // The 'inside out' box fails on one axis alone: its y runs from 1 down to 0. The last line is
    // no fault but an info message, which carries its topic in the same number as its level.
    const struct
    {
        const char* text;
        int level;
    } lines[] = {
        {"Submesh definition lacks required attribute 'meshfile'!", cl_Logger::LEVEL_WARNING},
        {"The mesh file 'missing.mesh' was not found.", cl_Logger::LEVEL_ERROR},
        {"Couldn't create entity!", cl_Logger::LEVEL_ERROR},
        {"The mesh 'single.mesh' of the submesh 'stranger' has another skeleton than the puppet 'reader'.",
         cl_Logger::LEVEL_ERROR},
        {"DynamicBounds are not supported...", cl_Logger::LEVEL_WARNING},
        {"Could not set Submesh bounds because of missing or unknown type information!",
         cl_Logger::LEVEL_WARNING},
        {"The bounds of the mesh 'prop.mesh' are no box and are ignored.", cl_Logger::LEVEL_WARNING},
        {"The bounds of the mesh 'prop.mesh' lack 'min' or 'max' and are ignored.", cl_Logger::LEVEL_WARNING},
        {"Loading character submeshes ...", cl_Logger::LEVEL_INFO | cl_Logger::TOPIC_CHARACTER},
    };
    for (const auto& line : lines)
        EXPECT_TRUE(m_log.Contains(line.text, line.level)) << line.text;
    // A child element of another name is passed over without a word, so its name must not turn up
    // in the log.
    EXPECT_FALSE(m_log.Contains("not a submesh"));
}

// Adding a mesh under a name in use replaces the old submesh. The old entity and node must leave
// the scene manager, and the numbers in the generated names must not collide with those still in
// use.
TEST_F(ModelReader, AReplacedSubmeshFreesItsEntityAndATakenNumberIsSkipped)
{
    cl_Puppet puppet(m_ogre.SceneManager());
    const std::string node = puppet.GetSceneNode()->getName();
    ASSERT_TRUE(puppet.AddSubMesh("figure_body.mesh", "body"));
    ASSERT_TRUE(puppet.AddSubMesh("figure_head.mesh", "head"));
    // Kept from before the replacement, to show that the puppet goes on with the same instance and
    // not with a new one that would have lost its animation states.
    Ogre::SkeletonInstance* skeleton = puppet.GetSkeleton();

    ASSERT_TRUE(puppet.AddSubMesh("figure_hat.mesh", "body"));
    EXPECT_FALSE(m_ogre.SceneManager().hasEntity(node + "_entity0"));
    EXPECT_FALSE(m_ogre.SceneManager().hasSceneNode(node + "_mesh0"));
    // Body and head took 0 and 1, so the new body gets 2, although 0 has become free.
    EXPECT_EQ(puppet.GetSubMesh("body").entity->getName(), node + "_entity2");
    EXPECT_EQ(puppet.GetMainEntity(), puppet.GetSubMesh("body").entity) << "it replaced the main entity";
    EXPECT_EQ(puppet.GetSkeleton(), skeleton) << "the skeleton lives on with the head";
    EXPECT_EQ(puppet.GetSubMesh("body").entity->getSkeleton(), skeleton);

    ASSERT_TRUE(puppet.AddSubMesh("prop.mesh", "hat"));
    // There are two submeshes at this point, so a number taken from the count alone would be 2
    // again. The new body holds it, and the hat moves on to 3.
    EXPECT_EQ(puppet.GetSubMesh("hat").entity->getName(), node + "_entity3") << "2 is taken";
    EXPECT_EQ(puppet.GetSubMesh("hat").node->getName(), node + "_mesh3");
}

TEST_F(ModelReader, TheBodyIsNotReplacedByAMeshWithoutSkeleton)
{
    // The clips play on the body's skeleton: a static mesh in its place would take the skeleton, and the
    // states of the clips playing on it, away from the puppet. Alone or shared with the head, it stays.
    for (const char* head : {"", R"(<submesh meshfile="figure_head.mesh" name="head"/>)"})
    {
        m_log.Clear();
        const std::unique_ptr<cl_Puppet> puppet =
            Read(std::string(R"(<submeshes><submesh meshfile="figure_body.mesh" name="body"/>)") + head +
                 R"(</submeshes><animations><weight name="skeletal" value="1">
                      <animation name="walk" loop="true"/></weight></animations>)");
        // Moves the clip to 0.25 before the replacement is tried, so that a state created anew or
        // reset by it would show up in the time checked below.
        puppet->Update(0.25f);

        EXPECT_FALSE(puppet->AddSubMesh("prop.mesh", "body")) << head;
        EXPECT_TRUE(
            m_log.Contains("The mesh 'prop.mesh' has no skeleton and cannot replace the submesh 'body', "
                           "which carries the skeleton of the puppet 'reader'.",
                           cl_Logger::LEVEL_ERROR))
            << head;
        // The refusal must come before anything is torn down: the old entity, its mesh, its role
        // as main entity and the link to its skeleton are all still in place.
        const st_SubMesh body = puppet->GetSubMesh("body");
        ASSERT_NE(body.entity, nullptr) << head;
        EXPECT_EQ(body.entity->getMesh()->getName(), "figure_body.mesh") << head;
        EXPECT_EQ(puppet->GetMainEntity(), body.entity) << head;
        EXPECT_EQ(puppet->GetSkeleton(), body.entity->getSkeleton()) << head;

        puppet->Update(0.25f);
        // 0.25 from before the refusal and 0.25 from after it: the state went on from where it
        // was.
        EXPECT_FLOAT_EQ(body.entity->getAnimationState("walk")->getTimePosition(), 0.5f) << head;
        // Placing a node at the tag point 'hand' needs the skeleton, so this shows it is still
        // usable. The log is cleared because the refusal itself was an error. The node belongs to
        // the test, which destroys it again in each round.
        Ogre::SceneNode* hand = m_ogre.SceneManager().createSceneNode();
        m_log.Clear();
        puppet->ApplyTagPointToSceneNode("hand", hand);
        EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u) << head;
        m_ogre.SceneManager().destroySceneNode(hand);
    }
}

// A slave is left out unless it has an id, a mesh file that loads and a position; of two with the
// same id the first stays. A faulty rotation costs the slave its turn and not its place, so the
// four rotation cases at the end are all present.
TEST_F(ModelReader, ASlaveObjectNeedsAMeshAnIdAPositionAndANewId)
{
    const std::unique_ptr<cl_Puppet> puppet = Read(R"(<slaveobjects>
                  <slave id="lamp" meshfile="figure_hat.mesh" position="hook" assetref="items_lamp">
                    <offset>1 2 3</offset><rotation angle="90">0 2 0</rotation>
                    <bounds min="-1 -1 -1" max="1 1 1"/></slave>
                  <slave meshfile="prop.mesh" position="avatar"/>
                  <slave id="nomesh" position="avatar"/>
                  <slave id="noposition" meshfile="prop.mesh"/>
                  <slave id="lamp" meshfile="prop.mesh" position="avatar"/>
                  <slave id="missing" meshfile="missing.mesh" position="avatar"/>
                  <submesh meshfile="prop.mesh"/>
                  <slave id="turned" meshfile="prop.mesh" position="avatar"><rotation angle="90">0 0 0</rotation></slave>
                  <slave id="unturned" meshfile="prop.mesh" position="avatar"><rotation>0 1 0</rotation></slave>
                  <slave id="nan axis" meshfile="prop.mesh" position="avatar"><rotation angle="90">nan 1 0</rotation></slave>
                  <slave id="nan angle" meshfile="prop.mesh" position="avatar"><rotation angle="nan">0 1 0</rotation></slave>
                </slaveobjects>)");
    EXPECT_EQ(puppet->GetSlaveIds(),
              (std::vector<std::string>{"lamp", "nan angle", "nan axis", "turned", "unturned"}));
    const st_SlaveObject lamp = puppet->GetSlave("lamp");
    EXPECT_EQ(lamp.position, "hook");
    EXPECT_EQ(lamp.assetRef, "items_lamp");
    // Reading stores the position by name but hangs the node nowhere: it has no parent yet.
    EXPECT_EQ(lamp.node->getParent(), nullptr);
    EXPECT_EQ(lamp.node->getPosition(), Vector3(1, 2, 3));
    // The axis "0 2 0" has length 2 and must be brought to length 1, or the turn would not be a
    // clean 90 degrees about y.
    EXPECT_TRUE(lamp.node->getOrientation().equals(Quaternion(Ogre::Degree(90), Vector3::UNIT_Y),
                                                   Ogre::Degree(0.01f)));
    // From -1 to 1 the size is 2, a hundredth of it is 0.02, and the maximum becomes 1.02. A
    // slave's bounds need no type attribute, whereas those of a submesh do.
    EXPECT_TRUE(lamp.entity->getMesh()->getBounds().getMaximum().positionEquals(Vector3(1.02f), 1e-4f));
    EXPECT_EQ(puppet->GetSlave("turned").node->getOrientation(), Quaternion::IDENTITY) << "no axis, no turn";
    EXPECT_EQ(puppet->GetSlave("unturned").node->getOrientation(), Quaternion::IDENTITY) << "no angle either";
    for (const char* id : {"nan axis", "nan angle"})
        EXPECT_EQ(puppet->GetSlave(id).node->getOrientation(), Quaternion::IDENTITY) << id;
    // The four are the zero axis, the missing angle, the unreadable axis and the unreadable angle.
    // The lamp's rotation is valid and adds none.
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 4u) << "each rotation that turns nothing is logged";
    for (const char* line : {"SlaveObject definition lacks required attribute 'id'!",
                             "SlaveObject definition lacks required attribute 'meshfile'!",
                             "SlaveObject definition lacks required attribute 'position'!",
                             "A SlaveObject named 'lamp' allready exists!", "Invalid XML Node supplied!",
                             "The mesh file 'missing.mesh' was not found."})
        EXPECT_TRUE(m_log.Contains(line, cl_Logger::LEVEL_ERROR)) << line;

    // Ids need to be unique within one puppet, not within the scene manager that both puppets
    // share. A slave element without attributes is refused with false, so the caller can tell.
    cl_Puppet other(m_ogre.SceneManager());
    const TiXmlElement bare("slave");
    EXPECT_FALSE(SlaveObjectFromXml(&bare, other));
    TiXmlDocument slave;
    slave.Parse(R"(<slave id="lamp" meshfile="prop.mesh" position="avatar"/>)");
    EXPECT_TRUE(SlaveObjectFromXml(slave.RootElement(), other)) << "another puppet's slave of the same id";
}

// Reads from a file because the log has to name file and row, which XML parsed from a string
// cannot show. The rows in the table are those of puppet_slips.tdf: a line added or removed there
// shifts each entry below it.
TEST_F(ModelReader, ASlipIsNamedWithThePuppetTheFileAndTheRow)
{
    const std::string file = QUILLMERE_TEST_DATA "graphics/puppets/puppet_slips.tdf";
    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlFile(document, file));
    cl_Puppet puppet(m_ogre.SceneManager());
    // Set before the read, since each expected line opens with this name.
    puppet.SetName("characters_keeper");
    EXPECT_TRUE(
        puppet.FromXml(document.RootElement()->FirstChildElement("character")->FirstChildElement("puppet")));
    EXPECT_EQ(puppet.GetSlaveIds(), (std::vector<std::string>{"lantern", "ring"}));

    // The element is the one closest to the slip: faulty bounds are reported at the row of the
    // bounds element, not at the submesh or slave around it.
    const struct
    {
        const char* element;
        int row;
        const char* slip;
    } slips[] = {
        {"submesh", 7, "Submesh definition lacks required attribute 'meshfile'!"},
        {"submesh", 8, "the submesh 'head' of the mesh file 'keeper_gone.mesh' is left out."},
        {"rotation", 9,
         "The rotation of the submesh 'cloak' (mesh file 'prop.mesh') has no length and is ignored."},
        {"bounds", 10, "DynamicBounds are not supported..."},
        {"bounds", 11, "Could not set Submesh bounds because of missing or unknown type information!"},
        {"bounds", 12, "The bounds of the mesh 'prop.mesh' lack 'min' or 'max' and are ignored."},
        {"bounds", 13, "The bounds of the mesh 'prop.mesh' are no box and are ignored."},
        {"slave", 17, "SlaveObject definition lacks required attribute 'id'!"},
        {"slave", 18, "SlaveObject definition lacks required attribute 'meshfile'!"},
        {"slave", 19, "A SlaveObject named 'lantern' allready exists!"},
        {"slave", 20, "SlaveObject definition lacks required attribute 'position'!"},
        {"slave", 21, "the slave object 'staff' of the mesh file 'staff_gone.mesh' is left out."},
        {"submesh", 22, "Invalid XML Node supplied!"},
        {"rotation", 24, "The rotation of a SlaveObject lacks its angle or axis and is ignored."},
        {"bounds", 25, "The bounds of the mesh 'prop.mesh' lack 'min' or 'max' and are ignored."},
        {"vtxanimsrc", 28,
         "the vertex animations of the mesh file 'keeper_face_gone.mesh' are not copied to "
         "'prop.mesh'."},
        {"vtxanimsrc", 29, "Skipped a vtxanimsrc that lacks 'srcfile' or 'targetmesh'."},
        {"animation", 30, "the animations of the skeleton file 'keeper_gone.skeleton' are not merged."},
        {"animation", 31, "Skipped Animation because it's definition lacks required attribute 'name'!"},
        {"animation", 32, "Adding MainAnimation 'nod' failed!"},
        {"animation", 34, "Loading and adding animation 'sway' of slaveobject 'ring' failed!"},
        {"weight", 35, "Skipped a weight node below '' because it lacks the attribute 'name'!"},
        {"weight", 37,
         "Skipped a weight node of the puppet 'characters_keeper' that lacks the attribute 'name'."},
        {"pose", 40, "Skipped a pose of the puppet 'characters_keeper' that lacks the attribute 'name'."},
        {"pose", 41, "The pose 'wink' of the puppet 'characters_keeper' finds no pose 'wnik' in its meshes."},
    };
    for (const auto& slip : slips)
    {
        const std::string line = "Puppet 'characters_keeper', element '" + std::string(slip.element) +
                                 "' in '" + file + "' (row " + std::to_string(slip.row) + "): " + slip.slip;
        // Exactly one: a slip must be neither swallowed nor reported twice.
        EXPECT_EQ(m_log.CountContaining(line), 1u) << line;
    }
}

// A puppet gets a root bone for its motion or NO_BONE. Of the three meshes that end without one,
// just the skeleton that has no clips is an error; single.mesh and the skeletonless prop.mesh are
// accepted silently. A null message in the table therefore also means that no error may be logged.
TEST_F(ModelReader, RootMotionNeedsASecondRootBoneAndClips)
{
    struct Case
    {
        const char* mesh;
        uint16_t bone;
        const char* message;
    } cases[] = {
        {"figure_body.mesh", 1, nullptr},
        {"single.mesh", cl_Puppet::NO_BONE, nullptr},
        {"still.mesh", cl_Puppet::NO_BONE, "Skeleton has no animations!"},
        {"prop.mesh", cl_Puppet::NO_BONE, nullptr},
    };
    for (const Case& c : cases)
    {
        m_log.Clear();
        cl_Puppet puppet(m_ogre.SceneManager());
        puppet.AddSubMesh(c.mesh, "body");
        EXPECT_EQ(puppet.GetRootBoneHandle(), c.bone) << c.mesh;
        EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), c.message ? 1u : 0u) << c.mesh;
        if (c.message)
        {
            EXPECT_TRUE(m_log.Contains(c.message, cl_Logger::LEVEL_ERROR)) << c.mesh;
        }
    }
}

// The animation 'puppet_poses' lives on the mesh, which all its puppets share. The first puppet
// creates it with a key frame naming every pose of the target; later ones must reuse it, as OGRE
// refuses a second animation of the same name on a mesh.
TEST_F(ModelReader, ASecondPuppetOnAMeshOnlyChecksItsPosesAnimation)
{
    const std::string head = R"(<submeshes><submesh meshfile="figure_head.mesh"/></submeshes>
                                <poses><pose name="blink" posename="blink"/></poses>)";
    const std::unique_ptr<cl_Puppet> first = Read(head);
    const Ogre::Animation* poses = Mesh("figure_head.mesh")->getAnimation("puppet_poses");
    EXPECT_EQ(poses->getVertexTrack(0)->getVertexPoseKeyFrame(0)->getPoseReferences().size(), 2u)
        << "every pose of the target at influence 0";
    const std::unique_ptr<cl_Puppet> second = Read(head);
    // The same pointer as before: the second puppet neither replaced nor rebuilt the animation
    // that the first still uses.
    EXPECT_EQ(Mesh("figure_head.mesh")->getAnimation("puppet_poses"), poses);
    EXPECT_EQ(second->GetPose("blink")->GetReferenceCount(), 1u);
    EXPECT_FALSE(m_log.Contains("Reusing the puppet_pose animation failed!"));

    // A mesh whose poses animation lacks a pose's target is only reported.
    Mesh("prop.mesh")->createAnimation("puppet_poses", 0.0f);
    // In OGRE target 0 is the shared geometry of the mesh. The animation just made has no tracks,
    // so the track for this pose is missing when the puppet checks it.
    Mesh("prop.mesh")->createPose(0, "wink");
    const std::unique_ptr<cl_Puppet> third =
        Read(R"(<submeshes><submesh meshfile="prop.mesh"/></submeshes>)");
    EXPECT_TRUE(m_log.Contains("Reusing the puppet_pose animation failed!", cl_Logger::LEVEL_WARNING));
    // The check leaves the mesh as it found it: no track is added to an animation that somebody
    // else made.
    EXPECT_FALSE(Mesh("prop.mesh")->getAnimation("puppet_poses")->hasVertexTrack(0));
}

// Merging writes into the shared skeleton 'figure.skeleton', so the clips appear for each puppet
// using it. The puppet that merged the file takes the clips out again when it unloads; one that
// found them there leaves them. The file is named twice in the XML and holds both clips, so one
// merge must serve both.
TEST_F(ModelReader, SkeletonFilesAreMergedOnceAndTakenOutAgainByUnload)
{
    const std::string bow = R"(<submeshes><submesh meshfile="figure_body.mesh"/></submeshes><animations>
        <weight name="extra" value="1"><animation name="bow" skeletonfile="extra.skeleton"/>
        <weight name="nod"><animation name="nod" skeletonfile="extra.skeleton"/></weight></weight></animations>)";
    const Ogre::SkeletonPtr figure = Ogre::SkeletonManager::getSingleton().getByName("figure.skeleton");
    const std::unique_ptr<cl_Puppet> first = Read(bow);
    EXPECT_TRUE(figure->hasAnimation("bow"));
    // The submesh, and with it the entity, is made before the clips are merged, so the entity's
    // set of animation states has to be brought up to date to know 'nod'.
    EXPECT_TRUE(first->GetMainEntity()->hasAnimationState("nod"));
    EXPECT_NE(first->ResolveAnimPath("extra/nod")->GetMainAnimation()->GetState(), nullptr);

    const std::unique_ptr<cl_Puppet> second = Read(bow);
    EXPECT_NE(second->ResolveAnimPath("extra")->GetMainAnimation()->GetState(), nullptr) << "merged already";
    // The second puppet goes first on purpose: in the other order the clips would be gone already
    // and this check would prove nothing.
    second->Unload();
    EXPECT_TRUE(figure->hasAnimation("bow")) << "the second puppet did not merge the file, so it keeps it";

    first->Unload();
    EXPECT_FALSE(figure->hasAnimation("bow"));
    EXPECT_FALSE(figure->hasAnimation("nod"));
    // 'walk' is the figure's own clip and must survive when the merged ones are removed.
    EXPECT_TRUE(figure->hasAnimation("walk"));

    const std::unique_ptr<cl_Puppet> third =
        Read(R"(<submeshes><submesh meshfile="figure_body.mesh"/></submeshes><animations><weight name="a">
                <animation name="x" skeletonfile="empty.skeleton"/><animation name="x" skeletonfile="none.skeleton"/>
                </weight></animations>)");
    EXPECT_TRUE(
        m_log.Contains("The skeleton file 'empty.skeleton' has no animations.", cl_Logger::LEVEL_WARNING));
    EXPECT_TRUE(m_log.Contains("The skeleton file 'none.skeleton' was not found.", cl_Logger::LEVEL_ERROR));
    // Without submeshes there is no skeleton to merge into. This is logged as an error, yet the
    // read as a whole still succeeds.
    const std::unique_ptr<cl_Puppet> bare =
        Read(R"(<animations><weight name="a"><animation name="bow" skeletonfile="extra.skeleton"/></weight>
                </animations>)");
    EXPECT_TRUE(m_log.Contains("The skeleton file 'extra.skeleton' cannot be merged: the puppet 'reader' has "
                               "no skeleton.",
                               cl_Logger::LEVEL_ERROR));
}

// The clip 'talk' is copied onto the shared mesh and removed from it by Unload, in the same way as
// merged skeleton clips. The second element names no target mesh and is skipped with a warning.
TEST_F(ModelReader, CopiedVertexAnimationsAreTakenOutAgainByUnload)
{
    const std::unique_ptr<cl_Puppet> puppet =
        Read(R"(<submeshes><submesh meshfile="figure_head.mesh"/></submeshes>
                <vtxanimsrc srcfile="face_source.mesh" targetmesh="figure_head.mesh"/>
                <vtxanimsrc srcfile="face_source.mesh"/>)");
    const Ogre::MeshPtr head = Mesh("figure_head.mesh");
    ASSERT_TRUE(head->hasAnimation("talk"));
    const Ogre::VertexPoseKeyFrame& key =
        *head->getAnimation("talk")->getVertexTrack(0)->getVertexPoseKeyFrame(0);
    EXPECT_EQ(key.getTime(), 0.5f);
    ASSERT_EQ(key.getPoseReferences().size(), 1u);
    // OGRE looks the index up in the pose list of the mesh that holds the animation, so the copied
    // key must point to the right entry of figure_head.mesh. Time and influence are compared
    // exactly because they are copied, and both values are exact as floats.
    EXPECT_EQ(key.getPoseReferences()[0].poseIndex, 1);
    EXPECT_EQ(key.getPoseReferences()[0].influence, 0.75f);
    EXPECT_TRUE(m_log.Contains("lacks 'srcfile' or 'targetmesh'", cl_Logger::LEVEL_WARNING));
    puppet->Unload();
    EXPECT_FALSE(head->hasAnimation("talk"));
}

// Reading into a puppet that already has content extends it. A root weight of a known name is
// reused: its value is overwritten, here from 1 to 0.5, and the new child 'run' joins 'walk',
// which makes two children.
TEST_F(ModelReader, ASecondReadAddsToTheRootsAndPosesThereAre)
{
    const std::unique_ptr<cl_Puppet> puppet =
        Read(R"(<submeshes><submesh meshfile="figure_body.mesh"/></submeshes><animations>
                <weight name="a" value="1"><weight name="walk"><animation name="walk"/></weight></weight>
                <weight value="1"/></animations>)");
    EXPECT_TRUE(
        m_log.Contains("Skipped a weight node of the puppet 'reader' that lacks the attribute 'name'.",
                       cl_Logger::LEVEL_WARNING));
    // Code outside may hold such pointers across a second read, so the root must be the same
    // object afterwards and not an equal one.
    cl_PuppetAnimWeight* root = puppet->GetRoot("a");
    // Called directly because Read would start with a new puppet. The head comes in with this
    // read, ahead of the poses, so that 'smile' finds its mesh.
    ReadPuppetXml(*puppet,
                  R"(<puppet><submeshes><submesh meshfile="figure_head.mesh" name="head"/></submeshes>
        <animations><weight name="a" value="0.5"><weight name="run"><animation name="run"/></weight></weight>
        </animations><poses><pose name="smile" posename="smile"/><pose posename="blink"/></poses></puppet>)");
    EXPECT_EQ(puppet->GetRoot("a"), root);
    EXPECT_EQ(root->GetValue(), 0.5f);
    EXPECT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(puppet->GetPose("smile")->GetReferenceCount(), 1u);
    EXPECT_TRUE(m_log.Contains("Skipped a pose of the puppet 'reader' that lacks the attribute 'name'.",
                               cl_Logger::LEVEL_WARNING));
}

TEST_F(ModelReader, MeshesAndSkeletonsComeFromTheGroupThatHoldsTheirFiles)
{
    // Files in a group of their own, as a chapter's figures are: the poses are prepared on the mesh the
    // entity shows, and no second copy of it is loaded into the default group.
    TemporaryFolder folder;
    // The exported files get names that no resource in memory has. Under their old names the
    // manual ones in the default group would be found, and the files would not be touched.
    Ogre::MeshSerializer().exportMesh(Mesh("face_source.mesh").get(), folder.PathOf("file_face.mesh"));
    Ogre::SkeletonSerializer().exportSkeleton(
        Ogre::SkeletonManager::getSingleton().getByName("extra.skeleton").get(),
        folder.PathOf("file_extra.skeleton"));
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(folder.Path().string(), "FileSystem", "CHAPTERDATA");
    // OGRE indexes the files of a group's locations here, so the files have to be written and the
    // location added beforehand.
    groups.initialiseResourceGroup("CHAPTERDATA");

    const std::unique_ptr<cl_Puppet> puppet = Read(
        R"(<submeshes><submesh meshfile="figure_body.mesh" name="body"/><submesh meshfile="file_face.mesh" name="face"/>
                </submeshes><animations><weight name="a"><animation name="bow" skeletonfile="file_extra.skeleton"/>
                </weight></animations><poses><pose name="smile" posename="smile"/></poses>)");
    // Taken from the entity and not through Mesh(), which searches the default group, where this
    // mesh must not be.
    const Ogre::MeshPtr& face = puppet->GetSubMesh("face").entity->getMesh();
    EXPECT_EQ(face->getGroup(), "CHAPTERDATA");
    EXPECT_TRUE(face->hasAnimation("puppet_poses"));
    EXPECT_FALSE(Ogre::MeshManager::getSingleton().getByName("file_face.mesh", Ogre::RGN_DEFAULT));
    EXPECT_EQ(puppet->GetPose("smile")->GetReferenceCount(), 1u);
    EXPECT_TRUE(puppet->GetMainEntity()->hasAnimationState("bow"));
    EXPECT_EQ(
        Ogre::SkeletonManager::getSingleton().getByName("file_extra.skeleton", "CHAPTERDATA")->getGroup(),
        "CHAPTERDATA");
    // A resource found after a failed first attempt would still leave a complaint in the log, so
    // both levels must be empty.
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR) + m_log.Count(cl_Logger::LEVEL_WARNING), 0u);
    puppet->Unload();
}

// An uncompressed picture of one pixel, as a ".dds" file holds it.
std::string OnePixelDds()
{
    // The header has 31 words of 4 bytes, 124 in all, which is the number in its first word. With
    // the tag before it and the pixel after it the file comes to 132 bytes.
    const uint32_t header[] = {124,        0x100F,     1,          1,          4,      0, 0, 0,  0,    0, 0,
                               0,          0,          0,          0,          0,      0, 0, 32, 0x41, 0, 32,
                               0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x1000, 0, 0, 0,  0};
    const uint32_t pixel = 0xFF808080;
    std::string file = "DDS ";
    // The length is passed because the header is full of zero bytes, at the first of which a plain
    // string append would stop. The words are copied as they lie in memory, which matches the file
    // format on little-endian machines.
    file.append(reinterpret_cast<const char*>(header), sizeof(header));
    return file.append(reinterpret_cast<const char*>(&pixel), sizeof(pixel));
}

// The same bad file is used for a submesh and for a slave object, as both must catch the failure
// and go on. The body beside them has to come through unharmed.
TEST_F(ModelReader, AnImageNamedAsAMeshIsLoggedAndLeftOut)
{
    // OGRE hands a mesh file with an image's ending to that image's codec, which fails a cast: a standard
    // exception, not one of OGRE's, that once ended the game.
    TemporaryFolder folder;
    folder.WriteFile("canvas.dds", OnePixelDds());
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(folder.Path().string(), "FileSystem", "CHAPTERDATA");
    groups.initialiseResourceGroup("CHAPTERDATA");

    const std::unique_ptr<cl_Puppet> puppet = Read(
        R"(<submeshes><submesh meshfile="figure_body.mesh" name="body"/><submesh meshfile="canvas.dds" name="canvas"/>
           </submeshes><slaveobjects><slave id="lamp" meshfile="canvas.dds" position="avatar"/></slaveobjects>)");
    EXPECT_EQ(puppet->GetSubMeshNames(), (std::vector<std::string>{"body"}));
    EXPECT_TRUE(puppet->GetSlaveIds().empty());
    // Three errors for the submesh and three for the slave object make six.
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 6u) << "for each: not loaded, no entity, left out";
    EXPECT_TRUE(m_log.Contains("The mesh file 'canvas.dds' could not be loaded: ", cl_Logger::LEVEL_ERROR));
    puppet->Unload();
}

// A null element and an element of another name are both refused with false and one error each.
// Read cannot be used here, since it wraps its content in a puppet element and expects success.
TEST_F(ModelReader, OnlyAPuppetElementIsRead)
{
    cl_Puppet puppet(m_ogre.SceneManager());
    EXPECT_FALSE(puppet.FromXml(nullptr));
    TiXmlElement other("character");
    EXPECT_FALSE(puppet.FromXml(&other));
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 2u);
    EXPECT_TRUE(
        m_log.Contains("Couldn't load puppet from xml - puppet node expected.", cl_Logger::LEVEL_ERROR));
}

TEST_F(ModelReader, VectorsAndQuaternionsReadFromAttributes)
{
    TiXmlDocument document;
    document.Parse(R"(<v x="1.5" y=" 2" z="three" w="0.5"/>)");
    // A leading blank is accepted, so " 2" is 2, while a word such as "three" counts as 0.
    EXPECT_EQ(ParseVector3(document.RootElement()), Vector3(1.5f, 2.0f, 0.0f));
    EXPECT_EQ(ParseVector3(nullptr), Vector3::ZERO);
    // The constructor takes w, x, y, z, so the 0.5 of the last attribute comes first.
    EXPECT_EQ(ParseQuaternion(document.RootElement()), Quaternion(0.5f, 1.5f, 2.0f, 0.0f));
    TiXmlElement empty("rotation");
    // An element without attributes gives w 1 and the rest 0, which is no turn. A null element
    // gives four zeros instead, a quaternion of no length that must not reach a node as its
    // orientation.
    EXPECT_EQ(ParseQuaternion(&empty), Quaternion::IDENTITY);
    EXPECT_EQ(ParseQuaternion(nullptr), Quaternion(0.0f, 0.0f, 0.0f, 0.0f));
}
} // namespace
