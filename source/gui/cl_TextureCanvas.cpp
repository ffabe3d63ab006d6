/*
 * Renders texts and pictures into a texture by driving the render system directly. Create sets up
 * a camera, a panel, a text area and the viewport; Clear binds the viewport, begins a frame and
 * loads the matrices that the following draws rely on. Each draw fills one of the two shared
 * elements from the item, sets a material pass and hands the geometry over through Render.
 * m_renderSystem is set only between Clear and EndFrame and, together with m_viewport, decides
 * whether a draw does anything.
 */
#include "gui/cl_TextureCanvas.h"

#include "common/LogCall.h"
#include "common/MathHelpers.h"
#include "gui/CaptionText.h"
#include "gui/OverlayMaterial.h"
#include "gui/cl_CanvasItem.h"
#include "gui/cl_TarqTextAreaOverlayElement.h"
#include "gui/cl_TarqTextAreaOverlayElementFactory.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgrePass.h>
#include <OgreRenderSystem.h>
#include <OgreRenderTexture.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <Overlay/OgreOverlayElement.h>
#include <Overlay/OgreOverlayManager.h>

namespace
{
const char* const CANVAS_CAMERA = "RTTCamera";
const char* const BACK_PANEL = "_Back";
const char* const TEXT_AREA = "_pups";

// The projection for the render system: GL keeps render textures bottom-up, so a target that says so
// gets the picture upside down, which reads upright in the texture.
Ogre::Matrix4 TargetProjection(const Ogre::Camera& camera, const Ogre::RenderTarget& target)
{
    Ogre::Matrix4 projection = camera.getProjectionMatrixRS();
    if (target.requiresTextureFlipping())
    {
        // Row 1 yields the clip-space y, so negating its four columns mirrors the picture: a point
        // at 0.5 lands at -0.5.
        for (int column = 0; column < 4; ++column)
            projection[1][column] = -projection[1][column];
    }
    return projection;
}
} // namespace

cl_TextureCanvas::~cl_TextureCanvas()
{
    Destroy();
}

cl_TextureCanvas* cl_TextureCanvas::Create(const std::string& textureName, Ogre::SceneManager* sceneManager)
{
    m_sceneManager = sceneManager;
    // OGRE throws when a camera or overlay element name is taken, and the names here are fixed.
    // One canvas therefore has to be destroyed before another is created.
    m_camera = sceneManager->createCamera(CANVAS_CAMERA);
    m_camera->setAutoAspectRatio(false);
    m_camera->setAspectRatio(1.0f);
    m_camera->setFOVy(Ogre::Degree(90.0f));
    m_camera->setNearClipDistance(0.01f);
    m_camera->setFarClipDistance(50.0f);
    m_camera->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
    // This matrix replaces the projection that the field of view, aspect ratio and projection type
    // would give. Its -1 to 1 extents match the range in which overlay elements keep their
    // vertices.
    m_camera->setCustomProjectionMatrix(true, MakeOrthoMatrix(-1.0f, 1.0f, -1.0f, 1.0f, 0.01f, 1000.0f));
    m_camera->setAspectRatio(1.0f);
    // From z = 51 the text quads at z = -1 are 52 units away, within the 0.01 to 1000 passed for
    // the projection.
    Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, 51));
    node->attachObject(m_camera);
    node->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);

    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    m_backPanel = overlays.createOverlayElement("Panel", BACK_PANEL);
    m_backPanel->setMetricsMode(Ogre::GMM_RELATIVE);
    m_backPanel->show();
    m_backPanel->initialise();
    CreateTextArea(overlays);

    // Only a plain pointer is kept, which does not hold the texture alive: it has to exist until
    // Destroy has removed the viewport.
    m_texture = Ogre::TextureManager::getSingleton()
                    .getByName(textureName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME)
                    .get();
    if (!m_texture)
    {
        LOG_ERROR("There is no texture '%s' to draw into", textureName.c_str());
        // m_viewport stays null, so Clear starts no pass and the draw calls and EndFrame return at
        // once.
        return this;
    }
    Ogre::RenderTexture* target = m_texture->getBuffer()->getRenderTarget();
    // Only the canvas draws into the texture: OGRE's frames would render the camera's view over the page.
    target->setAutoUpdated(false);
    m_viewport = target->addViewport(m_camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    return this;
}

void cl_TextureCanvas::CreateTextArea(Ogre::OverlayManager& overlays)
{
    // Without the text type or the font (OGRE throws for both) the canvas draws pictures only.
    try
    {
        m_textArea = static_cast<cl_TarqTextAreaOverlayElement*>(
            overlays.createOverlayElement(cl_TarqTextAreaOverlayElementFactory::TYPE_NAME, TEXT_AREA));
        // Comes before the spacing offset, which is stored as a relative or a pixel value
        // depending on the metrics mode.
        m_textArea->setMetricsMode(Ogre::GMM_RELATIVE);
        m_textArea->setParameter("font_name", "Dauphin");
        m_textArea->setParameter("spacing_offset", Ogre::StringConverter::toString(0.0f));
        m_textArea->setParameter("line_spacing", Ogre::StringConverter::toString(0.8f));
        m_textArea->setParameter("char_height", Ogre::StringConverter::toString(0.1f));
        m_textArea->show();
        // Without this the text area lays nothing out, as its geometry update returns early until
        // it is initialised.
        m_textArea->initialise();
    }
    catch (const Ogre::Exception& exception)
    {
        LOG_ERROR("The canvas cannot draw texts: %s", exception.getDescription().c_str());
        // Null when creating the element was what threw; set when a later step failed, such as
        // finding the font.
        if (m_textArea)
            overlays.destroyOverlayElement(m_textArea);
        m_textArea = nullptr;
    }
}

void cl_TextureCanvas::Destroy()
{
    // The viewport refers to the camera, so it goes first. Every pointer is cleared on the way,
    // which lets the destructor call this again after the user has.
    if (m_texture)
        m_texture->getBuffer()->getRenderTarget()->removeAllViewports();
    m_viewport = nullptr;
    m_texture = nullptr;
    if (m_camera)
    {
        // Fetched while the camera still exists, since the node can be reached only through it.
        Ogre::SceneNode* node = m_camera->getParentSceneNode();
        m_sceneManager->destroyCamera(m_camera);
        m_sceneManager->destroySceneNode(node);
    }
    m_camera = nullptr;
    m_sceneManager = nullptr;
    // The manager may be gone by the time the destructor runs. It has then destroyed its elements
    // itself, and only the pointers are left to clear.
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (overlays && m_textArea)
        overlays->destroyOverlayElement(m_textArea);
    if (overlays && m_backPanel)
        overlays->destroyOverlayElement(m_backPanel);
    m_textArea = nullptr;
    m_backPanel = nullptr;
}

void cl_TextureCanvas::Clear()
{
    if (!m_viewport)
        return;
    m_renderSystem = Ogre::Root::getSingleton().getRenderSystem();
    // Makes the texture the active target; the clear that follows would otherwise hit whichever
    // target was bound before.
    m_renderSystem->_setViewport(m_viewport);
    m_renderSystem->clearFrameBuffer(Ogre::FBT_COLOUR | Ogre::FBT_DEPTH | Ogre::FBT_STENCIL,
                                     Ogre::ColourValue(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    m_renderSystem->_beginFrame();
    const Ogre::GpuProgramParametersPtr& matrices =
        m_renderSystem->getFixedFunctionParams(Ogre::TVC_NONE, Ogre::FOG_NONE);
    // Each matrix fills four constants, so world, view and projection start at 0, 4 and 8. The
    // world matrix is the identity because the elements' vertices are already in their final
    // place.
    matrices->setConstant(0, Ogre::Matrix4::IDENTITY);
    matrices->setConstant(4, Ogre::Matrix4(m_camera->getViewMatrix()));
    matrices->setConstant(8, TargetProjection(*m_camera, *m_viewport->getTarget()));
    m_renderSystem->applyFixedFunctionParams(matrices, Ogre::GPV_GLOBAL | Ogre::GPV_PER_OBJECT);
}

void cl_TextureCanvas::DrawText(cl_CanvasItem& item)
{
    if (!IsDrawing() || !m_textArea)
        return;
    // The font's material loads when it is first drawn.
    const Ogre::MaterialPtr& material = m_textArea->getMaterial();
    material->load();
    const Ogre::Technique* technique = material->getBestTechnique();
    if (!technique)
        return;
    m_sceneManager->_setPass(technique->getPass(0), true, false);
    // The space is derived from the character height once and then kept: one derived for an earlier text
    // of another size would stand in this one.
    m_textArea->setSpaceWidth(0.0f);
    for (const auto& param : item.params)
        m_textArea->setParameter(param.first, param.second);
    // Set after the item's own parameters, so charHeight wins over a "char_height" among them.
    m_textArea->setParameter("char_height", Ogre::StringConverter::toString(item.charHeight));
    m_textArea->setCaption(CaptionFromUtf8(item.text));
    // Measured before the position is set, which depends on the width. The layout in Render later
    // changes the element's height, not the item's: with charHeight 0.1 and line spacing 0.8 one
    // line makes the element 0.08 high, while item.height stays 0.1.
    item.width = m_textArea->GetTextWidth();
    item.height = item.charHeight;
    m_textArea->setDimensions(item.width, item.charHeight);
    m_textArea->setPosition(item.Left(item.width), item.y);
    m_textArea->setColour(item.colour);
    Render(*m_textArea);
}

void cl_TextureCanvas::DrawImage(const cl_CanvasItem& item)
{
    if (!IsDrawing() || item.text.empty() || !SetOverlayMaterial(*m_backPanel, item.text))
        return;
    // The panel is shared by all pictures, so coordinates set by an earlier item's parameters are
    // reset before this item's are applied.
    m_backPanel->setParameter("uv_coords", "0 0 1 1");
    for (const auto& param : item.params)
        m_backPanel->setParameter(param.first, param.second);
    m_backPanel->setDimensions(item.width, item.height);
    m_backPanel->setPosition(item.Left(item.width), item.y);

    const Ogre::Technique* technique = m_backPanel->getMaterial()->getBestTechnique();
    if (!technique)
        return;
    for (const Ogre::Pass* pass : technique->getPasses())
    {
        // Rendering uses whichever pass was set last, so each pass is set right before the panel
        // is drawn with it.
        m_sceneManager->_setPass(pass, true, false);
        Render(*m_backPanel);
    }
}

void cl_TextureCanvas::EndFrame()
{
    // Null when Clear found no viewport and so began no frame. Resetting it below makes later draw
    // calls do nothing until the next Clear.
    if (!m_renderSystem)
        return;
    m_renderSystem->_endFrame();
    m_renderSystem = nullptr;
}

void cl_TextureCanvas::Render(Ogre::OverlayElement& element)
{
    // No overlay holds the element, so OGRE does not update it; without this call the geometry
    // would still be that of the previous item.
    element._update();
    Ogre::RenderOperation operation;
    element.getRenderOperation(operation);
    m_renderSystem->_render(operation);
}
