/*
 * Shows a map made of a grid of tiles, scrolls it while the pointer rests on a hot area, and turns
 * clicks into a route drawn as a line with a growing marker at each line's end. A tile is held
 * both as an overlay panel and as a quad in the minigame's own scene, and both must move together.
 * The position of the first tile is the map's origin: clicks, route segments and markers are
 * stored relative to it, and scrolling is limited by it. LoadFromXml fills the tiles and areas,
 * Start builds everything drawn from them, and End removes that but keeps the tiles for another
 * Start. m_running becomes true only when Start has got through to its end.
 */
#include "minigames/cl_MGScrollMap.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "gamecomponents/cl_DialogSystem.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_SequencePlayer.h"
#include "gui/cl_GUISystem.h"
#include "minigames/MinigameResources.h"

#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const char* const SCROLL_MAP_GROUP = "MGScrollMap";
// The tag AddRouteLine puts on its markers; RemoveRouteMarkers deletes only entries that carry it.
const char* const MARKER_ID = "intern_used_line";
const char* const LINE_MATERIAL = "manual1Material";
// A new marker's size before it grows.
const float MARKER_START_SIZE = 0.01f;
// The largest map or tile size in screens: the layout counts pixels in ints, and a tile's count grows with
// the square of its size.
const float MAX_SCREENS = 100.0f;

// "r g b" or "r g b a"; black when fewer than three numbers read.
Ogre::ColourValue ReadColour(const char* text)
{
    // Alpha starts at 1 and is overwritten only by a fourth number: "1 0 0" reads three values and
    // gives opaque red.
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    if (!text || std::sscanf(text, "%f %f %f %f", &r, &g, &b, &a) < 3)
        return Ogre::ColourValue::Black;
    return Ogre::ColourValue(r, g, b, a);
}

void ReadImageSettings(const TiXmlElement& element, ScrollMapPart& part)
{
    // The part's present value is the default, so an attribute left out changes nothing.
    part.U = NumberAttribute(element, "U", part.U);
    part.V = NumberAttribute(element, "V", part.V);
    part.Width = NumberAttribute(element, "Width", part.Width);
    part.Height = NumberAttribute(element, "Height", part.Height);
}

cl_IngameMenu* ScrollMapIngameMenu()
{
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    return gui ? &gui->GetIngameMenu() : nullptr;
}
} // namespace

cl_MGScrollMap::~cl_MGScrollMap()
{
    Reset();
}

// The element must not be null. Attributes left out keep their current values, and the tiles read
// are added to those already held; Reset is what empties the list.
void cl_MGScrollMap::LoadFromXml(const TiXmlElement* element)
{
    m_SizeX = NumberAttribute(*element, "SizeX", m_SizeX);
    m_SizeY = NumberAttribute(*element, "SizeY", m_SizeY);
    m_xparts = IntegerAttribute(*element, "xparts", m_xparts);
    m_yparts = IntegerAttribute(*element, "yparts", m_yparts);
    m_ScrollSpeed = NumberAttribute(*element, "ScrollSpeed", m_ScrollSpeed);
    m_StartPosx = NumberAttribute(*element, "StartPosx", m_StartPosx);
    m_StartPosy = NumberAttribute(*element, "StartPosy", m_StartPosy);
    m_route.SetNumKlicks(IntegerAttribute(*element, "NumKlicks", m_route.GetNumKlicks()));
    // Tiles come before areas, because each area is attached to a tile that must already be in
    // m_tiles.
    ReadTiles(*element);
    ReadAreas(*element);
    ReadRouteSettings(*element);
}

void cl_MGScrollMap::ReadTiles(const TiXmlElement& element)
{
    for (const TiXmlElement* part = element.FirstChildElement("part"); part;
         part = part->NextSiblingElement("part"))
    {
        auto tile = std::make_unique<ScrollMapPart>();
        tile->ID = PicArea::ReadId(*part);
        tile->image = ChildText(*part, "image");
        // The same child carries the picture's name as its text and the texture stretch and size
        // as its attributes.
        if (const TiXmlElement* image = part->FirstChildElement("image"))
            ReadImageSettings(*image, *tile);
        m_tiles.push_back(std::move(tile));
    }
}

void cl_MGScrollMap::ReadAreas(const TiXmlElement& element)
{
    for (const TiXmlElement* picarea = element.FirstChildElement("picarea"); picarea;
         picarea = picarea->NextSiblingElement("picarea"))
    {
        const char* id = picarea->Attribute("ID");
        if (!id)
            continue;
        // The area's ID names the tile it belongs to. With duplicate tile IDs the first tile gets
        // the area; an area without an ID or a matching tile is dropped without a log entry.
        const auto owner =
            std::find_if(m_tiles.begin(), m_tiles.end(),
                         [id](const std::unique_ptr<ScrollMapPart>& tile) { return tile->ID == id; });
        if (owner == m_tiles.end())
            continue;
        const std::unique_ptr<PicArea> read = PicArea::FromXml(*picarea);
        if (!read)
            continue;
        // The generic area is copied into the map's own type, which adds the condition and the two
        // actions.
        auto area = std::make_unique<ScrollMapArea>(*read);
        area->logic = AttributeOrEmpty(*picarea, "logic");
        area->action = ChildText(*picarea, "action");
        area->elseaction = ChildText(*picarea, "elseaction");
        (*owner)->areas.push_back(std::move(area));
    }
}

void cl_MGScrollMap::ReadRouteSettings(const TiXmlElement& element)
{
    if (const TiXmlElement* line = element.FirstChildElement("line"))
    {
        m_lineColour = ReadColour(line->Attribute("color"));
        // Unlike most settings here, a missing Width falls back to 0 and not to the earlier value.
        m_lineWidth = IntegerAttribute(*line, "Width", 0);
    }
    if (const TiXmlElement* marker = element.FirstChildElement("positionmarker"))
    {
        ReadImageSettings(*marker, m_markerSettings);
        m_GrowSpeed = NumberAttribute(*marker, "GrowSpeed", m_GrowSpeed);
        m_markerSettings.image = ChildText(*marker, "picture");
    }
}

void cl_MGScrollMap::Reset()
{
    // The hovered action was found in m_hotAreas, so it is dropped before that list is emptied.
    m_hoveredAction = nullptr;
    DestroyTiles();
    m_tiles.clear();
    m_hotAreas.clear();
}

bool cl_MGScrollMap::CanLayOut(const std::string& name) const
{
    // The tests for below 1 come first, so that no negative count is converted to size_t; the
    // product is formed in size_t to keep large counts from overflowing an int. A 3 x 2 map needs
    // at least 6 tiles, and more are accepted.
    if (m_xparts < 1 || m_yparts < 1 ||
        m_tiles.size() < static_cast<size_t>(m_xparts) * static_cast<size_t>(m_yparts))
    {
        LOG_ERROR("The scroll map %s has %i tiles, too few for %i x %i: it shows nothing", name.c_str(),
                  static_cast<int>(m_tiles.size()), m_xparts, m_yparts);
        return false;
    }
    // Written as "not above 0" so that a NaN is refused as well.
    if (!(m_SizeX > 0.0f) || !(m_SizeY > 0.0f) || m_SizeX > MAX_SCREENS || m_SizeY > MAX_SCREENS)
    {
        LOG_ERROR(
            "The scroll map %s has no size or one beyond %g screens (SizeX %g, SizeY %g): it shows nothing",
            name.c_str(), MAX_SCREENS, m_SizeX, m_SizeY);
        return false;
    }
    // The layout divides by the sizes of the grid's tiles; every tile is sized in pixels.
    const size_t grid = static_cast<size_t>(m_xparts) * static_cast<size_t>(m_yparts);
    // Tiles beyond the grid may have no size, but the upper limit holds for them too.
    for (size_t index = 0; index < m_tiles.size(); ++index)
    {
        const ScrollMapPart& tile = *m_tiles[index];
        if ((index < grid && (!(tile.Width > 0.0f) || !(tile.Height > 0.0f))) ||
            std::abs(tile.Width) > MAX_SCREENS || std::abs(tile.Height) > MAX_SCREENS)
        {
            LOG_ERROR(
                "The scroll map %s: the image of its tile '%s' has no Width or Height, or one beyond %g "
                "screens: it shows nothing",
                name.c_str(), tile.ID.c_str(), MAX_SCREENS);
            return false;
        }
    }
    return true;
}

// The checks that need no resources come first, then the scene, the materials, the overlays and
// the tiles, each step using the one before. A return on the way leaves m_running false, so Update
// ends the map, and what was made by then is left for End to remove.
void cl_MGScrollMap::Start(const std::string& name)
{
    m_running = false;
    if (!CanLayOut(name))
        return;
    // The map still shows and scrolls, but it answers no click of the player.
    if (m_route.GetNumKlicks() < 1)
        LOG_WARNING("The scroll map %s counts no click (NumKlicks %i): no route can be clicked on it",
                    name.c_str(), m_route.GetNumKlicks());
    LogPicturesWithoutStretch(name);
    // Without OGRE (a program that only reads data) there is nothing to draw.
    if (!Ogre::OverlayManager::getSingletonPtr())
        return;
    // Before the scene takes the screen from the game.
    if (!MeasurePicture(name))
        return;
    CreateScene(name);
    if (!m_sceneManager)
        return;
    if (cl_IngameMenu* menu = ScrollMapIngameMenu())
    {
        menu->Show();
        // The inventory stays barred during the map; End allows it again.
        menu->SetInventoryAllowed(false);
    }
    // One counter names the tile materials and then the markers: with 6 tiles the materials take 0
    // to 5 and the first marker gets 6. It restarts here because End destroys the resource group.
    m_nameCounter = 0;
    m_aspect = MinigameResources::ViewportAspect();
    MinigameResources::CreateGroup(SCROLL_MAP_GROUP);
    CreateTileMaterials();
    m_route.Restart();

    m_mainOverlay = MinigameResources::CreateOverlay(name, 500);
    m_picturePanel = MinigameResources::CreatePanel("_scrollmap_bg", Ogre::MaterialPtr());
    m_lineOverlay = MinigameResources::CreateOverlay(name + "_lineoverlay", 550);
    m_linePanel = MinigameResources::CreatePanel("_scrollmap_lineover_bg", Ogre::MaterialPtr());
    if (!m_mainOverlay || !m_picturePanel || !m_lineOverlay || !m_linePanel)
        return;
    m_picturePanel->setDimensions(m_SizeX, m_SizeY);
    m_picturePanel->setPosition(0.0f, 0.0f);
    m_mainOverlay->add2D(static_cast<Ogre::OverlayContainer*>(m_picturePanel));
    m_lineOverlay->add2D(static_cast<Ogre::OverlayContainer*>(m_linePanel));
    m_lineOverlay->show();

    for (size_t index = 0; index < m_tiles.size(); ++index)
        CreateTile(*m_tiles[index], static_cast<int>(index));
    ScrollMapLayout::SizeTiles(m_tiles, m_aspect, m_viewportWidth, m_viewportHeight);
    // Laid out and placed at every start, from the areas as read, so that a window that changed size
    // since the last start finds the areas on their map features.
    ScrollMapLayout::LayoutTiles(m_tiles, m_xparts, m_yparts, m_picturePanel->getWidth(), m_picturePixelWidth,
                                 m_picturePixelHeight, m_mapPixels);
    ScrollMapLayout::PlaceAreas(m_tiles, m_picturePanel->getWidth(), m_picturePanel->getHeight());
    m_hotAreas = ScrollMapLayout::HotAreas();
    // The hot areas are new, so an action found in the old ones no longer counts; nothing scrolls
    // until the mouse moves again.
    m_hoveredAction = nullptr;

    CreateRouteObject();
    m_linePanel->setDimensions(1.0f, 1.0f);
    const float minimumX = ScrollMapLayout::ScrollMinimum(m_mapPixels.width, m_viewportWidth);
    const float minimumY = ScrollMapLayout::ScrollMinimum(m_mapPixels.height, m_viewportHeight);
    // The offset is the first tile's present place minus the wanted one, and all tiles shift by
    // it. If the tile lies at 0 and should start at -0.5, the offset is 0.5 and a tile at 1.0
    // moves to 0.5. The start position is negated because showing a part further right means
    // moving the map left.
    const float offsetX = m_tiles.front()->x - ScrollMapLayout::StartPlace(-m_StartPosx, minimumX);
    const float offsetY = m_tiles.front()->y - ScrollMapLayout::StartPlace(-m_StartPosy, minimumY);
    for (const std::unique_ptr<ScrollMapPart>& tile : m_tiles)
    {
        tile->x -= offsetX;
        tile->y -= offsetY;
        if (tile->panel)
        {
            tile->panel->setPosition(tile->x, tile->y);
            tile->panel->show();
        }
        // Drawn only after the shift, because the quad's vertices hold the tile's final screen
        // position.
        DrawTile(*tile);
    }
    // The markers are children of this panel, so placing it at the first tile lets them use map
    // coordinates.
    m_linePanel->setPosition(m_tiles.front()->x, m_tiles.front()->y);
    m_running = true;
}

// Only logs: a map with such pictures still starts.
void cl_MGScrollMap::LogPicturesWithoutStretch(const std::string& name) const
{
    for (const std::unique_ptr<ScrollMapPart>& tile : m_tiles)
        if (!MinigameResources::ShowsTextureStretch(tile->U, tile->V))
            LOG_ERROR(
                "The scroll map %s: its tile '%s' shows no stretch of its picture (U %g, V %g): one line "
                "of it fills the tile",
                name.c_str(), tile->ID.c_str(), static_cast<double>(tile->U), static_cast<double>(tile->V));
    if (!MinigameResources::ShowsTextureStretch(m_markerSettings.U, m_markerSettings.V))
        LOG_ERROR("The scroll map %s: its position marker shows no stretch of its picture (U %g, V %g): one "
                  "line of it fills every marker",
                  name.c_str(), static_cast<double>(m_markerSettings.U),
                  static_cast<double>(m_markerSettings.V));
}

// Also stores the viewport size that the layout and every later scroll step use for their limits.
bool cl_MGScrollMap::MeasurePicture(const std::string& name)
{
    MinigameResources::ViewportSize(m_viewportWidth, m_viewportHeight);
    // The fraction is cut off: on a screen 1920 wide, SizeX 1.5 gives 2880 pixels, while 0.0005
    // gives 0.96, thus 0, and the map is refused.
    m_picturePixelWidth = static_cast<int>(m_SizeX * static_cast<float>(m_viewportWidth));
    m_picturePixelHeight = static_cast<int>(m_SizeY * static_cast<float>(m_viewportHeight));
    if (m_picturePixelWidth >= 1 && m_picturePixelHeight >= 1)
        return true;
    LOG_ERROR("The scroll map %s is under a pixel on this screen (SizeX %g, SizeY %g): it shows nothing",
              name.c_str(), static_cast<double>(m_SizeX), static_cast<double>(m_SizeY));
    return false;
}

void cl_MGScrollMap::CreateTileMaterials()
{
    for (const std::unique_ptr<ScrollMapPart>& tile : m_tiles)
        tile->material = MinigameResources::CreatePictureMaterial(
            Format("scrollmap_part_%02i", m_nameCounter++), SCROLL_MAP_GROUP, tile->image, true);
}

// Needs the tile's material, the picture panel and the scene manager. The index keeps the names
// unique, as OGRE throws on a second manual object of the same name. If no panel can be made, the
// quad is created all the same, and later code checks the panel for null.
void cl_MGScrollMap::CreateTile(ScrollMapPart& tile, int index)
{
    tile.panel = MinigameResources::CreatePanel(Format("_scrollmap_part%i", index), tile.material);
    if (tile.panel)
    {
        tile.panel->setParameter("uv_coords", Format("0 0 %f %f", tile.U, tile.V));
        // Width is in units of the screen height, so it is divided by the aspect to become a
        // fraction of the screen width.
        tile.panel->setDimensions(tile.Width / m_aspect, tile.Height);
        static_cast<Ogre::OverlayContainer*>(m_picturePanel)->addChild(tile.panel);
    }
    const std::string name = Format("MGscrollmap_ManObj_part%i", index);
    tile.quad = m_sceneManager->createManualObject(name);
    // With identity projection and view the vertices are screen positions already, and the camera
    // has no influence on them.
    tile.quad->setUseIdentityProjection(true);
    tile.quad->setUseIdentityView(true);
    // An infinite box keeps the quad from being culled by a camera that its vertices have nothing
    // to do with.
    tile.quad->setBoundingBox(Ogre::AxisAlignedBox::BOX_INFINITE);
    // One group below the route line's, so the line is rendered after the tiles and lies over
    // them.
    tile.quad->setRenderQueueGroup(98);
    tile.node = m_sceneManager->getRootSceneNode()->createChildSceneNode(name + "_node");
    tile.node->attachObject(tile.quad);
}

// Must run after every change of the tile's position, since moving the panel alone leaves the quad
// where it was.
void cl_MGScrollMap::DrawTile(ScrollMapPart& tile) const
{
    if (!tile.quad || !tile.material)
        return;
    // The first call creates the section; later calls refill section 0, which beginUpdate requires
    // to exist.
    if (tile.quad->getSections().empty())
        tile.quad->begin(tile.material->getName(), Ogre::RenderOperation::OT_TRIANGLE_STRIP,
                         SCROLL_MAP_GROUP);
    else
        tile.quad->beginUpdate(0);
    const float right = tile.x + tile.Width / m_aspect;
    const float bottom = tile.y + tile.Height;
    // The strip runs top right, bottom right, top left, bottom left, giving two triangles that
    // share the diagonal from bottom right to top left. The texture coordinates run from 0 at the
    // left and top to U and V at the right and bottom.
    tile.quad->position(ScrollMapLayout::ToVertex(right, tile.y));
    tile.quad->textureCoord(tile.U, 0.0f);
    tile.quad->position(ScrollMapLayout::ToVertex(right, bottom));
    tile.quad->textureCoord(tile.U, tile.V);
    tile.quad->position(ScrollMapLayout::ToVertex(tile.x, tile.y));
    tile.quad->textureCoord(0.0f, 0.0f);
    tile.quad->position(ScrollMapLayout::ToVertex(tile.x, bottom));
    tile.quad->textureCoord(0.0f, tile.V);
    tile.quad->end();
}

void cl_MGScrollMap::CreateRouteObject()
{
    // The object starts without a section; RedrawRouteLine begins one when there is a line to
    // draw.
    m_routeObject = m_sceneManager->createManualObject("MGScrollMap_manLines");
    m_routeObject->setUseIdentityProjection(true);
    m_routeObject->setUseIdentityView(true);
    m_routeObject->setBoundingBox(Ogre::AxisAlignedBox::BOX_INFINITE);
    m_routeObject->setRenderQueueGroup(99);
    m_sceneManager->getRootSceneNode()->createChildSceneNode("manual1_node")->attachObject(m_routeObject);
}

void cl_MGScrollMap::RedrawRouteLine()
{
    if (!m_routeObject)
        return;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // Created on the first redraw of a run and found by name afterwards; its colours are set on
    // each redraw.
    Ogre::MaterialPtr material = materials.getByName(LINE_MATERIAL, SCROLL_MAP_GROUP);
    if (!material)
        material = materials.create(LINE_MATERIAL, SCROLL_MAP_GROUP);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    // The strip shows whichever way its triangles wind.
    pass->setCullingMode(Ogre::CULL_NONE);
    pass->setLightingEnabled(true);
    pass->setDiffuse(m_lineColour);
    pass->setAmbient(m_lineColour);
    // With lighting on, self-illumination gives the line its colour even in a scene without
    // lights.
    pass->setSelfIllumination(m_lineColour);

    // Segments are kept in map coordinates, and the first tile's position turns them into screen
    // positions. A scroll therefore leaves the segments alone but needs a new strip.
    const ScrollMapPart& first = *m_tiles.front();
    ScrollMapLayout::StripVertices(m_route.GetSegments(), first.x, first.y, m_lineWidth, m_stripVertices);
    // An empty route has no vertices to fill a section with. clear() also removes the section, so
    // the next redraw goes through begin() again.
    if (m_stripVertices.empty())
    {
        m_routeObject->clear();
        return;
    }
    if (m_routeObject->getSections().empty())
        m_routeObject->begin(LINE_MATERIAL, Ogre::RenderOperation::OT_TRIANGLE_STRIP, SCROLL_MAP_GROUP);
    else
        m_routeObject->beginUpdate(0);
    for (const Ogre::Vector3& vertex : m_stripVertices)
        m_routeObject->position(vertex);
    m_routeObject->end();
}

bool cl_MGScrollMap::Update(float dt)
{
    CountCheat(false, dt);
    // A map that could not be built would hold the player's clicks unseen: it ends at once.
    if (!m_running)
        return false;
    // The action stays set while the mouse rests, so scrolling goes on without further mouse
    // events.
    if (m_hoveredAction)
        Scroll(dt);
    GrowMarkers(dt);
    return true;
}

void cl_MGScrollMap::Scroll(float dt)
{
    float dx = 0.0f;
    float dy = 0.0f;
    // The step is speed times frame time: a speed of 0.5 over 0.1 s moves the map by 0.05,
    // whatever the frame rate.
    ScrollMapLayout::ScrollStep(*m_hoveredAction, m_ScrollSpeed * dt, dx, dy);
    const ScrollMapPart& first = *m_tiles.front();
    // The limits are worked out on the first tile alone. Both steps must be final before the loop
    // below, because that loop moves this very tile.
    dx = ScrollMapLayout::ClampedStep(first.x, dx,
                                      ScrollMapLayout::ScrollMinimum(m_mapPixels.width, m_viewportWidth));
    dy = ScrollMapLayout::ClampedStep(first.y, dy,
                                      ScrollMapLayout::ScrollMinimum(m_mapPixels.height, m_viewportHeight));
    // At the edge nothing moves, and rebuilding each quad and the line is spared.
    if (dx == 0.0f && dy == 0.0f)
        return;
    for (const std::unique_ptr<ScrollMapPart>& tile : m_tiles)
    {
        tile->x += dx;
        tile->y += dy;
        if (tile->panel)
            tile->panel->setPosition(tile->x, tile->y);
        DrawTile(*tile);
    }
    // first is a reference, so it already holds the new position here.
    m_linePanel->setPosition(first.x, first.y);
    RedrawRouteLine();
}

// m_growingMarkers holds plain pointers to markers owned by m_markers. A marker that has reached
// its size leaves this list but stays on the map.
void cl_MGScrollMap::GrowMarkers(float dt)
{
    for (auto marker = m_growingMarkers.begin(); marker != m_growingMarkers.end();)
    {
        const bool reached = ScrollMapLayout::GrowMarker(**marker, m_GrowSpeed, dt, m_aspect);
        // The panel is updated before the marker can leave the list, so its last size and position
        // are shown too.
        if (Ogre::OverlayElement* panel = (*marker)->panel)
        {
            panel->setDimensions((*marker)->Width / m_aspect, (*marker)->Height);
            panel->setPosition((*marker)->x, (*marker)->y);
        }
        marker = reached ? m_growingMarkers.erase(marker) : marker + 1;
    }
}

void cl_MGScrollMap::MouseMoved(float x, float y)
{
    // Only remembers the action; the map is moved by Update.
    m_hoveredAction = ScrollMapLayout::HoveredAction(m_hotAreas, x, y);
}

// A click goes to the first taker: a foreground sequence that cannot be interrupted is skipped, an
// open dialog gets its choice, and only then does the map see the click.
void cl_MGScrollMap::MouseReleased(float x, float y, int /*button*/)
{
    if (cl_GameComponents* game = cl_GameComponents::GetInstance())
    {
        if (!game->GetSequencePlayer().IsForegroundInterruptible())
        {
            game->GetSequencePlayer().SkipForeground();
            return;
        }
        if (game->GetDialogSystem().IsDialogActive())
        {
            cl_IngameMenu* menu = ScrollMapIngameMenu();
            const int hovered = menu ? menu->GetDialogGui().GetHoveredEntry() : -1;
            if (hovered >= 0)
                game->GetDialogSystem().ChooseByIndex(hovered);
            // An active dialog swallows the click even when no entry is under the pointer, so no
            // route line appears behind it.
            return;
        }
    }
    if (!m_running)
        return;
    const ScrollMapPart& first = *m_tiles.front();
    // Turns the screen position into map coordinates: with the first tile at -0.5, a click at 0.3
    // lies at 0.8 on the map.
    const RouteClick click = m_route.Click(x - first.x, y - first.y, m_tiles);
    if (!click.counted)
        return;
    // The old route's markers go before the new line brings its own, which would otherwise be
    // removed with them.
    if (click.newRoute)
        RemoveRouteMarkers();
    AddRouteLine(click.line);
    // A chart that ended the map on the word, or started it afresh, left no route to fall back.
    if (click.fire && !FireEventAndGoOn(click.event))
        return;
    if (click.fallBack)
    {
        // Falling back removes all route markers, growing or not, shortens the route and then adds
        // one marker for the segment that is now last. back() relies on FallBack leaving at least
        // one segment.
        m_growingMarkers.clear();
        RemoveRouteMarkers();
        m_route.FallBack();
        AddRouteLine(m_route.GetSegments().back());
    }
}

// Adds the marker at the line's end and redraws the whole line. The line itself is drawn from
// m_route, so the segment must be in there before this call.
void cl_MGScrollMap::AddRouteLine(const RouteSegment& line)
{
    auto marker = std::make_unique<ScrollMapPart>();
    marker->ID = MARKER_ID;
    marker->image = m_markerSettings.image;
    marker->U = m_markerSettings.U;
    marker->V = m_markerSettings.V;
    marker->targetWidth = m_markerSettings.Width;
    marker->targetHeight = m_markerSettings.Height;
    marker->Width = MARKER_START_SIZE;
    marker->Height = MARKER_START_SIZE;
    // Half the start size is taken off to centre the marker on the point: with an aspect of 1.6
    // and toX 0.5, x is 0.5 - 0.01 / 1.6 / 2 = 0.496875.
    marker->x = line.toX - MARKER_START_SIZE / m_aspect / 2.0f;
    marker->y = line.toY - MARKER_START_SIZE / 2.0f;
    marker->material = MinigameResources::CreatePictureMaterial(Format("scrollmap_line_%02i", m_nameCounter),
                                                                SCROLL_MAP_GROUP, marker->image, false);
    marker->panel = MinigameResources::CreatePanel(Format("_line_part%i", m_nameCounter), marker->material);
    if (marker->panel)
    {
        marker->panel->setDimensions(MARKER_START_SIZE / m_aspect, MARKER_START_SIZE);
        marker->panel->setPosition(marker->x, marker->y);
        marker->panel->setParameter("uv_coords", Format("0 0 %f %f", marker->U, marker->V));
        static_cast<Ogre::OverlayContainer*>(m_linePanel)->addChild(marker->panel);
    }
    // The plain pointer is taken before the move, which leaves marker null; the object itself
    // stays where it is, so the pointer remains valid.
    m_growingMarkers.push_back(marker.get());
    m_markers.push_back(std::move(marker));
    // Raised only now, because the material and the panel share the same number.
    ++m_nameCounter;
    RedrawRouteLine();
}

void cl_MGScrollMap::RemoveRouteMarkers()
{
    for (auto marker = m_markers.begin(); marker != m_markers.end();)
    {
        if ((*marker)->ID != MARKER_ID)
        {
            ++marker;
            continue;
        }
        MinigameResources::DestroyPanel((*marker)->panel);
        // The pointer must leave the growing list before the marker is deleted, or GrowMarkers
        // would follow a dangling one.
        m_growingMarkers.erase(std::remove(m_growingMarkers.begin(), m_growingMarkers.end(), marker->get()),
                               m_growingMarkers.end());
        marker = m_markers.erase(marker);
    }
}

void cl_MGScrollMap::KeyPressed(int key)
{
    if (key == KEY_ESCAPE)
    {
        FireEvent("exit");
        return;
    }
#ifndef NDEBUG
    // A developer's look at every area: a marker grows at each centre.
    if (key == KEY_D && m_running)
        for (const std::unique_ptr<ScrollMapPart>& tile : m_tiles)
        {
            if (!tile->panel)
                continue;
            for (const std::unique_ptr<ScrollMapArea>& area : tile->areas)
            {
                // The line starts and ends at the centre, which is where AddRouteLine puts the
                // marker. The segment is added to the route first, as that method expects.
                const RouteSegment line{area->placed.CentreX(), area->placed.CentreY(),
                                        area->placed.CentreX(), area->placed.CentreY()};
                m_route.AddSegment(line);
                AddRouteLine(line);
            }
        }
#endif
}

// Removes just the panels. The tiles stay for the next Start, so their pointers are cleared; only
// Reset deletes the tiles.
void cl_MGScrollMap::DestroyTiles()
{
    for (const std::unique_ptr<ScrollMapPart>& tile : m_tiles)
    {
        MinigameResources::DestroyPanel(tile->panel);
        tile->panel = nullptr;
    }
}

// Works from the inside out: tile and marker panels first, then the overlays that held them, then
// the materials' group, and the scene last.
void cl_MGScrollMap::End()
{
    DestroyTiles();
    for (const std::unique_ptr<ScrollMapPart>& marker : m_markers)
        MinigameResources::DestroyPanel(marker->panel);
    m_markers.clear();
    // These pointers refer to the markers just deleted and must not survive them.
    m_growingMarkers.clear();
    m_route.Restart();
    MinigameResources::DestroyOverlay(m_lineOverlay, m_linePanel);
    MinigameResources::DestroyOverlay(m_mainOverlay, m_picturePanel);
    for (const std::unique_ptr<ScrollMapPart>& tile : m_tiles)
    {
        // The tiles outlive the run, so they give up their hold on the materials before the
        // resource group is destroyed.
        tile->material.reset();
        // Quads and nodes belong to the scene manager, so they are only forgotten here and not
        // deleted; the same holds for the route object.
        tile->quad = nullptr;
        tile->node = nullptr;
    }
    m_routeObject = nullptr;
    m_hoveredAction = nullptr;
    m_running = false;
    MinigameResources::DestroyGroup(SCROLL_MAP_GROUP);
    if (cl_IngameMenu* menu = ScrollMapIngameMenu())
    {
        menu->SetInventoryAllowed(true);
        menu->SetPillarbox(4.0f / 3.0f, 1.6f);
    }
    DestroyScene();
}
