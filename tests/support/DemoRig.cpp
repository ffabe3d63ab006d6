/*
 * Makes puppets and characters from the demo's built data or from a test's own XML, in a world
 * that can be run frame by frame. The parsed characters file stays in a member, and Character
 * finds in it the elements that MakePuppet, MakeCharacter and ControlXml read. The caller owns
 * what is made, but it uses the scene manager of m_world, so it must be destroyed before the
 * DemoRig.
 */
#include "support/DemoRig.h"

#include "common/XmlHelpers.h"
#include "common/XmlParse.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterLoader.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_PuppetControl.h"
#include "support/PuppetXml.h"

#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

DemoRig::DemoRig()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // Initialising a group parses the scripts in the locations known by then, so the folder has to
    // be added first.
    groups.addResourceLocation(QUILLMERE_BUILT_DEMO_DIR "data/chapter1", "FileSystem", "CHAPTERDATA");
    groups.initialiseResourceGroup("CHAPTERDATA");
    EXPECT_TRUE(LoadXmlFile(m_characters, QUILLMERE_BUILT_DEMO_DIR "data/chapter1/characters.tdf"));
}

DemoRig::~DemoRig() = default;

const TiXmlElement* DemoRig::Character(const std::string& character) const
{
    const TiXmlElement* root = m_characters.RootElement();
    for (const TiXmlElement* element = root ? root->FirstChildElement("character") : nullptr; element;
         element = element->NextSiblingElement("character"))
    {
        if (character == element->Attribute("assetref"))
            return element;
    }
    return nullptr;
}

std::unique_ptr<cl_ControlledPuppet> DemoRig::MakePuppet(const std::string& character)
{
    auto puppet = std::make_unique<cl_ControlledPuppet>(m_world.SceneManager());
    puppet->SetName(character);
    const TiXmlElement* element = Character(character);
    EXPECT_NE(element, nullptr) << character;
    // The check for null keeps a missing character from being dereferenced. The expectation only
    // records the failure, so the caller still gets a puppet, though one without that data.
    EXPECT_TRUE(element && puppet->FromXml(element->FirstChildElement("puppet"))) << character;
    Place(*puppet);
    return puppet;
}

std::unique_ptr<cl_ControlledPuppet> DemoRig::MakePuppetOf(const std::string& name, const std::string& xml)
{
    auto puppet = std::make_unique<cl_ControlledPuppet>(m_world.SceneManager());
    puppet->SetName(name);
    EXPECT_TRUE(ReadPuppetXml(*puppet, xml)) << name;
    Place(*puppet);
    return puppet;
}

// Loads in two steps: the puppet comes from the demo's data, everything else from the children
// given, so the demo's other elements for that character stay out. Unlike the puppets made above,
// the character is not passed to Place.
std::unique_ptr<cl_Character> DemoRig::MakeCharacter(const std::string& character,
                                                     const std::string& children)
{
    auto made = std::make_unique<cl_Character>(m_world.SceneManager(), character);
    const TiXmlElement* element = Character(character);
    EXPECT_NE(element, nullptr) << character;
    EXPECT_TRUE(element && made->GetPuppet()->FromXml(element->FirstChildElement("puppet"))) << character;
    TiXmlDocument document;
    // The name and the children are pasted in unescaped, so the name must not contain a quote or
    // an ampersand, and the children must be well-formed XML.
    ParseXml(document, "<character assetref=\"" + character + "\">" + children + "</character>",
             "the character");
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    EXPECT_TRUE(cl_CharacterLoader::Load(document.RootElement(), made.get()));
    return made;
}

void DemoRig::Place(cl_ControlledPuppet& puppet)
{
    m_world.GameRoot()->addChild(puppet.GetSceneNode());
    puppet.SetActive(true);
}

// Printed back to text, so that the result can go to Register, which parses it again. A missing
// character, a character without controls and an unknown name all give the empty string, which
// Register takes as nothing to read.
std::string DemoRig::ControlXml(const std::string& character, const std::string& name) const
{
    const TiXmlElement* element = Character(character);
    const TiXmlElement* controls = element ? element->FirstChildElement("controls") : nullptr;
    for (const TiXmlElement* control = controls ? controls->FirstChildElement() : nullptr; control;
         control = control->NextSiblingElement())
    {
        if (name == AttributeOrEmpty(*control, "name"))
        {
            TiXmlPrinter printer;
            control->Accept(&printer);
            return printer.CStr();
        }
    }
    return "";
}

void DemoRig::Register(cl_ControlledPuppet& puppet, const std::string& name,
                       std::unique_ptr<cl_PuppetControl> control, const std::string& xml,
                       IPuppetControlListener* listener)
{
    // Taken before the move, which empties control; the puppet then holds the same object.
    cl_PuppetControl& registered = *control;
    // A refused control ends the function here, before the reference is used. ASSERT leaves only
    // this function, so the calling test runs on unless it checks for the failure.
    ASSERT_TRUE(puppet.AddControl(name, std::move(control))) << name;
    // Owner and listener are set before the XML is read, so both are in place while FromXml runs.
    registered.SetOwner(&m_owner);
    registered.SetListener(listener);
    if (xml.empty())
        return;
    TiXmlDocument document;
    ParseXml(document, xml, "the control's element");
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    registered.FromXml(document.RootElement());
}

int DemoRig::Frames(int count, float dt, const std::function<bool()>& until)
{
    return m_world.Frames(count, dt, until);
}
