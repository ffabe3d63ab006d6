#include "graphics/puppets/PuppetModelReader.h"

#include "common/LogCall.h"
#include "common/Orientation.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/puppets/ExistingMaterial.h"
#include "graphics/puppets/cl_Puppet.h"

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace
{
// The highest render queue a submesh may take: the queues above belong to the overlays.
const int MAX_RENDER_QUEUE = 105;

// Where the element lies, for a line about a slip in it: the puppet (named after its item or character),
// the element, its file and its row.
std::string Place(const cl_Puppet& puppet, const TiXmlElement& element)
{
    return ElementPlace("Puppet", puppet.GetName(), element);
}

// Three numbers separated by blanks; zero when unreadable.
Ogre::Vector3 VectorOf(const char* text)
{
    return Ogre::StringConverter::parseVector3(text ? text : "");
}

// Gives the mesh the bounds of the "min" and "max" attributes of a "bounds" element, padded. A missing
// corner, or corners that make no box (a minimum above the maximum, a number out of range), are logged
// with the element's place and change nothing.
void SetBounds(Ogre::Entity& entity, const TiXmlElement& bounds, const cl_Puppet& puppet)
{
    if (!bounds.Attribute("min") || !bounds.Attribute("max"))
    {
        LOG_WARNING("%s: The bounds of the mesh '%s' lack 'min' or 'max' and are ignored.",
                    Place(puppet, bounds).c_str(), entity.getMesh()->getName().c_str());
        return;
    }
    const Ogre::Vector3 low = VectorOf(bounds.Attribute("min"));
    const Ogre::Vector3 high = VectorOf(bounds.Attribute("max"));
    const bool finite = std::isfinite(low.x + low.y + low.z + high.x + high.y + high.z);
    if (!finite || low.x > high.x || low.y > high.y || low.z > high.z)
    {
        LOG_WARNING("%s: The bounds of the mesh '%s' are no box and are ignored.",
                    Place(puppet, bounds).c_str(), entity.getMesh()->getName().c_str());
        return;
    }
    entity.getMesh()->_setBounds(Ogre::AxisAlignedBox(low, high), true);
}

// The transform of the submesh's node. A rotation of no length is logged, naming its place, the submesh
// and its mesh file, and the node keeps its orientation.
void ReadSubNode(const TiXmlElement& subNode, const std::string& name, const char* meshFile,
                 const cl_Puppet& puppet, Ogre::SceneNode& node)
{
    if (const TiXmlElement* position = subNode.FirstChildElement("position"))
        node.setPosition(ParseVector3(position));
    if (const TiXmlElement* rotation = subNode.FirstChildElement("rotation"))
    {
        const Ogre::Quaternion orientation = ParseQuaternion(rotation);
        if (IsOrientation(orientation))
            node.setOrientation(orientation);
        else
            LOG_WARNING("%s: The rotation of the submesh '%s' (mesh file '%s') has no length and is ignored.",
                        Place(puppet, *rotation).c_str(), name.c_str(), meshFile);
    }
    if (const TiXmlElement* scale = subNode.FirstChildElement("scale"))
        node.setScale(ParseVector3(scale));
}

// The material on the whole entity. One that no resource group holds is named with its place, and the
// submesh keeps its mesh's materials.
void SetMaterial(Ogre::Entity& entity, const char* material, const std::string& name, const char* meshFile,
                 const cl_Puppet& puppet, const TiXmlElement& element)
{
    if (!SetExistingMaterial(entity, material))
        LOG_WARNING("%s: The material '%s' of the submesh '%s' (mesh file '%s') does not exist; the submesh "
                    "keeps its mesh's materials.",
                    Place(puppet, element).c_str(), material, name.c_str(), meshFile);
}

void ReadSubMeshBounds(const TiXmlElement& bounds, const std::string& name, cl_Puppet& puppet)
{
    const std::string type = AttributeOrEmpty(bounds, "type");
    if (type == "fixed")
        SetBounds(*puppet.GetSubMesh(name).entity, bounds, puppet);
    else if (type == "dynamic")
    {
        puppet.SetSubMeshDynamicBounds(name, true);
        LOG_WARNING("%s: DynamicBounds are not supported...", Place(puppet, bounds).c_str());
    }
    else
        LOG_WARNING("%s: Could not set Submesh bounds because of missing or unknown type information!",
                    Place(puppet, bounds).c_str());
}

// The slave node's turn: the text is the axis, "angle" the degrees about it. Without an angle or an axis
// (or with one that is no finite number) it turns nothing, logged with the element's place.
void ReadSlaveRotation(const TiXmlElement& rotation, const cl_Puppet& puppet, Ogre::SceneNode& node)
{
    const char* degrees = rotation.Attribute("angle");
    Ogre::Quaternion orientation;
    if (!degrees ||
        !TurnAbout(VectorOf(rotation.GetText()), Ogre::StringConverter::parseAngle(degrees), orientation))
    {
        LOG_WARNING("%s: The rotation of a SlaveObject lacks its angle or axis and is ignored.",
                    Place(puppet, rotation).c_str());
        return;
    }
    node.setOrientation(orientation);
}
} // namespace

Ogre::Vector3 ParseVector3(const TiXmlElement* element)
{
    if (!element)
        return Ogre::Vector3::ZERO;
    return Ogre::Vector3(NumberAttribute(*element, "x", 0.0f), NumberAttribute(*element, "y", 0.0f),
                         NumberAttribute(*element, "z", 0.0f));
}

Ogre::Quaternion ParseQuaternion(const TiXmlElement* element)
{
    if (!element)
        return Ogre::Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
    return Ogre::Quaternion(NumberAttribute(*element, "w", 1.0f), NumberAttribute(*element, "x", 0.0f),
                            NumberAttribute(*element, "y", 0.0f), NumberAttribute(*element, "z", 0.0f));
}

bool SubMeshFromXml(const TiXmlElement* element, cl_Puppet& puppet)
{
    if (!element || element->ValueStr() != "submesh")
        return true;
    const char* meshFile = element->Attribute("meshfile");
    if (!meshFile)
    {
        LOG_WARNING("%s: Submesh definition lacks required attribute 'meshfile'!",
                    Place(puppet, *element).c_str());
        return true;
    }
    const char* givenName = element->Attribute("name");
    const std::string name =
        givenName ? givenName : Format("subMesh%i", static_cast<int>(puppet.GetSubMeshNames().size()));
    if (!puppet.AddSubMesh(meshFile, name))
    {
        // The puppet's own lines name the mesh file only.
        LOG_ERROR("%s: the submesh '%s' of the mesh file '%s' is left out.", Place(puppet, *element).c_str(),
                  name.c_str(), meshFile);
        return true;
    }
    const st_SubMesh subMesh = puppet.GetSubMesh(name);
    if (const char* assetRef = element->Attribute("assetref"))
        puppet.SetSubMeshAssetRef(name, assetRef);
    if (element->Attribute("visible"))
        subMesh.node->setVisible(IsTrueAttribute(*element, "visible"), true);
    subMesh.entity->setVisibilityFlags(IsTrueAttribute(*element, "refraction") ? 7 : 3);
    if (const TiXmlElement* subNode = element->FirstChildElement("subnode"))
        ReadSubNode(*subNode, name, meshFile, puppet, *subMesh.node);
    if (const char* material = element->Attribute("material"))
        SetMaterial(*subMesh.entity, material, name, meshFile, puppet, *element);
    if (const TiXmlElement* bounds = element->FirstChildElement("bounds"))
        ReadSubMeshBounds(*bounds, name, puppet);
    if (const char* queue = element->Attribute("renderqueue"))
        subMesh.entity->setRenderQueueGroup(static_cast<Ogre::uint8>(
            std::clamp(Ogre::StringConverter::parseInt(queue), 0, MAX_RENDER_QUEUE)));
    return true;
}

bool SlaveObjectFromXml(const TiXmlElement* element, cl_Puppet& puppet)
{
    if (!element)
    {
        LOG_ERROR("Invalid XML Node supplied!");
        return false;
    }
    if (element->ValueStr() != "slave")
    {
        LOG_ERROR("%s: Invalid XML Node supplied!", Place(puppet, *element).c_str());
        return false;
    }
    const char* meshFile = element->Attribute("meshfile");
    const char* id = element->Attribute("id");
    const char* position = element->Attribute("position");
    if (!meshFile)
    {
        LOG_ERROR("%s: SlaveObject definition lacks required attribute 'meshfile'!",
                  Place(puppet, *element).c_str());
        return false;
    }
    if (!id)
    {
        LOG_ERROR("%s: SlaveObject definition lacks required attribute 'id'!",
                  Place(puppet, *element).c_str());
        return false;
    }
    if (puppet.FindSlave(id))
    {
        LOG_ERROR("%s: A SlaveObject named '%s' allready exists!", Place(puppet, *element).c_str(), id);
        return false;
    }
    if (!position)
    {
        LOG_ERROR("%s: SlaveObject definition lacks required attribute 'position'!",
                  Place(puppet, *element).c_str());
        return false;
    }
    const char* assetRef = element->Attribute("assetref");
    if (!puppet.AddSlaveObject(id, meshFile, assetRef ? assetRef : "parent", position))
    {
        LOG_ERROR("%s: the slave object '%s' of the mesh file '%s' is left out.",
                  Place(puppet, *element).c_str(), id, meshFile);
        return false;
    }
    const st_SlaveObject* slave = puppet.FindSlave(id);
    if (const TiXmlElement* bounds = element->FirstChildElement("bounds"))
        SetBounds(*slave->entity, *bounds, puppet);
    if (const TiXmlElement* offset = element->FirstChildElement("offset"))
        slave->node->setPosition(VectorOf(offset->GetText()));
    if (const TiXmlElement* rotation = element->FirstChildElement("rotation"))
        ReadSlaveRotation(*rotation, puppet, *slave->node);
    return true;
}
