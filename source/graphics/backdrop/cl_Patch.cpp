/*
 * Hangs a textured pane under the backdrop's root node and keeps it in line with a point of the
 * picture as seen from the eye. Position and scale are worked out anew from the eye and the plane
 * node at each refresh, while blending, depth and alpha are written into the material the pane
 * shows. The patch records the materials it made and changes no others; on destruction these and
 * the pane go back to their pools where those exist.
 */
#include "graphics/backdrop/cl_Patch.h"

#include "common/LogCall.h"
#include "common/OgreResources.h"
#include "common/cl_FloatSource.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_PanePool.h"
#include "graphics/backdrop/cl_PatchMaterials.h"
#include "graphics/backdrop/cl_TexturePane.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <cmath>

namespace
{
// The suffix that makes a texture name a material name: its extension with the dot.
const size_t EXTENSION_LENGTH = 4;

std::unique_ptr<cl_TexturePane> TakePane(float width, float height)
{
    if (cl_PanePool* pool = cl_PanePool::GetInstance())
        return pool->Take(width, height);
    return std::make_unique<cl_TexturePane>(width, height);
}
} // namespace

// The root node is used unchecked, so the backdrop must be initialised before a patch is made.
cl_Patch::cl_Patch(cl_Backdrop& backdrop, float width, float height)
    : m_backdrop(backdrop), m_size(width, height), m_pane(TakePane(width, height))
{
    m_node = m_backdrop.GetRootNode()->createChildSceneNode();
    m_node->attachObject(m_pane.get());
    UpdatePosition();
}

cl_Patch::~cl_Patch()
{
    // The pool may hand the pane to another patch, so it has to leave this node before it is given
    // back and the node destroyed.
    m_node->detachObject(m_pane.get());
    if (cl_PanePool* pool = cl_PanePool::GetInstance())
        pool->GiveBack(std::move(m_pane));
    else
        m_pane.reset();
    m_node->getCreator()->destroySceneNode(m_node);
    // Each patch has materials of its own; a backdrop built again takes them back, made anew.
    cl_PatchMaterials* templates = cl_PatchMaterials::GetInstance();
    for (const OwnMaterial& own : m_ownMaterials)
    {
        if (templates)
            templates->GiveBack(own.textureName, own.material);
        else
            Ogre::MaterialManager::getSingleton().remove(own.material);
    }
}

void cl_Patch::SetTexture(const std::string& textureName)
{
    if (const Ogre::MaterialPtr material = CreateMaterial(textureName))
        ShowMaterial(material);
    UpdateMaterial();
}

Ogre::MaterialPtr cl_Patch::CreateMaterial(const std::string& textureName)
{
    // "torch.png" gives "torch"; a name of four characters or fewer leaves no base and is refused
    // below.
    const std::string base = textureName.size() > EXTENSION_LENGTH
                                 ? textureName.substr(0, textureName.size() - EXTENSION_LENGTH)
                                 : "";
    if (base.empty())
    {
        LOG_WARNING(
            "Backdrop '%s': the texture name '%s' gives no material name; the patch keeps its material.",
            m_backdrop.GetName().c_str(), textureName.c_str());
        return Ogre::MaterialPtr();
    }
    cl_PatchMaterials* templates = cl_PatchMaterials::GetInstance();
    // A material given back earlier for the same texture is preferred to making a new one.
    Ogre::MaterialPtr material = templates ? templates->Reuse(textureName) : Ogre::MaterialPtr();
    if (!material)
    {
        // Names must be unique among the materials: when "torch" is taken, "torch2" is tried, then
        // "torch3", until one is free.
        std::string name = base;
        for (int number = 2; MaterialExists(name); ++number)
            name = base + std::to_string(number);
        material =
            templates ? templates->Copy(textureName, name) : cl_PatchMaterials::Build(name, textureName);
    }
    // Recorded before anything is loaded, so the destructor also hands back a material that never
    // came to be shown.
    m_ownMaterials.push_back({textureName, material});
    return material;
}

bool cl_Patch::SetAlphaSource(const std::string& name)
{
    m_alphaSource.Bind(name);
    return m_alphaSource.Get() != nullptr;
}

void cl_Patch::Update(float)
{
    // Without a bound source the alpha keeps its last value and the material is not rewritten.
    if (const cl_FloatSource* source = m_alphaSource.Get())
    {
        m_alpha = source->GetValue();
        UpdateMaterial();
    }
}

void cl_Patch::SetPosition(float x, float y)
{
    m_position = Ogre::Vector2(x, y);
    UpdatePosition();
}

void cl_Patch::SetTextureRect(float left, float top, float width, float height)
{
    // Texels become fractions of the texture shown now, so the texture has to be set first. On one
    // 512 texels wide, left 128 and width 256 give 0.25 to 0.75.
    const Ogre::Vector2 size = GetTextureSize();
    m_pane->SetRect(left / size.x, top / size.y, (left + width) / size.x, (top + height) / size.y);
}

void cl_Patch::Refresh()
{
    UpdatePosition();
}

Ogre::MaterialPtr cl_Patch::GetMaterial()
{
    return m_pane->getMaterial();
}

// Moves the patch along the ray from the eye through its backdrop point and scales it by the same
// factor k, so it covers the same part of the view at any positive distance and only its depth
// changes.
void cl_Patch::UpdatePosition()
{
    const Ogre::SceneNode* plane = m_backdrop.GetPlaneNode();
    if (!plane)
        return;
    const Ogre::Vector3 eye = m_backdrop.GetEyePosition();
    const Ogre::Vector3 toPoint = m_backdrop.BackdropToWorld(m_position.x, m_position.y) - eye;
    const float length = toPoint.length();
    // In mode 1 the camera distance is an offset from the plane's point: 1000 units away with -100
    // gives 900, so k is 0.9. In other modes it is the distance itself: 100 gives k = 0.1.
    const float distance = m_cameraDistance + (m_distanceMode == 1 ? length : 0.0f);
    // A point at the eye itself has no ray to move along: the patch stays there.
    const float k = length > 0.0f ? distance / length : 1.0f;
    const Ogre::Vector3 scale = plane->getScale() * k;
    const Ogre::Vector3 position = eye + toPoint * k;
    // Sizes of a backdrop beyond what floats hold overflow to infinities and NaNs, which OGRE refuses with
    // an assertion: the patch stays where it was.
    if (!std::isfinite(scale.x + scale.y + scale.z + position.x + position.y + position.z))
    {
        // Placement is tried again at each refresh, so the warning is given once per patch.
        if (!m_warnedPlacement)
            LOG_WARNING("Backdrop '%s': the patch at %f, %f cannot be placed, its numbers overflow.",
                        m_backdrop.GetName().c_str(), static_cast<double>(m_position.x),
                        static_cast<double>(m_position.y));
        m_warnedPlacement = true;
        return;
    }
    m_node->setScale(scale);
    m_node->setPosition(position);
    m_node->setOrientation(plane->getOrientation());
}

void cl_Patch::UpdateMaterial()
{
    const Ogre::MaterialPtr material = GetMaterial();
    // A new pane or one from the pool may still show a material that this patch did not make;
    // changing that could alter other panes.
    if (!IsOwnMaterial(material))
        return;
    ApplyBlendingAndDepth(material, m_manualAlpha || m_alpha < 1.0f);
    if (Ogre::TextureUnitState* unit = FirstTextureUnit(material, false))
    {
        // At full alpha the texture's own alpha passes unchanged. Below it the two are multiplied:
        // a patch alpha of 0.5 over a texel alpha of 0.8 gives 0.4.
        if (m_alpha >= 1.0f)
            unit->setAlphaOperation(Ogre::LBX_SOURCE1, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT, 1.0f, 1.0f);
        else
            unit->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_MANUAL, Ogre::LBS_TEXTURE, m_alpha, 1.0f);
    }
}

Ogre::Vector2 cl_Patch::GetTextureSize()
{
    const Ogre::MaterialPtr material = GetMaterial();
    const Ogre::TextureUnitState* unit = nullptr;
    // The texture's size is known only once the material is loaded.
    if (material && LoadMaterial(material))
        unit = FirstTextureUnit(material, true);
    const Ogre::TexturePtr texture =
        unit && unit->getNumFrames() > 0 ? unit->_getTexturePtr() : Ogre::TexturePtr();
    if (texture && texture->getWidth() > 0 && texture->getHeight() > 0)
        return Ogre::Vector2(static_cast<float>(texture->getWidth()),
                             static_cast<float>(texture->getHeight()));
    if (!m_warnedTextureSize)
    {
        LOG_WARNING(
            "Backdrop '%s': the patch's material '%s' has no texture of some size; it counts as 1 x 1 "
            "texel.",
            m_backdrop.GetName().c_str(), material ? material->getName().c_str() : "");
        m_warnedTextureSize = true;
    }
    // SetTextureRect divides by this size, so the fallback must not be zero.
    return Ogre::Vector2(1.0f, 1.0f);
}

std::string cl_Patch::GetMissingPicture()
{
    // A patch without a material or texture unit yields the empty string too, as FirstTextureUnit
    // accepts null.
    const Ogre::TextureUnitState* unit = FirstTextureUnit(GetMaterial(), true);
    return unit && unit->isTextureLoadFailing() ? unit->getTextureName() : std::string();
}

void cl_Patch::Show()
{
    m_pane->setVisible(true);
}

void cl_Patch::Hide()
{
    m_pane->setVisible(false);
}

bool cl_Patch::IsVisible() const
{
    return m_pane->getVisible();
}

void cl_Patch::SetSize(float width, float height)
{
    m_size = Ogre::Vector2(width, height);
}

void cl_Patch::SetTexelScale(float x, float y)
{
    m_texelScale = Ogre::Vector2(x, y);
}

// Gives null as soon as a technique, pass or unit is lacking, so callers need a single check. With
// best false the first technique is taken directly, whether or not the render system supports it.
Ogre::TextureUnitState* cl_Patch::FirstTextureUnit(const Ogre::MaterialPtr& material, bool best)
{
    Ogre::Technique* technique = nullptr;
    if (material && best)
        technique = material->getBestTechnique();
    // A material that OGRE could not compile for the render system has no best technique: its first.
    if (material && !technique && material->getNumTechniques() > 0)
        technique = material->getTechnique(0);
    Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
    return pass && pass->getNumTextureUnitStates() > 0 ? pass->getTextureUnitState(0) : nullptr;
}

bool cl_Patch::IsOwnMaterial(const Ogre::MaterialPtr& material) const
{
    if (!material)
        return false;
    // Compares the material pointers, not their names.
    for (const OwnMaterial& own : m_ownMaterials)
    {
        if (own.material == material)
            return true;
    }
    return false;
}

// Does not check ownership or null; the caller must pass one of the patch's own materials. Without
// blending the pane's pixels replace what lies behind them.
void cl_Patch::ApplyBlendingAndDepth(const Ogre::MaterialPtr& material, bool blendByAlpha) const
{
    material->setSceneBlending(blendByAlpha ? Ogre::SBT_TRANSPARENT_ALPHA : Ogre::SBT_REPLACE);
    ApplyDepth(material);
}

void cl_Patch::ApplyDepth(const Ogre::MaterialPtr& material) const
{
    material->setDepthWriteEnabled(m_depthWrite);
    material->setDepthCheckEnabled(m_depthCheck);
}

void cl_Patch::ShowMaterial(const Ogre::MaterialPtr& material)
{
    // Loading comes first so that a material that fails leaves the pane with the one it had.
    if (LoadMaterial(material))
        m_pane->setMaterial(material);
}

bool cl_Patch::LoadMaterial(const Ogre::MaterialPtr& material) const
{
    // An OGRE error ends here as a warning and false, so one bad material does not stop the
    // caller.
    try
    {
        material->load();
        return true;
    }
    catch (const Ogre::Exception& exception)
    {
        LOG_WARNING("Backdrop '%s': the material '%s' does not load: %s", m_backdrop.GetName().c_str(),
                    material->getName().c_str(), exception.getDescription().c_str());
        return false;
    }
}
