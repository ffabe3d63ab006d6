/*
 * Keeps a painting as layers and bakes dabs into it. Each new dab redraws the whole pending layer,
 * which the material shows over the background; a commit renders that material into the buffer and
 * copies the buffer to the background, so background and buffer hold the same pixels after a
 * commit or a reset. Prepare must run first, because each rendering needs the scene manager it
 * stores, and ResetCanvas gives the background its first picture. Judging reads the buffer and
 * storing reads the background, so pending dabs count in neither until they are committed.
 */
#include "minigames/PaintCanvas.h"

#include "common/ExceptionDescription.h"
#include "common/LogCall.h"
#include "gui/cl_TextureCanvas.h"
#include "minigames/PaintComparison.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderTexture.h>
#include <OgreResourceGroupManager.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>

#include <cstdint>

namespace
{
const char* const BLANK_CANVAS = "mg_paint_canvas";
const char* const BRUSH = "mg_paint_brush";
const Ogre::PixelFormat FORMAT = Ogre::PF_A8R8G8B8;

// Canvas items take place and size as fractions of the canvas, so 0, 0, 1, 1 covers all of it.
cl_CanvasItem WholeCanvas(const std::string& material)
{
    return cl_CanvasItem::Image(material, 0.0f, 0.0f, 1.0f, 1.0f);
}

// The texture of that name from any group, loaded from its file when it is not yet; null, logged, when
// there is none or its file is no picture OGRE can read.
Ogre::TexturePtr FindTexture(const std::string& name)
{
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    Ogre::TexturePtr texture = textures.getByName(name, Ogre::RGN_AUTODETECT);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // Only a name that is neither a created texture nor a file of a resource group ends here.
    // Textures made by hand, such as the buffer, are already found by getByName.
    if (!texture && !groups.resourceExistsInAnyGroup(name))
    {
        LOG_ERROR("The painting finds no texture '%s'", name.c_str());
        return texture;
    }
    try
    {
        if (!texture)
            texture = textures.load(name, groups.findGroupContainingResource(name));
        // Does nothing for a loaded texture; one that was only declared reads its file here,
        // inside the try, so that a bad file ends as null and not as an exception in the caller.
        texture->load();
    }
    catch (const std::exception& exception)
    {
        LOG_ERROR("The painting cannot load the texture '%s': %s", name.c_str(),
                  ExceptionDescription(exception).c_str());
        return Ogre::TexturePtr();
    }
    return texture;
}

// The texture's pixels in the format, at width × height (scaled when the texture's size differs).
bool ReadPixels(const Ogre::TexturePtr& texture, size_t width, size_t height, Ogre::PixelFormat format,
                std::vector<uint8_t>& pixels)
{
    if (!texture)
        return false;
    // The PixelBox below only points at this memory, so it must have its full size before the
    // blit: 1024 × 1024 pixels of 4 bytes are 4194304 bytes.
    pixels.assign(width * height * Ogre::PixelUtil::getNumElemBytes(format), 0);
    texture->getBuffer()->blitToMemory(Ogre::PixelBox(width, height, 1, format, pixels.data()));
    return true;
}

void CreateTexture(const char* name, int usage)
{
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    if (textures.resourceExists(name, Ogre::RGN_DEFAULT))
        return;
    Ogre::TexturePtr texture = textures.createManual(name, Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D,
                                                     PaintCanvas::SIZE, PaintCanvas::SIZE, 0, FORMAT, usage);
    // OGRE would otherwise update the target with every frame; these textures change only when
    // Render draws into them.
    if (usage == Ogre::TU_RENDERTARGET)
        texture->getBuffer()->getRenderTarget()->setAutoUpdated(false);
}

// Both layers are unlit and unfiltered, so that the picture keeps its texels' colours when it is
// rendered into the buffer.
void SetUpPass(Ogre::Pass& pass, const char* texture, Ogre::SceneBlendType blending)
{
    pass.setLightingEnabled(false);
    pass.setDepthCheckEnabled(true);
    pass.setDepthWriteEnabled(true);
    pass.setSceneBlending(blending);
    pass.createTextureUnitState(texture)->setTextureFiltering(Ogre::TFO_NONE);
}
} // namespace

void PaintCanvas::Prepare(Ogre::SceneManager* sceneManager)
{
    m_sceneManager = sceneManager;
    // The scene manager is replaced on every call, while the resources are made once. It is set
    // before CreateResources, whose last step already draws with it.
    if (!m_material)
        CreateResources();
}

void PaintCanvas::CreateResources()
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // Another PaintCanvas may have made the material already; its textures are then there too,
    // since they are created before it.
    if (Ogre::MaterialPtr existing = materials.getByName(MATERIAL, Ogre::RGN_DEFAULT))
    {
        m_material = existing;
        return;
    }
    CreateTexture(PENDING, Ogre::TU_RENDERTARGET);
    CreateTexture(BACKGROUND, Ogre::TU_DEFAULT);
    CreateTexture(BUFFER, Ogre::TU_RENDERTARGET);
    m_material = materials.create(MATERIAL, Ogre::RGN_DEFAULT);
    Ogre::Technique* technique = m_material->getTechnique(0);
    // The background replaces what is behind it and the pending layer is blended over it by its
    // alpha. The order of the passes is the order of the layers.
    SetUpPass(*technique->getPass(0), BACKGROUND, Ogre::SBT_REPLACE);
    SetUpPass(*technique->createPass(), PENDING, Ogre::SBT_TRANSPARENT_ALPHA);
    technique->setTextureFiltering(Ogre::TFO_NONE);
    // A new render texture holds whatever the memory held: no stray pixels under the first dabs.
    Render(PENDING, {});
}

void PaintCanvas::Render(const std::string& texture, const std::vector<cl_CanvasItem>& images) const
{
    // The canvas lives for this one drawing; the pixels stay in the texture. Images are drawn in
    // the order of the list, so a later one lies over an earlier one.
    cl_TextureCanvas canvas;
    canvas.Create(texture, m_sceneManager);
    canvas.Clear();
    for (const cl_CanvasItem& image : images)
        canvas.DrawImage(image);
    canvas.EndFrame();
    canvas.Destroy();
}

void PaintCanvas::ResetCanvas()
{
    m_pending.clear();
    // The blank picture takes the same way as a commit, through the buffer, because the background
    // is no render target.
    Render(BUFFER, {WholeCanvas(BLANK_CANVAS)});
    CopyTexture(BUFFER, BACKGROUND);
}

void PaintCanvas::AddDab(float u, float v)
{
    // The image is placed by its top left corner, so half a brush is taken off the centre: a dab
    // at u 0.5 with a brush of 0.1 starts at 0.45 and ends at 0.55.
    m_pending.push_back(
        cl_CanvasItem::Image(BRUSH, u - m_brush * 0.5f, v - m_brush * 0.5f, m_brush, m_brush));
    RedrawStrokes();
    if (m_pending.size() > MAX_PENDING)
        CommitStrokes();
}

void PaintCanvas::RedrawStrokes()
{
    // Render clears the texture first, so all pending dabs are drawn again, not just the newest.
    // The tint must come last to cover them all, which is also why a new colour changes every dab
    // still pending.
    std::vector<cl_CanvasItem> images = m_pending;
    // Tints the dabs under it; the colour's material blends so.
    images.push_back(WholeCanvas("mg_paint_" + m_colour));
    Render(PENDING, images);
}

void PaintCanvas::CommitStrokes()
{
    // The material reads the background and the pending texture, so it is drawn into the third
    // texture: a target cannot be read while it is being drawn. The copy comes before the pending
    // layer is emptied, or the dabs would be lost.
    Render(BUFFER, {WholeCanvas(MATERIAL)});
    CopyTexture(BUFFER, BACKGROUND);
    if (m_material)
    {
        for (Ogre::Pass* pass : m_material->getTechnique(0)->getPasses())
        {
            pass->setDepthCheckEnabled(true);
            pass->setDepthWriteEnabled(true);
        }
    }
    m_pending.clear();
    // Empties the pending texture as well; without this the baked dabs would be blended over the
    // picture a second time.
    RedrawStrokes();
}

void PaintCanvas::DropStrokes()
{
    m_pending.clear();
    RedrawStrokes();
}

bool PaintCanvas::MatchingShare(float& share) const
{
    const Ogre::TexturePtr buffer = FindTexture(BUFFER);
    const Ogre::TexturePtr solution = FindTexture(SOLUTION);
    if (!buffer || !solution)
        return false;
    // OGRE reads no compressed pixels into another format.
    if (Ogre::PixelUtil::isCompressed(solution->getFormat()))
    {
        LOG_ERROR("The painting cannot compare with '%s': it is compressed", SOLUTION);
        return false;
    }
    const size_t width = buffer->getWidth();
    const size_t height = buffer->getHeight();
    // Both pictures are read in the buffer's own format and size, so that their bytes can be
    // compared one to one; a solution of another size is scaled.
    const Ogre::PixelFormat format = buffer->getFormat();
    std::vector<uint8_t> painted;
    std::vector<uint8_t> wanted;
    ReadPixels(buffer, width, height, format, painted);
    ReadPixels(solution, width, height, format, wanted);
    if (!PaintComparison::MatchingShare(painted.data(), wanted.data(), width, height, format, share))
    {
        LOG_ERROR("The painting cannot compare pictures of the format %s",
                  Ogre::PixelUtil::getFormatName(format).c_str());
        return false;
    }
    return true;
}

bool PaintCanvas::Judge(float accuracy) const
{
    float share = 0.0f;
    // A comparison that fails counts as not won.
    return MatchingShare(share) && PaintComparison::Wins(share, accuracy);
}

void PaintCanvas::StorePainting() const
{
    CopyTexture(BACKGROUND, RESULT);
}

void PaintCanvas::CopyTexture(const std::string& source, const std::string& target)
{
    const Ogre::TexturePtr from = FindTexture(source);
    const Ogre::TexturePtr to = FindTexture(target);
    if (!from || !to)
        return;
    if (Ogre::PixelUtil::isCompressed(to->getFormat()))
    {
        LOG_ERROR("The texture '%s' is compressed and cannot take the painting", target.c_str());
        return;
    }
    // The pixels go through main memory in one fixed format; OGRE converts and scales them when
    // the target has another format or size.
    std::vector<uint8_t> pixels;
    ReadPixels(from, from->getWidth(), from->getHeight(), FORMAT, pixels);
    to->getBuffer()->blitFromMemory(
        Ogre::PixelBox(from->getWidth(), from->getHeight(), 1, FORMAT, pixels.data()));
}
