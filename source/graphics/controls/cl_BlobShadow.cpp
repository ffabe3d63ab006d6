/*
 * Keeps a flat quad on the ground under each chosen bone and derives its size and opacity from the
 * bone's height. Load or AddElement creates the elements hidden, Show gives each a scene node,
 * Update places them from the owner's node and the bone's pose, and Hide takes the nodes away
 * again. An element owns its pane but not its node, which belongs to the scene manager, so the two
 * are always joined and parted explicitly.
 */
#include "graphics/controls/cl_BlobShadow.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/backdrop/cl_ShadowPane.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"

#include <OgreBone.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace
{
// Bounds for the size alone; the opacity follows the unbounded factor. At a factor of 10 the quad
// stays 8 times as large while its opacity falls to 0.1.
const float SMALLEST = 0.5f;
const float LARGEST = 8.0f;
// The side a quad takes when the data gives none, or one that is not above 0.
const int DEFAULT_SIDE = 10;

// The quad's size factor: k within SMALLEST .. LARGEST; a k that is no number gives the smallest.
float SizeFactor(float k)
{
    // Written as a negation because every comparison with NaN is false: a plain k <= SMALLEST
    // would let NaN through to the next line, which would return LARGEST.
    if (!(k > SMALLEST))
        return SMALLEST;
    return k < LARGEST ? k : LARGEST;
}

// The attribute's number when it is there: fallback when it is no number; value untouched when absent.
void ReadPresent(const TiXmlElement& element, const char* name, float fallback, float& value)
{
    if (element.Attribute(name))
        value = NumberAttribute(element, name, fallback);
}
} // namespace

cl_BlobShadow::cl_BlobShadow(cl_Character& owner) : m_owner(owner), m_sceneManager(owner.GetSceneManager()) {}

cl_BlobShadow::~cl_BlobShadow()
{
    // The nodes belong to the scene manager and would outlive this object, so they must go while
    // m_elements still holds the panes attached to them.
    Hide();
}

std::unique_ptr<cl_BlobShadow> cl_BlobShadow::Load(const TiXmlElement& element, cl_Character& owner)
{
    auto shadow = std::make_unique<cl_BlobShadow>(owner);
    for (const TiXmlElement* quad = element.FirstChildElement("element"); quad;
         quad = quad->NextSiblingElement("element"))
    {
        const int index = shadow->AddElement(IntegerAttribute(*quad, "width", DEFAULT_SIDE),
                                             IntegerAttribute(*quad, "height", DEFAULT_SIDE),
                                             AttributeOrEmpty(*quad, "bone"));
        // Null after a refused quad, whose index is -1. The pointer is fetched anew for each quad
        // because the next AddElement may move the elements.
        st_BlobShadowElement* added = shadow->GetElement(index);
        if (!added)
            continue;
        const std::string texture = AttributeOrEmpty(*quad, "texture");
        if (!texture.empty())
            added->pane->SetTexture(texture);
        // Without the attribute, the distance that AddElement derived from the sides stays in
        // force.
        ReadPresent(*quad, "doubledist", 10.0f, added->doubleDistance);
        ReadPresent(*quad, "defaultdist", 0.0f, added->defaultDistance);
        ReadPresent(*quad, "rotation", 0.0f, added->rotation);
        if (const TiXmlElement* offset = quad->FirstChildElement("offset"))
            added->offset =
                Ogre::Vector3(NumberAttribute(*offset, "x", 0.0f), NumberAttribute(*offset, "y", 0.0f),
                              NumberAttribute(*offset, "z", 0.0f));
    }
    return shadow;
}

int cl_BlobShadow::AddElement(int width, int height, const std::string& boneName)
{
    // An owner without a puppet takes the same path as a missing bone: logged, with -1 returned.
    const Ogre::SkeletonInstance* skeleton =
        m_owner.GetPuppet() ? m_owner.GetPuppet()->GetSkeleton() : nullptr;
    if (!skeleton || !skeleton->hasBone(boneName))
    {
        LOG_ERROR("The blob shadow of '%s' has no bone '%s' to lie under; that quad is left out.",
                  m_owner.GetName().c_str(), boneName.c_str());
        return -1;
    }
    // A side not above 0 would leave the double distance no number (the quad would never show) or turn
    // the quad inside out.
    if (width <= 0 || height <= 0)
    {
        LOG_WARNING("The blob shadow of '%s' gives the quad under '%s' the size %d x %d; a side not above 0 "
                    "is taken as %d.",
                    m_owner.GetName().c_str(), boneName.c_str(), width, height, DEFAULT_SIDE);
        width = width > 0 ? width : DEFAULT_SIDE;
        height = height > 0 ? height : DEFAULT_SIDE;
    }
    st_BlobShadowElement element;
    // The skeleton owns the bone, so the element is usable only as long as that skeleton instance
    // exists.
    element.bone = skeleton->getBone(boneName);
    // The geometric mean of the sides: a quad of 4 x 9 doubles at height 6.
    element.doubleDistance = std::sqrt(static_cast<float>(width) * static_cast<float>(height));
    element.pane = std::make_unique<cl_ShadowPane>(static_cast<float>(width), static_cast<float>(height));
    element.pane->SetTexture(DEFAULT_TEXTURE);
    m_elements.push_back(std::move(element));
    return GetElementCount() - 1;
}

void cl_BlobShadow::Update()
{
    const Ogre::SceneNode* owner = m_owner.GetSceneNode();
    if (!owner)
        return;
    for (st_BlobShadowElement& element : m_elements)
        UpdateElement(element, *owner);
}

void cl_BlobShadow::UpdateElement(st_BlobShadowElement& element, const Ogre::SceneNode& owner) const
{
    // The bone's derived pose is relative to its skeleton, so the owner's derived pose has to be
    // applied to bring it into the world.
    const Ogre::Quaternion orientation =
        owner._getDerivedOrientation() * element.bone->_getDerivedOrientation();
    const Ogre::Vector3 bone =
        owner._getDerivedPosition() +
        (owner._getDerivedOrientation() * element.bone->_getDerivedPosition()) * element.scale;
    const Ogre::Vector3 ground(bone.x, GroundHeight(bone), bone.z);
    // Both points differ only in y, so this is the vertical distance without a sign.
    const float height = (bone - ground).length();
    // Equal distances leave no range to grow over: the quad keeps its own size and opacity.
    const float range = element.doubleDistance - element.defaultDistance;
    // Growth is 0 at the default distance and 1 at the double distance. With distances 0 and 10
    // and scale 1, a height of 5 gives k 1.5 and opacity 0.67, and a height of 10 gives k 2 and
    // opacity 0.5.
    const float growth = range != 0.0f ? (height - element.defaultDistance) / range : 0.0f;
    const float k = (growth + 1.0f) / element.scale;
    // Held within 0..1 here: the pane squares what it is given, which would turn a negative into a shade.
    const float alpha = 1.0f / k;
    // Below the default distance k drops under 1 and 1 / k exceeds full opacity: distances 4 and
    // 10 with height 1 give k 0.5, so 2 is cut to 1. A negative k gives 0.
    element.pane->SetAlpha(alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f);
    if (!element.node)
        return;
    const float size = SizeFactor(k);
    element.node->setPosition(ground + (orientation * element.offset) * element.scale);
    element.node->setScale(Ogre::Vector3(size * element.scale));
    // The order matters: setDirection turns the node from the bone's orientation until its local
    // -Z points up, which lays the quad flat. The last rotation is about the vertical axis and
    // therefore keeps it flat.
    element.node->setOrientation(orientation);
    element.node->setDirection(Ogre::Vector3::UNIT_Y, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    element.node->rotate(Ogre::Vector3::UNIT_Y, Ogre::Degree(element.rotation), Ogre::Node::TS_WORLD);
}

float cl_BlobShadow::GroundHeight(const Ogre::Vector3& point) const
{
    const cl_Navmesh* navmesh = m_owner.GetNavmesh();
    Ogre::Vector3 hit;
    // A negative result means no hit; hit is read only after a success, since Ogre leaves a
    // default-constructed vector unset.
    if (navmesh && navmesh->RayHit(point, Ogre::Vector3::NEGATIVE_UNIT_Y, hit) >= 0)
        return hit.y;
    return 0.0f;
}

void cl_BlobShadow::Show()
{
    // Asked for first because getSceneNode throws for an unknown name.
    Ogre::SceneNode* root =
        m_sceneManager.hasSceneNode("_game") ? m_sceneManager.getSceneNode("_game") : nullptr;
    if (!root)
    {
        LOG_WARNING("The blob shadow of '%s' cannot show without the scene root '_game'.",
                    m_owner.GetName().c_str());
        return;
    }
    for (st_BlobShadowElement& element : m_elements)
    {
        // Makes a repeated Show harmless and lets it pick up quads added since the last one. A new
        // node stays at the root's origin until the next Update places it.
        if (element.node)
            continue;
        element.node = root->createChildSceneNode();
        element.node->attachObject(element.pane.get());
    }
}

void cl_BlobShadow::Hide()
{
    for (st_BlobShadowElement& element : m_elements)
    {
        if (!element.node)
            continue;
        // Detached first, so that the pane, which the element keeps, can be attached to a new node
        // by a later Show. The null node makes a second Hide do nothing.
        element.node->detachObject(element.pane.get());
        m_sceneManager.destroySceneNode(element.node);
        element.node = nullptr;
    }
}

void cl_BlobShadow::SetScale(float scale)
{
    // Reaches only the quads that exist now; one added later starts at scale 1. The new value
    // shows at the next Update.
    for (st_BlobShadowElement& element : m_elements)
        element.scale = scale;
}

// The pointer holds until the next AddElement, which may move the elements.
st_BlobShadowElement* cl_BlobShadow::GetElement(int index)
{
    return index >= 0 && index < GetElementCount() ? &m_elements[static_cast<size_t>(index)] : nullptr;
}
