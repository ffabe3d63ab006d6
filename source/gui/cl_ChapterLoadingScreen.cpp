/*
 * Shows a chapter's loading screen: four overlay tiles as the background and, over them, a plane
 * mesh that carries a page with text and a progress bar. The canvas draws the items into a render
 * texture, the page material shows that texture, and the plane wears the material; names tie the
 * three together. OnStart must run before OnProgress, which redraws the page through the canvas
 * made there. OnEnd takes down the plane, the canvas and the overlay, and the destructor calls it
 * too.
 */
#include "gui/cl_ChapterLoadingScreen.h"

#include "common/LogCall.h"
#include "common/MaterialParts.h"
#include "common/OgreResources.h"
#include "common/StringHelpers.h"
#include "common/cl_GameTime.h"
#include "common/cl_Localizer.h"
#include "gui/OverlayMaterial.h"
#include "gui/OverlayViewport.h"
#include "gui/cl_TextureCanvas.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>

#include <cmath>

namespace
{
const char* const CHAPTER_OVERLAY = "ChapterLoadScreen";
const char* const CHAPTER_CAMERA = "loadingscreencam";
// CreatePageMaterial makes the texture under this name and the canvas is created with the same
// one, so both must keep using this constant.
const char* const TEXTURE = "_LoadingBarRTTTexture";
const char* const CHAPTER_MATERIAL = "_LoadingBarRTT";
const char* const PLANE = "_ChapterLoadingPlaneEntity";
const char* const PLANE_MESH = "ladeplane.mesh";
const char* const LOADING_SCREEN_GROUP = "INTERFACEDATA";
// One above OGRE's overlay queue, so that the plane lies over the tiles.
const Ogre::uint8 PLANE_QUEUE = 101;
// As a fraction of the window's width: two columns reach 1.28, so the second runs past the right
// edge.
const float TILE_SIZE = 0.64f;

// CreateTiles makes the elements from this table and OnEnd destroys them by the same names, so
// both follow when a row changes.
const struct
{
    const char* element;
    const char* material;
    float left;
    int row;
} TILES[] = {
    {"ChapterLoadScreen/Screen1", "ChapterLoadScreen/BG1", 0.0f, 0},
    {"ChapterLoadScreen/Screen2", "ChapterLoadScreen/BG2", TILE_SIZE, 0},
    {"ChapterLoadScreen/Screen3", "ChapterLoadScreen/BG3", 0.0f, 1},
    {"ChapterLoadScreen/Screen4", "ChapterLoadScreen/BG4", TILE_SIZE, 1},
};
} // namespace

// The title and subtitle are not used. The scene manager must outlive the screen, because the
// destructor may still remove the plane from it.
cl_ChapterLoadingScreen::cl_ChapterLoadingScreen(const std::string& /*title*/,
                                                 Ogre::SceneManager* sceneManager,
                                                 const std::string& /*subtitle*/,
                                                 const std::string& illustration)
    : m_sceneManager(sceneManager), m_illustration(illustration)
{
}

cl_ChapterLoadingScreen::~cl_ChapterLoadingScreen()
{
    // After an earlier OnEnd this finds nothing left to do, since the pointers are cleared there.
    OnEnd();
}

// Tests the limits from the highest down, each one exclusive: 0.3 still gives 1, 0.5 gives 2 and
// 0.96 gives 4.
int cl_ChapterLoadingScreen::FlavourNumber(float progress)
{
    if (progress > 0.95f)
        return 4;
    if (progress > 0.6f)
        return 3;
    if (progress > 0.3f)
        return 2;
    return 1;
}

std::string cl_ChapterLoadingScreen::PercentageText(float progress)
{
    // The cast drops the fraction, so 0.759 shows as 75%.
    return Format("%i%%", static_cast<int>(progress * 100.0f));
}

// The order matters: the page texture and material exist before the canvas and the plane ask for
// them by name, and the items have their places before the first DrawPage, which fills the page
// before any progress is reported.
void cl_ChapterLoadingScreen::OnStart()
{
    CreateTiles();
    SetUpCamera();
    CreatePageMaterial();
    CreatePlane();
    m_canvas = std::make_unique<cl_TextureCanvas>();
    m_canvas->Create(TEXTURE, m_sceneManager);
    SetUpItems();
    DrawPage();
}

void cl_ChapterLoadingScreen::OnProgress()
{
    DrawPage();
    if (cl_GameTime* gameTime = cl_GameTime::GetInstance())
        gameTime->UpdateWhileLoading();
}

void cl_ChapterLoadingScreen::OnEnd()
{
    // Null when the mesh was missing; CreatePlane then made no node either, so one test covers
    // both.
    if (m_plane)
    {
        m_plane->detachFromParent();
        m_sceneManager->destroyEntity(m_plane);
        m_sceneManager->destroySceneNode(m_planeNode);
        m_plane = nullptr;
        m_planeNode = nullptr;
    }
    m_canvas.reset();
    // The tiles are made only after the overlay was created, so without an overlay there are no
    // elements to destroy.
    if (m_overlay)
    {
        Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
        for (const auto& tile : TILES)
            overlays.destroyOverlayElement(tile.element);
        overlays.destroy(m_overlay);
        m_overlay = nullptr;
    }
}

void cl_ChapterLoadingScreen::CreateTiles()
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    try
    {
        // OGRE throws when an overlay of that name exists already; the screen then goes on without
        // its tiles.
        m_overlay = overlays.create(CHAPTER_OVERLAY);
    }
    catch (const Ogre::Exception&)
    {
        LOG_ERROR("Cannot create loading overlay");
        return;
    }
    m_overlay->setZOrder(500);
    // The tiles cover a 4:3 area of the window's full width, centred vertically (from above the window's
    // top on wider windows).
    const OverlayViewport viewport = OverlayViewport::Current();
    const float aspect = viewport.Aspect();
    // Half of the height left over by the 4:3 area, as a fraction of the window: 1280 x 1024 gives
    // (1024 - 960) / 2048 = 0.03125, while 1920 x 1080 gives (1080 - 1440) / 2160, about -0.167.
    const float top = viewport.IsKnown() ? (static_cast<float>(viewport.height) - 0.75f * viewport.width) /
                                               (2.0f * static_cast<float>(viewport.height))
                                         : 0.0f;
    for (const auto& tile : TILES)
    {
        auto* element =
            static_cast<Ogre::OverlayContainer*>(overlays.createOverlayElement("Panel", tile.element));
        // Overlay heights are fractions of the window's height, so the aspect makes the tile
        // square in pixels: at 1920 x 1080 both sides are about 1229.
        element->setDimensions(TILE_SIZE, TILE_SIZE * aspect);
        element->setPosition(tile.left, top + static_cast<float>(tile.row) * TILE_SIZE * aspect);
        SetOverlayMaterial(*element, tile.material);
        element->show();
        m_overlay->add2D(element);
    }
    m_overlay->show();
}

void cl_ChapterLoadingScreen::SetUpCamera()
{
    // getCamera throws for an unknown name, hence the question first; without the camera the view
    // stays as it was.
    if (!m_sceneManager->hasCamera(CHAPTER_CAMERA))
    {
        LOG_ERROR("The scene manager '%s' has no camera '%s'", m_sceneManager->getName().c_str(),
                  CHAPTER_CAMERA);
        return;
    }
    Ogre::Camera* camera = m_sceneManager->getCamera(CHAPTER_CAMERA);
    camera->setFOVy(Ogre::Radian(0.7592369914054871f));
    camera->setNearClipDistance(1.0f);
    Ogre::SceneNode* node = camera->getParentSceneNode();
    // The pose below is set on the node, so a camera attached to none gets its own.
    if (!node)
    {
        node = m_sceneManager->getRootSceneNode()->createChildSceneNode();
        node->attachObject(camera);
    }
    // Upright: turned about the world's up axis, not along the shortest arc from where it looked before.
    node->setFixedYawAxis(true);
    // The position comes first, because lookAt turns the node from where it stands at that moment.
    node->setPosition(41.6594887f, 112.999336f, 72.6124115f);
    node->lookAt(Ogre::Vector3(3.01138639f, 63.4696922f, -13.605937f), Ogre::Node::TS_WORLD);
    m_sceneManager->setAmbientLight(Ogre::ColourValue::White);
}

void cl_ChapterLoadingScreen::CreatePageMaterial()
{
    // An earlier loading screen may have left the texture behind, and creating a second one of the
    // same name would throw.
    if (!Ogre::TextureManager::getSingleton().getByName(TEXTURE, LOADING_SCREEN_GROUP))
    {
        Ogre::TextureManager::getSingleton().createManual(TEXTURE, LOADING_SCREEN_GROUP, Ogre::TEX_TYPE_2D,
                                                          1024, 1024, 0, Ogre::PF_A8R8G8B8,
                                                          Ogre::TU_RENDERTARGET);
    }
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().getByName(CHAPTER_MATERIAL, LOADING_SCREEN_GROUP);
    if (!material)
    {
        material = Ogre::MaterialManager::getSingleton().create(CHAPTER_MATERIAL, LOADING_SCREEN_GROUP);
        Ogre::Technique* technique = material->getTechnique(0);
        Ogre::Pass* page = technique->getPass(0);
        page->setDepthCheckEnabled(false);
        page->createTextureUnitState(TEXTURE);
        page->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        Ogre::Pass* illustration = technique->createPass();
        // Left without a texture here: the illustration is set below on every start, so a material
        // found again does not keep the previous chapter's picture.
        illustration->createTextureUnitState();
        illustration->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    }
    // The material outlives the screen: data may have defined it first, without the illustration's unit.
    Ogre::TextureUnitState* illustration = TextureUnitAt(*material, 1, 0);
    if (!illustration)
    {
        LOG_ERROR("The material '%s' has no texture unit in its second pass to show the illustration '%s'",
                  CHAPTER_MATERIAL, m_illustration.c_str());
        return;
    }
    // A chapter without illustration shows the page alone.
    if (m_illustration.empty())
        illustration->setBlank();
    else
        illustration->setTextureName(m_illustration, Ogre::TEX_TYPE_2D);
}

void cl_ChapterLoadingScreen::CreatePlane()
{
    // Checked before the node is made, so a missing mesh leaves neither a node nor an entity for
    // OnEnd to remove.
    if (!ResourceFileExists(PLANE_MESH))
    {
        LOG_ERROR("There is no mesh '%s' for the chapter loading screen", PLANE_MESH);
        return;
    }
    m_planeNode = m_sceneManager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3::ZERO,
                                                                           Ogre::Quaternion::IDENTITY);
    m_plane = m_sceneManager->createEntity(PLANE, PLANE_MESH);
    m_plane->setMaterialName(CHAPTER_MATERIAL);
    m_plane->setRenderQueueGroup(PLANE_QUEUE);
    m_planeNode->attachObject(m_plane);
    m_planeNode->setPosition(11.1029892f, 75.9472275f, 9.32693768f);
    // The quaternion's components are given in OGRE's order: w, x, y, z.
    m_planeNode->setOrientation(-0.983965099f, -0.170229539f, 0.0524613857f, 0.00907597784f);
}

void cl_ChapterLoadingScreen::SetUpItems()
{
    // Indexing m_items adds the item on first use; its text stays empty until DrawPage writes it.
    const auto text = [this](const char* name, float x, float y, float charHeight, int alignment)
    {
        cl_CanvasItem& item = m_items[name];
        item.x = x;
        item.y = y;
        item.charHeight = charHeight;
        item.alignment = alignment;
        item.colour = Ogre::ColourValue(0.4f, 0.3f, 0.15f, 1.0f);
    };
    text("info", 0.5f, 0.858f, 0.042f, cl_CanvasItem::ALIGN_CENTRE);
    // Right-aligned, so x is the right edge and the text grows to the left from "9%" to "100%".
    text("percentage", 0.84375f, 0.89f, 0.055f, cl_CanvasItem::ALIGN_RIGHT);
    // The width is not set here, because DrawPage derives it from the progress each time.
    cl_CanvasItem& bar = m_items["bar"];
    bar.isImage = true;
    bar.text = "ChapterLoadScreen/ProgressBar";
    bar.x = 0.144531f;
    bar.y = 0.898f;
    bar.height = 0.7f;
    bar.params["uv_coords"] = "0 0 0 1";
}

void cl_ChapterLoadingScreen::DrawPage()
{
    const float progress = GetProgress();
    const std::string flavour = Format("LoadingScreenFlavor%i", FlavourNumber(progress));
    const cl_Localizer* localizer = cl_Localizer::GetInstance();
    // Without a localizer the token's name itself is shown.
    m_items["info"].text = localizer ? localizer->FindToken(flavour) : flavour;
    m_items["percentage"].text = PercentageText(progress);
    cl_CanvasItem& bar = m_items["bar"];
    // Width and uv range grow by the same factor, so the picture is uncovered and not stretched:
    // at 0.5 the bar has half of BAR_WIDTH and shows the picture's left half.
    bar.width = progress * BAR_WIDTH;
    // The bar's picture shows from the left as far as the bar has grown.
    bar.params["uv_coords"] = Format("0 0 %f 1", progress);

    // Each pass draws the complete page anew between Clear and EndFrame, since a changed
    // percentage would otherwise land on top of the old one.
    m_canvas->Clear();
    for (auto& item : m_items)
    {
        if (item.second.isImage)
            m_canvas->DrawImage(item.second);
        else
            m_canvas->DrawText(item.second);
    }
    m_canvas->EndFrame();
}
