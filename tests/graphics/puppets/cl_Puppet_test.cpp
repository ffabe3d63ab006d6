/*
 * Checks the puppet as a whole: the submeshes and slave objects it is built from, its bones, event
 * listeners, controls, poses, fallback clip and weight tree, and how it is unloaded and read
 * again. PuppetTest works with small triangle meshes and puppets put together by hand; FigureTest
 * adds a figure read from XML with clips and poses. Most tests change the puppet, call Update and
 * then look at Ogre's nodes and animation states or at the log. Update is what carries weights,
 * poses, the fallback and the slaves' places into the scene. Listeners are declared before the
 * puppets they listen to, because a puppet calls them when it is destroyed.
 */
#include "graphics/puppets/cl_Puppet.h"

#include "common/cl_LuaScriptSystem.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_PuppetControl.h"
#include "graphics/puppets/IPuppetAnimationEventListener.h"
#include "graphics/puppets/PuppetPose.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"
#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"
#include "support/ManualGameTime.h"
#include "support/PrintedXml.h"
#include "support/PuppetXml.h"
#include "support/TestFigure.h"
#include "support/TestMeshes.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreKeyFrame.h>
#include <OgreMesh.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreSkeletonManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The hand is a child of bone 0 and rests two units above it; -1 marks a bone without a parent.
const std::vector<TestBone> RIG = {{"root", -1, Ogre::Vector3::ZERO}, {"hand", 0, Ogre::Vector3(0, 2, 0)}};

class PuppetTest : public testing::Test
{
protected:
    // "rigged" has a skeleton and "plain" has none, which lets the tests try both sides of every
    // bone lookup.
    PuppetTest()
    {
        MakeTestTriangle("rigged", RIG);
        MakeTestTriangle("plain");
    }
    Ogre::SceneManager& Scene() const { return m_ogre.SceneManager(); }
    Ogre::SceneNode& Root() const { return *Scene().getRootSceneNode(); }

    HeadlessOgre m_ogre;
    LogCapture m_log;
};

TEST_F(PuppetTest, PutsTheNodeOnTheBoneInWorldSpace)
{
    // The puppet's node turns a quarter about y, doubles the size and moves: the hand at (0, 2, 0) of the
    // skeleton lands at (10, 4, 0), turned with the puppet.
    const Ogre::Quaternion quarterTurn(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    cl_Puppet puppet(Scene());
    puppet.SetName("hero");
    Root().addChild(puppet.GetSceneNode());
    puppet.GetSceneNode()->setPosition(10, 0, 0);
    puppet.GetSceneNode()->setOrientation(quarterTurn);
    puppet.GetSceneNode()->setScale(2, 2, 2);
    ASSERT_TRUE(puppet.AddSubMesh("rigged", "body"));
    ASSERT_TRUE(puppet.AddSlaveObject("sword", "rigged", "parent"));
    Ogre::SceneNode* sword = puppet.GetSlave("sword").node;
    // A new slave's node hangs nowhere, so the test has to place it in the scene before its
    // position means anything.
    Root().addChild(sword);
    sword->setPosition(0, 0, 3);
    Ogre::SceneNode* target = Root().createChildSceneNode();
    m_log.Clear(); // the loading progress, and the rig has no animations

    // The hand's (0, 2, 0) is doubled to (0, 4, 0), stays there under a turn about y, and moves
    // with the node to (10, 4, 0).
    puppet.ApplyTagPointToSceneNode("hand", target);
    EXPECT_TRUE(target->getPosition().positionEquals(Ogre::Vector3(10, 4, 0), 1e-5f))
        << target->getPosition();
    EXPECT_TRUE(target->getOrientation().equals(quarterTurn, Ogre::Degree(0.01f)));

    // With a slave named, the bone is looked up in the slave's skeleton and placed by the slave's
    // node: (0, 0, 3) plus (0, 2, 0). The puppet's own move, turn and scale play no part.
    puppet.ApplyTagPointToSceneNode("sword", "hand", target);
    EXPECT_TRUE(target->getPosition().positionEquals(Ogre::Vector3(0, 2, 3), 1e-5f)) << target->getPosition();
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(PuppetTest, WhatCannotBeResolvedIsLoggedAndChangesNothing)
{
    cl_Puppet noSkeleton(Scene());
    noSkeleton.SetName("noSkeleton");
    noSkeleton.AddSubMesh("plain", "body");
    // This puppet has no mesh at all, while the one before has a mesh without a skeleton; both
    // must give the same kind of message.
    cl_Puppet noEntity(Scene());
    noEntity.SetName("noEntity");
    cl_Puppet hero(Scene());
    hero.SetName("hero");
    hero.AddSubMesh("rigged", "body");
    hero.AddSlaveObject("plain", "plain", "parent");
    hero.AddSlaveObject("rigged", "rigged", "parent");
    Ogre::SceneNode* target = Root().createChildSceneNode();
    // A position no lookup would produce, so that a node reset to the origin is noticed as well.
    target->setPosition(7, 7, 7);

    struct Case
    {
        const char* name;
        cl_Puppet* puppet;
        const char* slave; // nullptr: the own-skeleton form
        const char* bone;
        const char* message;
    } cases[] = {
        {"puppet without skeleton", &noSkeleton, nullptr, "hand", "Puppet noSkeleton doesn't have Skeleton!"},
        {"puppet without submesh", &noEntity, nullptr, "hand", "Puppet noEntity doesn't have Skeleton!"},
        {"missing bone", &hero, nullptr, "foot", "Puppet hero doesn't have the Bone 'foot'!"},
        {"missing slave", &hero, "shield", "hand", "SlaveObject's Tag point couldn't be resolved!"},
        {"slave without skeleton", &hero, "plain", "hand", "SlaveObject's Tag point couldn't be resolved!"},
        {"slave without that bone", &hero, "rigged", "foot", "SlaveObject's Tag point couldn't be resolved!"},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, as the three slave cases expect the same text and could otherwise
        // pass on an earlier line.
        m_log.Clear();
        if (c.slave)
            c.puppet->ApplyTagPointToSceneNode(c.slave, c.bone, target);
        else
            c.puppet->ApplyTagPointToSceneNode(c.bone, target);
        EXPECT_EQ(target->getPosition(), Ogre::Vector3(7, 7, 7)) << c.name;
        EXPECT_TRUE(m_log.Contains(c.message, cl_Logger::LEVEL_ERROR)) << c.name;
    }

    m_log.Clear();
    // Both names can be resolved or not; the null node ends the call before a lookup could log
    // anything.
    hero.ApplyTagPointToSceneNode("hand", nullptr);
    hero.ApplyTagPointToSceneNode("plain", "hand", nullptr);
    EXPECT_TRUE(m_log.Lines().empty()) << "a null node does nothing";
}

TEST_F(PuppetTest, NodesAreNumberedOverTheRunAndPartsAreNamedAfterThem)
{
    auto first = std::make_unique<cl_Puppet>(Scene());
    // The digits follow the six letters of "puppet". The count runs on through the whole program,
    // so the test reads the number it got instead of expecting a fixed one.
    const int number = std::stoi(first->GetSceneNode()->getName().substr(6));
    EXPECT_EQ(first->GetSceneNode()->getName(), "puppet" + std::to_string(number));
    first.reset();
    const cl_Puppet second(Scene());
    EXPECT_EQ(second.GetSceneNode()->getName(), "puppet" + std::to_string(number + 1)) << "never reused";
    EXPECT_EQ(second.GetSceneNode()->getParent(), nullptr) << "the owner places it";
    EXPECT_EQ(second.GetName(), "unknown");

    cl_Puppet puppet(Scene());
    const std::string node = puppet.GetSceneNode()->getName();
    ASSERT_TRUE(puppet.AddSubMesh("plain", "leaf"));
    ASSERT_TRUE(puppet.AddSubMesh("rigged", "frame"));
    const st_SubMesh leaf = puppet.GetSubMesh("leaf");
    // Entities and nodes are numbered in the order they were added and carry the puppet node's
    // name, which keeps them apart from those of other puppets in the scene.
    EXPECT_EQ(leaf.entity->getName(), node + "_entity0");
    EXPECT_EQ(leaf.node->getName(), node + "_mesh0");
    EXPECT_EQ(leaf.node->getParent(), puppet.GetSceneNode());
    EXPECT_EQ(leaf.entity->getLightMask(), 0x7FFFFFFFu);
    EXPECT_EQ(leaf.assetRef, "parent");
    EXPECT_EQ(puppet.GetSubMesh("frame").entity->getName(), node + "_entity1");
    // The names come back sorted, not in the order of adding: "leaf" was added first.
    EXPECT_EQ(puppet.GetSubMeshNames(), (std::vector<std::string>{"frame", "leaf"}));

    EXPECT_FALSE(puppet.AddSubMesh("missing.mesh", "door"));
    EXPECT_TRUE(m_log.Contains("Couldn't create entity!", cl_Logger::LEVEL_ERROR));
    // The failed mesh has left no half-made entry behind.
    EXPECT_EQ(puppet.GetSubMeshNames().size(), 2u);
}

TEST_F(PuppetTest, SubmeshesAndSlavesAreFoundByNameOrEntityName)
{
    cl_Puppet puppet(Scene());
    puppet.AddSubMesh("plain", "leaf");
    puppet.AddSlaveObject("key", "plain", "items_key");
    puppet.AddSlaveObject("lamp", "plain", "parent");
    const std::string leafEntity = puppet.GetSubMesh("leaf").entity->getName();

    EXPECT_EQ(puppet.GetSubMesh(leafEntity).node, puppet.GetSubMesh("leaf").node);
    // An unknown name gives an empty entry rather than an error, so callers have to look for a
    // null entity or node.
    const st_SubMesh none = puppet.GetSubMesh("frame");
    EXPECT_EQ(none.entity, nullptr);
    EXPECT_EQ(none.node, nullptr);
    EXPECT_EQ(none.assetRef, "parent");
    EXPECT_TRUE(puppet.SetSubMeshAssetRef("leaf", "items_door"));
    EXPECT_FALSE(puppet.SetSubMeshAssetRef("frame", "items_door"));
    EXPECT_EQ(puppet.GetSubMesh("leaf").assetRef, "items_door");

    const std::string node = puppet.GetSceneNode()->getName();
    const st_SlaveObject key = puppet.GetSlave("key");
    // Slaves have their own count, apart from the submeshes: the key is slave0 and the lamp
    // slave1, though a submesh was added before them.
    EXPECT_EQ(key.entity->getName(), node + "_key_slave0");
    EXPECT_EQ(key.node->getParent(), nullptr) << "placed by animations and tag points";
    EXPECT_EQ(key.assetRef, "items_key");
    EXPECT_EQ(puppet.GetSlave(node + "_lamp_slave1").node, puppet.GetSlave("lamp").node);
    // Ogre wants entity names to be unique in a scene. Both slaves are called "key" here, and the
    // name of the puppet's node in front tells their entities apart.
    cl_Puppet other(Scene());
    EXPECT_TRUE(other.AddSlaveObject("key", "plain", "parent")) << "another puppet's slave of the same id";
    EXPECT_EQ(puppet.GetSlave("sword").node, nullptr);
    EXPECT_EQ(puppet.GetSlaveIds(), (std::vector<std::string>{"key", "lamp"}));
    EXPECT_EQ(puppet.GetSlaves().size(), 2u);
    // The order is fixed: submeshes first, then slaves.
    EXPECT_EQ(puppet.GetMovableObjects(),
              (std::vector<Ogre::MovableObject*>{puppet.GetSubMesh("leaf").entity, key.entity,
                                                 puppet.GetSlave("lamp").entity}));

    EXPECT_FALSE(puppet.AddSlaveObject("key", "plain", "parent"));
    EXPECT_TRUE(m_log.Contains("A SlaveObject named 'key' allready exists!", cl_Logger::LEVEL_ERROR));
}

TEST_F(PuppetTest, SlavesWhoseLongIdsShareTheirStartGetEntitiesOfTheirOwn)
{
    cl_Puppet puppet(Scene());
    // The two ids differ only after 1100 equal characters. Building the entity name in a buffer of
    // limited length would cut off the difference, and Ogre would refuse the second name.
    const std::string start(1100, 'k');
    ASSERT_TRUE(puppet.AddSlaveObject(start + "_lamp", "plain", "parent"));
    EXPECT_TRUE(puppet.AddSlaveObject(start + "_key", "plain", "parent"));
    EXPECT_EQ(puppet.GetSlaveIds().size(), 2u);
}

TEST_F(PuppetTest, AHiddenSubmeshLeavesThePuppetAndComesBackUnderItsNode)
{
    cl_Puppet puppet(Scene());
    puppet.AddSubMesh("plain", "leaf");
    Ogre::SceneNode* leaf = puppet.GetSubMesh("leaf").node;
    Ogre::SceneNode* elsewhere = Root().createChildSceneNode();

    // Hiding does two things: it takes the node out of the puppet and makes the entity invisible.
    EXPECT_TRUE(puppet.SetSubMeshVisible("leaf", false));
    EXPECT_EQ(leaf->getParent(), nullptr);
    EXPECT_FALSE(puppet.GetSubMesh("leaf").entity->getVisible());
    // Possible only because the hidden node has no parent; Ogre does not let a node be added while
    // it hangs under another.
    elsewhere->addChild(leaf);
    EXPECT_TRUE(puppet.SetSubMeshVisible("leaf", true));
    EXPECT_EQ(leaf->getParent(), puppet.GetSceneNode()) << "even when it hung elsewhere";
    EXPECT_TRUE(puppet.GetSubMesh("leaf").entity->getVisible());
    EXPECT_FALSE(puppet.SetSubMeshVisible("frame", true));
}

TEST_F(PuppetTest, DeactivatingResetsTheLightMaskAndTakesTheSlavesOut)
{
    cl_LuaScriptSystem scripts;
    ManualGameTime time(scripts);
    cl_Puppet puppet(Scene());
    puppet.AddSubMesh("plain", "leaf");
    puppet.AddSlaveObject("key", "plain", "parent");
    Ogre::SceneNode* key = puppet.GetSlave("key").node;
    Root().addChild(key);

    puppet.SetLightMask(5);
    EXPECT_EQ(puppet.GetSubMesh("leaf").entity->getLightMask(), 5u);
    EXPECT_EQ(puppet.GetSlave("key").entity->getLightMask(), 0x7FFFFFFFu) << "slaves keep theirs";
    // The puppet has not been activated yet, so this call changes nothing and the mask set before
    // stays.
    puppet.SetActive(false);
    EXPECT_EQ(puppet.GetSubMesh("leaf").entity->getLightMask(), 5u) << "no change, nothing done";

    puppet.SetActive(true);
    EXPECT_TRUE(puppet.IsActive());
    // The flag serves as a probe: an update clears it, so its state afterwards tells whether the
    // game time reached the puppet.
    puppet.SetFinishFades(true);
    time.Update(0.1f);
    EXPECT_FALSE(puppet.GetFinishFades()) << "a frame of the puppets' time";
    puppet.SetActive(false);
    EXPECT_EQ(puppet.GetSubMesh("leaf").entity->getLightMask(), 0x7FFFFFFFu);
    EXPECT_EQ(key->getParent(), nullptr);
    // Set again by hand; this time no update comes and it stays.
    puppet.SetFinishFades(true);
    time.Update(0.1f);
    EXPECT_TRUE(puppet.GetFinishFades()) << "no longer in the game time";
}

TEST_F(PuppetTest, ListsTheAnimationPathsOfItsWeightTree)
{
    MakeTestFigure();
    cl_Puppet puppet(Scene());
    TiXmlElement empty("animations");
    puppet.WriteAnimationList(empty);
    EXPECT_EQ(PrintedXml(&empty), "<animations />");

    // Inner nodes and "left" have no clip of their own. They should be missing from the list,
    // which gives full paths for the nodes that do have one.
    ReadPuppetXml(puppet, R"(<puppet><submeshes><submesh meshfile="figure_body.mesh"/></submeshes><animations>
        <weight name="skeletal"><weight name="walk"><weight name="loop">
          <weight name="straight_fast"><animation name="walk"/></weight><weight name="left"/>
        </weight></weight><weight name="idle"><animation name="idle"/></weight></weight>
        <weight name="face"><animation name="wave"/></weight></animations></puppet>)");
    TiXmlElement list("animations");
    puppet.WriteAnimationList(list);
    EXPECT_EQ(PrintedXml(&list), R"(<animations><anim name="face" /><anim name="skeletal/idle" />)"
                                 R"(<anim name="skeletal/walk/loop/straight_fast" /></animations>)");
    // The names written are meant to be used as paths again, so they are handed back to the puppet
    // to resolve.
    for (const TiXmlElement* anim = list.FirstChildElement(); anim; anim = anim->NextSiblingElement())
        EXPECT_NE(puppet.ResolveAnimPath(anim->Attribute("name")), nullptr) << "a path the puppet resolves";
}

// Notes what it hears; may run something while it is told.
class EventEar final : public IPuppetAnimationEventListener
{
public:
    // Several ears write into one vector, so the tests can check the order between listeners. The
    // vector has to outlive them and the puppet.
    EventEar(const std::string& name, std::vector<std::string>& heard) : m_name(name), m_heard(heard) {}
    void OnAnimationEvent(const std::string& event) override
    {
        m_heard.push_back(m_name + " " + event);
        // Called after the event is noted, so an ear that changes the registrations from here has
        // still been recorded.
        if (onEvent)
            onEvent();
    }
    void OnPuppetDestroyed(cl_Puppet*) override { m_heard.push_back(m_name + " gone"); }

    std::function<void()> onEvent;

private:
    std::string m_name;
    std::vector<std::string>& m_heard;
};

TEST_F(PuppetTest, AnimationEventsReachTheirListenersOnceEach)
{
    std::vector<std::string> heard;
    EventEar first("first", heard);
    EventEar second("second", heard);
    cl_Puppet puppet(Scene());
    puppet.AddAnimationEventListener("step", &first);
    // The same listener for the same event a second time must not make it hear the event twice.
    puppet.AddAnimationEventListener("step", &first);
    puppet.AddAnimationEventListener("step", &second);
    // With nothing before the '#' there is no path to split off, so the whole key is the event's
    // name.
    puppet.AddAnimationEventListener("#step", &second);

    puppet.DispatchAnimationEvent("step");
    EXPECT_EQ(heard, (std::vector<std::string>{"first step", "second step"})) << "registered once each";
    heard.clear();
    puppet.DispatchAnimationEvent("#step");
    EXPECT_EQ(heard, std::vector<std::string>{"second #step"}) << "a leading '#' is part of the name";

    heard.clear();
    // The first listener takes the second out while both are still due to be told. The dispatch
    // has to notice this, since a listener may be destroyed right after its removal.
    first.onEvent = [&] { puppet.RemoveAnimationEventListener("step", &second); };
    puppet.DispatchAnimationEvent("step");
    EXPECT_EQ(heard, std::vector<std::string>{"first step"}) << "removed while the event was told";

    heard.clear();
    puppet.RemoveAnimationEventListener("step", &first);
    puppet.DispatchAnimationEvent("step");
    EXPECT_TRUE(heard.empty());

    // The part before the '#' is a path and the part after it an event of that animation. The path
    // fails here, and the listener must not fall back to hearing "creak" from everywhere.
    puppet.AddAnimationEventListener("skeletal/open#creak", &first);
    EXPECT_TRUE(m_log.Contains("AnimPath 'skeletal/open' could not be resolved.", cl_Logger::LEVEL_ERROR))
        << "the puppet has no animation tree to find it in";
    puppet.DispatchAnimationEvent("creak");
    EXPECT_TRUE(heard.empty());
}

TEST_F(PuppetTest, ControlsAreKeptByNameAndATakenNameIsRefused)
{
    cl_ControlledPuppet puppet(Scene());
    auto idle = std::make_unique<cl_PuppetControl>();
    cl_PuppetControl* kept = idle.get();
    // The puppet takes ownership only when it accepts the control, which is why a bare pointer is
    // kept to recognise it later.
    EXPECT_TRUE(puppet.AddControl("idle", std::move(idle)));
    EXPECT_TRUE(puppet.AddControl("face", std::make_unique<cl_PuppetControl>()));

    auto twin = std::make_unique<cl_PuppetControl>();
    EXPECT_FALSE(puppet.AddControl("idle", std::move(twin)));
    // A refused call leaves the pointer as it was, so the caller can still use the control or
    // register it under another name.
    EXPECT_NE(twin, nullptr) << "the caller keeps a refused control";
    EXPECT_TRUE(
        m_log.Contains("A PuppetControl with this name is allready registered!", cl_Logger::LEVEL_WARNING));
    EXPECT_EQ(puppet.GetControl("idle"), kept);
    EXPECT_EQ(puppet.GetControl("walk"), nullptr);
    EXPECT_EQ(puppet.GetControlNames(), (std::vector<std::string>{"face", "idle"}));

    kept->SetEnabled(false);
    TiXmlElement state("control");
    kept->SaveToXml(state);
    EXPECT_EQ(PrintedXml(&state), R"(<control enabled="false" active="false" />)");
}
// A puppet of the test figure: body and head, the slave "lamp" (a rigged hat) hanging at the puppet, the
// roots "skeletal" (walk, turns, idle) and "face", the poses "blink" and "smile".
class FigureTest : public PuppetTest
{
protected:
    // The base class is built first, so the triangles and the figure are both available to these
    // tests.
    FigureTest() { MakeTestFigure(); }

    std::unique_ptr<cl_Puppet> Figure(const std::string& weights = FIGURE_WEIGHTS)
    {
        auto puppet = std::make_unique<cl_Puppet>(Scene());
        puppet->SetName("figure");
        ReadPuppetXml(*puppet, R"(<puppet><submeshes><submesh meshfile="figure_body.mesh" name="body"/>
            <submesh meshfile="figure_head.mesh" name="head"/></submeshes>
            <slaveobjects><slave id="lamp" meshfile="figure_hat.mesh" position="avatar"/></slaveobjects>
            <animations>)" + weights +
                                   R"(</animations>
            <poses><pose name="blink" posename="blink"/><pose name="smile" posename="smile"/></poses></puppet>)");
        // The puppet does not place itself, and positions in the world need the node in the scene.
        Root().addChild(puppet->GetSceneNode());
        return puppet;
    }
    static Ogre::AnimationState* State(const cl_Puppet& puppet, const char* clip)
    {
        return puppet.GetMainEntity()->getAnimationState(clip);
    }

    // The walk and the idle clip start silent, because a weight of 0 stands on the way to each.
    // "loop" already has 1, so raising "skeletal/walk" alone is enough to play the walk.
    static constexpr const char* FIGURE_WEIGHTS =
        R"(<weight name="skeletal" value="1"><weight name="walk" value="0"><weight name="loop" value="1">
             <animation name="walk" loop="true"/></weight></weight>
             <weight name="idle" value="0"><animation name="idle"/></weight>
             <weight name="enter" value="0"><animation name="enter"/></weight></weight>
           <weight name="face" value="0"><animation name="wave"/></weight>)";
};

TEST_F(FigureTest, AnimationPathsNameTheSameNodeWhateverTheirSlashes)
{
    const std::unique_ptr<cl_Puppet> puppet = Figure();
    const cl_PuppetAnimWeight* loop = puppet->ResolveAnimPath("skeletal/walk/loop");
    ASSERT_NE(loop, nullptr);
    // Extra slashes are ignored at the start, in the middle and at the end. A path with no names
    // in it gives null without a message, while an unknown first name is an error quoted exactly
    // as it was passed.
    struct Case
    {
        const char* path;
        const cl_PuppetAnimWeight* node;
        const char* message;
    } cases[] = {
        {"/skeletal//walk/loop/", loop, nullptr},
        {"skeletal///walk/loop//", loop, nullptr},
        {"", nullptr, nullptr},
        {"///", nullptr, nullptr},
        {"walk/loop", nullptr, "AnimPath 'walk/loop' could not be resolved."},
        {"/nowhere", nullptr, "AnimPath '/nowhere' could not be resolved."},
    };
    for (const Case& c : cases)
    {
        m_log.Clear();
        EXPECT_EQ(puppet->ResolveAnimPath(c.path), c.node) << c.path;
        if (c.message)
            EXPECT_TRUE(m_log.Contains(c.message, cl_Logger::LEVEL_ERROR)) << c.path;
        else
            EXPECT_TRUE(m_log.Lines().empty()) << c.path;
    }

    // Only the first name has to exist as a root; the nodes below it are made on demand. A
    // misspelt path below a known root therefore gives a new, empty node instead of null.
    cl_PuppetAnimWeight* made = puppet->ResolveAnimPath("skeletal/walk/loop/left/deep");
    ASSERT_NE(made, nullptr) << "missing children are created";
    // The node's path leaves out its root's name, so it cannot be given back to ResolveAnimPath as
    // it stands.
    EXPECT_EQ(made->GetPath(), "/walk/loop/left/deep");
    EXPECT_EQ(made->GetMainAnimation(), nullptr);
    EXPECT_EQ(puppet->ResolveAnimPath("skeletal/walk/loop/left/deep"), made);
}

TEST_F(FigureTest, AnEventKeyWithAPathHearsThatAnimationOnly)
{
    std::vector<std::string> heard;
    EventEar walk("walk", heard);
    EventEar every("every", heard);
    const std::unique_ptr<cl_Puppet> puppet = Figure();
    puppet->AddAnimationEventListener("skeletal/walk/loop#activated", &walk);
    // Another spelling of the same path. It leads to the same node and event, so the listener is
    // still registered once.
    puppet->AddAnimationEventListener("/skeletal/walk/loop/#activated", &walk);
    puppet->AddAnimationEventListener("activated", &every);

    puppet->ResolveAnimPath("skeletal/walk")->SetTarget(1.0f, 0.0f);
    puppet->Update(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"walk activated", "every activated"})) << "once each";
    heard.clear();
    puppet->ResolveAnimPath("skeletal/idle")->SetTarget(1.0f, 0.0f);
    puppet->Update(0.1f);
    EXPECT_EQ(heard, std::vector<std::string>{"every activated"});

    heard.clear();
    // One removal takes away what was added under both spellings.
    puppet->RemoveAnimationEventListener("skeletal/walk/loop#activated", &walk);
    // The walk has to go silent and start again, as "activated" fires only on the change from
    // disabled to enabled.
    puppet->ResolveAnimPath("skeletal/walk")->SetTarget(0.0f, 0.0f);
    puppet->Update(0.1f);
    puppet->ResolveAnimPath("skeletal/walk")->SetTarget(1.0f, 0.0f);
    puppet->Update(0.1f);
    EXPECT_EQ(heard, std::vector<std::string>{"every activated"});

    m_log.Clear();
    puppet->AddAnimationEventListener("skeletal/walk#activated", &walk);
    EXPECT_TRUE(m_log.Lines().empty()) << "a node without a main animation takes no listener";
}

TEST_F(FigureTest, AnEventKeyHearsItsAnimationOnceTheModelBringsIt)
{
    std::vector<std::string> heard;
    EventEar gesture("gesture", heard);
    EventEar run("run", heard);
    EventEar idle("idle", heard);
    const std::unique_ptr<cl_Puppet> puppet = Figure();
    puppet->AddAnimationEventListener("gesture#activated", &gesture);    // no such root yet
    puppet->AddAnimationEventListener("skeletal/run#activated", &run);   // no such node yet
    puppet->AddAnimationEventListener("skeletal/idle#activated", &idle); // there, then read anew
    // Unloading destroys the tree, so these registrations have to be kept by the puppet itself and
    // tied to the new nodes when the next model is read.
    puppet->Unload();
    ReadPuppetXml(*puppet,
                  R"(<puppet><submeshes><submesh meshfile="figure_body.mesh" name="body"/></submeshes>
        <animations><weight name="skeletal" value="1"><weight name="idle" value="1"><animation name="idle"/>
        </weight><weight name="run" value="1"><animation name="run"/></weight></weight>
        <weight name="gesture" value="1"><animation name="wave"/></weight></animations></puppet>)");
    puppet->Update(0.1f);
    // The test is about who hears its clip, not about the order between branches, so the notes are
    // sorted before they are compared.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"gesture activated", "idle activated", "run activated"}));
}

TEST_F(FigureTest, APuppetThatGoesTellsEachListenerStillRegisteredOnceWhateverItsKeysReach)
{
    std::vector<std::string> heard;
    EventEar named("named", heard);
    EventEar reloaded("reloaded", heard);
    EventEar nowhere("nowhere", heard);
    EventEar removed("removed", heard);
    {
        const std::unique_ptr<cl_Puppet> puppet = Figure();
        puppet->AddAnimationEventListener("activated", &named);
        // Registered for a second event, yet it may be told only once that the puppet has gone.
        puppet->AddAnimationEventListener("start", &named);
        puppet->AddAnimationEventListener("skeletal/walk/loop#activated", &reloaded);
        puppet->AddAnimationEventListener("skeletal/nowhere#activated", &nowhere);
        puppet->AddAnimationEventListener("activated", &removed);
        puppet->RemoveAnimationEventListener("activated", &removed);
        // With the tree gone, the listeners known by a path can be found only in what the puppet
        // itself has kept. They must still be told.
        puppet->Unload();
    }
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"named gone", "nowhere gone", "reloaded gone"}));
}

TEST_F(FigureTest, TheFallbackPlaysOnlyWhileNothingElseDoes)
{
    const std::unique_ptr<cl_Puppet> puppet = Figure();
    Ogre::AnimationState* idle = State(*puppet, "idle");
    // A negative time lets the fallback's clock run, while a time of 0 or more pins it there, as
    // the 1.5 further down shows.
    puppet->SetFallbackAnimation(puppet->ResolveAnimPath("skeletal/idle"), -1.0f);
    puppet->Update(0.5f);
    EXPECT_FALSE(idle->getEnabled()) << "not switched on";

    puppet->SetFallbackSwitchedOn(true);
    // The poses play through an animation state of their own on the entities. If that counted as
    // another clip, a blink would switch the fallback off.
    puppet->GetPose("blink")->SetWeight(1.0f, 0.0f);
    puppet->Update(0.5f);
    EXPECT_TRUE(idle->getEnabled()) << "the poses do not count";
    EXPECT_EQ(idle->getWeight(), 1.0f);
    // The first update did not show the clip and so did not move its clock: 0.5, not 1.0.
    EXPECT_FLOAT_EQ(idle->getTimePosition(), 0.5f) << "its clock runs";
    EXPECT_FALSE(puppet->IsOtherAnimationActive()) << "the fallback shown does not count";

    puppet->ResolveAnimPath("skeletal/walk")->SetTarget(1.0f, 0.0f);
    puppet->Update(0.1f);
    EXPECT_FALSE(idle->getEnabled()) << "back to its own flag the moment another clip plays";
    EXPECT_TRUE(puppet->IsOtherAnimationActive());

    puppet->ResolveAnimPath("skeletal/walk")->SetTarget(0.0f, 0.0f);
    puppet->SetFallbackAnimation(puppet->ResolveAnimPath("skeletal/idle"), 1.5f);
    // The walk has stopped and the switch is still on, so the fallback returns in this same
    // update. The tenth of a second does not move the pinned clock.
    puppet->Update(0.1f);
    EXPECT_TRUE(idle->getEnabled());
    EXPECT_FLOAT_EQ(idle->getTimePosition(), 1.5f) << "held where it was given";

    puppet->SetFallbackAnimation(puppet->ResolveAnimPath("skeletal/walk"), -1.0f);
    // The old clip is let go at once, without waiting for an update; otherwise it would go on
    // playing with nobody to stop it.
    EXPECT_FALSE(idle->getEnabled()) << "a replaced fallback gets its flag back";
    puppet->Update(0.1f);
    EXPECT_FALSE(State(*puppet, "walk")->getEnabled()) << "a node without a main animation shows nothing";
}

TEST_F(FigureTest, ABlendWhoseWeightsSumAboveOneIsAveragedByTheSkeleton)
{
    // Two roots each play one clip at full weight. OGRE's skeletons average such a blend; the puppet
    // leaves it so.
    const std::unique_ptr<cl_Puppet> puppet = Figure();
    puppet->ResolveAnimPath("skeletal/idle")->SetTarget(1.0f, 0.0f);
    puppet->ResolveAnimPath("face")->SetTarget(1.0f, 0.0f);
    puppet->Update(1.0f);
    EXPECT_EQ(State(*puppet, "idle")->getWeight(), 1.0f);
    EXPECT_EQ(State(*puppet, "wave")->getWeight(), 1.0f);
    Ogre::SkeletonInstance& skeleton = *puppet->GetSkeleton();
    // Nothing is rendered here, so the bones are posed by hand from the entity's states. A plain
    // sum of both lifts would put the hand at 4.5.
    skeleton.setAnimationState(*puppet->GetMainEntity()->getAllAnimationStates());
    // The hand rests at 2; idle lifts it by 0.5 at one second, the wave by 2: averaged 1.25.
    EXPECT_NEAR(skeleton.getBone("hand")->getPosition().y, 3.25f, 1e-4f);
}

TEST_F(FigureTest, ATeleportedPuppetShowsItsFadeTargetsInTheNextFrame)
{
    const std::unique_ptr<cl_Puppet> puppet = Figure();
    cl_PuppetAnimWeight* walk = puppet->ResolveAnimPath("skeletal/walk");
    walk->SetTarget(1.0f, 5.0f);
    // In a normal step of 0.1 the five-second fade would reach only 0.02. The flag makes the one
    // update that follows jump to the targets, and is then cleared.
    puppet->SetFinishFades(true);
    puppet->Update(0.1f);
    EXPECT_EQ(walk->GetValue(), 1.0f);
    EXPECT_FALSE(walk->IsFading());
    EXPECT_FALSE(puppet->GetFinishFades());
}

TEST_F(FigureTest, PosesBlendThroughThePosesAnimationWhileInUse)
{
    const std::unique_ptr<cl_Puppet> puppet = Figure();
    PuppetPose& blink = *puppet->GetPose("blink");
    // The count tells in how many meshes the pose was found, so a pose that lists no slave looks
    // through the submeshes only.
    EXPECT_EQ(blink.GetReferenceCount(), 1u) << "the head's: the body has no such pose";
    TiXmlDocument more;
    more.Parse(R"(<pose name="blink" posename="blink" slave="lamp"/>)");
    puppet->AddPose(*more.RootElement());
    // Reading the same element again must not add the lamp twice, or its pose would be counted
    // double.
    puppet->AddPose(*more.RootElement());
    EXPECT_EQ(blink.GetReferenceCount(), 2u) << "the lamp's added once";
    Ogre::AnimationState* poses = State(*puppet, "puppet_poses");
    // The influence written into this key frame is what Ogre uses to move the vertices, so it is
    // checked there and not only in the pose object.
    const Ogre::VertexPoseKeyFrame& head = *puppet->GetSubMesh("head")
                                                .entity->getMesh()
                                                ->getAnimation("puppet_poses")
                                                ->getVertexTrack(0)
                                                ->getVertexPoseKeyFrame(0);

    blink.SetWeight(1.0f, 1.0f);
    puppet->Update(0.25f);
    // A quarter of the one-second fade has passed.
    EXPECT_FLOAT_EQ(blink.GetWeight(), 0.25f);
    EXPECT_FLOAT_EQ(head.getPoseReferences()[0].influence, 0.25f);
    EXPECT_TRUE(poses->getEnabled());
    blink.SetWeight(0.0f, 0.0f);
    puppet->Update(0.25f);
    EXPECT_FLOAT_EQ(head.getPoseReferences()[0].influence, 0.0f);
    // With no pose in use the state is switched off, so the entity does not blend vertices for
    // nothing.
    EXPECT_FALSE(poses->getEnabled());
    // The base influence works beside the weight: the weight stays at 0, yet the key frame gets
    // 0.5 and the animation has to be switched on again.
    blink.SetBaseInfluence(0.5f);
    puppet->Update(0.25f);
    EXPECT_FLOAT_EQ(head.getPoseReferences()[0].influence, 0.5f);
    EXPECT_TRUE(poses->getEnabled());
}

TEST_F(FigureTest, APoseNamingNoPoseOfItsMeshesIsLogged)
{
    // A misspelt pose name would leave a face that never blinks or smiles, and nothing said why.
    const std::unique_ptr<cl_Puppet> puppet = Figure();
    // The lamp's mesh has the pose "blink" but not "smile", and the submeshes have no "wnik". A
    // null message stands for a pose that is found, whether it is new to the lamp or already
    // known.
    struct Case
    {
        const char* pose;
        const char* message;
    } cases[] = {
        {R"(<pose name="wink" posename="wnik"/>)",
         "The pose 'wink' of the puppet 'figure' finds no pose 'wnik' in its meshes."},
        {R"(<pose name="grin" posename="smile" slave="lamp"/>)",
         "The pose 'grin' of the puppet 'figure' finds no pose 'smile' in its meshes."},
        {R"(<pose name="blank"/>)",
         "The pose 'blank' of the puppet 'figure' finds no pose '' in its meshes."},
        {R"(<pose name="blink" posename="blink" slave="lamp"/>)", nullptr},
        {R"(<pose name="blink" posename="blink"/>)", nullptr},
    };
    for (const Case& c : cases)
    {
        m_log.Clear();
        TiXmlDocument pose;
        pose.Parse(c.pose);
        puppet->AddPose(*pose.RootElement());
        if (c.message)
        {
            EXPECT_TRUE(m_log.Contains(c.message, cl_Logger::LEVEL_WARNING)) << c.pose;
        }
        else
        {
            EXPECT_TRUE(m_log.Lines().empty()) << c.pose << ": read again, it adds nothing but says nothing";
        }
    }
    // A pose that found nothing still exists under its name, so GetPose gives an object without
    // references instead of null.
    EXPECT_EQ(puppet->GetPose("wink")->GetReferenceCount(), 0u);
    // The figure's own blink plus the lamp's; the last case, read a second time, has not raised
    // the count.
    EXPECT_EQ(puppet->GetPose("blink")->GetReferenceCount(), 2u);
}

TEST_F(FigureTest, ASlaveAnimationHangsItsSlaveWhereItBelongsWhileItIsShown)
{
    Ogre::SceneNode* game = Root().createChildSceneNode("_game");
    // Used as an index into the array of expected parents, so the order here has to match the
    // order there.
    enum Where
    {
        AT_PUPPET, // the slave's "avatar": the puppet's node
        NOWHERE,
        AT_ROOT, // the scene's root
    };
    struct Case
    {
        const char* name;
        const char* attributes;
        std::vector<float> steps;
        Where where;
        // The expected clock after all steps. With fixedtime the steps of 0.1 and 0.7 leave it at
        // 0.5, inside the window from 0.4 to 0.6, while a running clock would be at 0.8 and
        // outside.
        float clock;
    } cases[] = {
        {"inside its window", R"(show="0.25" hide="0.75")", {0.5f}, AT_PUPPET, 0.5f},
        {"before its window", R"(show="0.25")", {0.1f}, NOWHERE, 0.1f},
        {"after its window", R"(hide="0.75")", {0.8f}, NOWHERE, 0.8f},
        {"an empty window never shows", R"(hide="0")", {0.0f}, NOWHERE, 0.0f},
        {"stored", R"(position="stored")", {0.5f}, AT_ROOT, 0.5f},
        {"a fixed time pins the clock",
         R"(fixedtime="0.5" show="0.4" hide="0.6")",
         {0.1f, 0.7f},
         AT_PUPPET,
         0.5f},
    };
    // The clock goes on outside the window too: hidden at 0.1 and 0.8, the slave's clip still
    // stands at these times.
    for (const Case& c : cases)
    {
        const std::unique_ptr<cl_Puppet> puppet =
            Figure(std::string(R"(<weight name="lamp" value="1"><animation name="wave" slave="lamp" )") +
                   c.attributes + "/></weight>");
        for (const float step : c.steps)
            puppet->Update(step);
        // A slave that is not shown has no parent at all. The scene's root is here the node named
        // "_game", not Ogre's own root node.
        const Ogre::Node* expected[] = {puppet->GetSceneNode(), nullptr, game};
        EXPECT_EQ(puppet->GetSlave("lamp").node->getParent(), expected[c.where]) << c.name;
        EXPECT_FLOAT_EQ(puppet->GetSlave("lamp").entity->getAnimationState("wave")->getTimePosition(),
                        c.clock)
            << c.name;
    }
}

TEST_F(FigureTest, SlaveObjectsFindTheNodesTheyHangUnder)
{
    Ogre::SceneNode* game = Root().createChildSceneNode("_game");
    Ogre::SceneNode* hook = Root().createChildSceneNode("hook");
    const std::unique_ptr<cl_Puppet> puppet = Figure();
    ASSERT_TRUE(puppet->AddSlaveObject("loose", "prop.mesh", "parent"));
    // The fourth argument gives the slave a place of its own, which then wins over the name passed
    // to FindNode.
    ASSERT_TRUE(puppet->AddSlaveObject("hooked", "prop.mesh", "parent", "hook"));
    // For a slave without a place, "avatar" and "Parent" mean the puppet's node, and "SceneRoot"
    // means "_game" in either spelling. Other names are looked up in the scene, with null when
    // nothing is found. The lamp was read with the place "avatar", so even "hook" leads to the
    // puppet.
    struct Case
    {
        const char* slave;
        const char* name;
        Ogre::SceneNode* node;
    } cases[] = {
        {"loose", "", puppet->GetSceneNode()},
        {"loose", "avatar", puppet->GetSceneNode()},
        {"loose", "Parent", puppet->GetSceneNode()},
        {"loose", "SceneRoot", game},
        {"loose", "sceneroot", game},
        {"loose", "hook", hook},
        {"loose", "nowhere", nullptr},
        {"hooked", "SceneRoot", hook},
        {"lamp", "hook", puppet->GetSceneNode()},
        {"nobody", "hook", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(puppet->FindNode(c.slave, c.name), c.node) << c.slave << " " << c.name;
}

TEST_F(FigureTest, ANodeGoesWhereAClipStartsAndBonesHaveWorldPositions)
{
    const std::unique_ptr<cl_Puppet> puppet = Figure();
    Ogre::SceneNode* origin = Root().createChildSceneNode();
    origin->setPosition(10, 0, 0);
    // The result is reckoned from this initial state. The node is then moved far away to show that
    // its current position does not count, so repeated calls do not add up.
    origin->setInitialState();
    origin->setPosition(99, 99, 99);
    // The clip begins at (0, 0, -50) turned by 180 degrees; added to the initial (10, 0, 0) this
    // gives (10, 0, -50).
    puppet->ApplyAnimOriginToSceneNode(origin, "skeletal/enter");
    EXPECT_TRUE(origin->getPosition().positionEquals(Ogre::Vector3(10, 0, -50), 1e-4f))
        << origin->getPosition();
    EXPECT_TRUE(origin->getOrientation().equals(Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Y),
                                                Ogre::Degree(0.01f)));
    origin->setPosition(7, 7, 7);
    puppet->ApplyAnimOriginToSceneNode(origin, "skeletal/walk");
    EXPECT_EQ(origin->getPosition(), Ogre::Vector3(7, 7, 7)) << "a node without a main animation";

    Ogre::SceneNode& node = *puppet->GetSceneNode();
    node.setPosition(10, 0, 0);
    node.setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    node.setScale(2, 2, 2);
    // The same sum as for a tag point: the hand's height of 2 is doubled by the scale and 10 is
    // added along x.
    EXPECT_TRUE(puppet->GetWorldPosition("hand").positionEquals(Ogre::Vector3(10, 4, 0), 1e-4f));
    // An unknown bone gives the zero vector, which a caller cannot tell from a bone that really is
    // at the origin.
    EXPECT_EQ(puppet->GetWorldPosition("tail"), Ogre::Vector3::ZERO);
    cl_Puppet bare(Scene());
    bare.ApplyAnimOriginToSceneNode(origin, "skeletal/enter");
    EXPECT_TRUE(m_log.Contains("Puppet unknown doesn't have Skeleton!", cl_Logger::LEVEL_ERROR));
}

TEST_F(FigureTest, AClipReadAgainIntoAPlayingNodeTakesOverFromTheOneItPlayed)
{
    // A scene's file may give a node of the character's tree another clip while the node plays. The clip
    // it played stops, whether the new name is found or misspelt; a found one plays in its place.
    struct Case
    {
        const char* clip;
        bool found;
    } cases[] = {{"wave", true}, {"wavee", false}};
    for (const Case& c : cases)
    {
        std::vector<std::string> heard;
        EventEar ear("idle", heard);
        const std::unique_ptr<cl_Puppet> puppet = Figure();
        puppet->AddAnimationEventListener("skeletal/idle#deactivated", &ear);
        puppet->ResolveAnimPath("skeletal/idle")->SetTarget(1.0f, 0.0f);
        puppet->Update(0.5f);
        ASSERT_TRUE(State(*puppet, "idle")->getEnabled());

        m_log.Clear();
        // The element has no submeshes: it is read into the puppet that is already loaded, and its
        // weights meet nodes of the same names.
        ReadPuppetXml(*puppet, std::string(R"(<puppet><animations><weight name="skeletal" value="1">
            <weight name="idle" value="1"><animation name=")") +
                                   c.clip + R"("/></weight></weight></animations></puppet>)");
        puppet->Update(0.25f);
        EXPECT_FALSE(State(*puppet, "idle")->getEnabled()) << c.clip;
        // The old clip is reported as ended to the listener of its path, although the node by then
        // belongs to another clip or to none.
        EXPECT_EQ(heard, std::vector<std::string>{"idle deactivated"}) << c.clip;
        // "wave" is also the clip of the root "face", but that root stands at 0, so only the idle
        // node can have enabled it.
        EXPECT_EQ(State(*puppet, "wave")->getEnabled(), c.found) << c.clip;
        if (c.found)
        {
            EXPECT_FLOAT_EQ(State(*puppet, "wave")->getTimePosition(), 0.25f) << "from its start";
        }
        else
        {
            EXPECT_TRUE(
                m_log.Contains("Could not retrieve main animation 'wavee'!", cl_Logger::LEVEL_WARNING));
        }
    }
}

TEST_F(FigureTest, UnloadEmptiesTheModelAndTheSamePuppetReadsItAgain)
{
    std::vector<std::string> heard;
    EventEar ear("ear", heard);
    // The clip "bow" comes from a skeleton file of its own, which is merged into the figure's
    // skeleton while the model loads.
    const std::unique_ptr<cl_Puppet> puppet =
        Figure(std::string(FIGURE_WEIGHTS) +
               R"(<weight name="extra"><animation name="bow" skeletonfile="extra.skeleton"/>
                                         </weight>)");
    const std::string node = puppet->GetSceneNode()->getName();
    puppet->AddAnimationEventListener("activated", &ear);
    puppet->SetActive(true);
    puppet->SetFallbackSwitchedOn(true);
    // The fallback points at a node of the tree that is about to go, so unloading has to forget it
    // or the next update would follow a dead pointer.
    puppet->SetFallbackAnimation(puppet->ResolveAnimPath("skeletal/idle"), -1.0f);
    puppet->Update(0.1f);
    // Shows that the things looked for after unloading were there before; otherwise their absence
    // would prove nothing.
    ASSERT_TRUE(Scene().hasSceneNode(node + "_mesh1"));
    ASSERT_TRUE(puppet->GetMainEntity()->hasAnimationState("bow"));

    EXPECT_TRUE(puppet->Unload());
    EXPECT_FALSE(Scene().hasSceneNode(node + "_mesh0"));
    EXPECT_FALSE(Scene().hasSceneNode(node + "_mesh1"));
    EXPECT_FALSE(Scene().hasEntity(node + "_entity0"));
    EXPECT_TRUE(puppet->GetSubMeshNames().empty());
    EXPECT_TRUE(puppet->GetSlaveIds().empty());
    EXPECT_EQ(puppet->GetMainEntity(), nullptr);
    EXPECT_EQ(puppet->GetSkeleton(), nullptr);
    EXPECT_EQ(puppet->GetPose("blink"), nullptr);
    EXPECT_EQ(puppet->GetRoot("skeletal"), nullptr);
    // The skeleton is a resource shared by all entities that use it, so a clip left in it would
    // outlast this puppet and show up in others.
    EXPECT_FALSE(Ogre::SkeletonManager::getSingleton().getByName("figure.skeleton")->hasAnimation("bow"))
        << "the merged skeleton file is taken out again";
    EXPECT_TRUE(puppet->IsActive());
    // The puppet is still active and may be updated before a new model is read, so an update
    // without an entity has to do nothing.
    puppet->Update(0.1f);

    heard.clear();
    ReadPuppetXml(*puppet, R"(<puppet><submeshes><submesh meshfile="figure_body.mesh"/></submeshes>
        <animations><weight name="a" value="1"><animation name="walk"/></weight></animations></puppet>)");
    // The numbering of the parts starts again at 0, which works only because the old entity of
    // that name is gone. A submesh without a name is called by its number.
    EXPECT_EQ(puppet->GetSubMesh("subMesh0").entity->getName(), node + "_entity0");
    EXPECT_EQ(puppet->GetRootBoneHandle(), 1);
    puppet->Update(0.1f);
    // The listener was registered before the unloading and hears the first clip of the new model
    // without registering again.
    EXPECT_EQ(heard, std::vector<std::string>{"ear activated"}) << "the listeners stay";
}
} // namespace
