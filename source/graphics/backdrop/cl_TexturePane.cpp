#include "graphics/backdrop/cl_TexturePane.h"

#include "graphics/backdrop/QuadStrip.h"

#include <OgreMaterialManager.h>
#include <OgreRenderQueue.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
// Panes made or renewed so far: the draw order, and a new pane's name.
uint32_t s_panesPlaced = 0;
} // namespace

// Named here: OGRE's name for an unnamed one goes through a string stream, a good part of a pane's making.
cl_TexturePane::cl_TexturePane(float width, float height)
    : Ogre::SimpleRenderable("TexturePane" + std::to_string(s_panesPlaced))
{
    SetUpQuadStrip(mRenderOp, false);
    ShowBaseMaterial();
    Renew(width, height);
}

cl_TexturePane::~cl_TexturePane()
{
    delete mRenderOp.vertexData;
}

void cl_TexturePane::Renew(float width, float height)
{
    m_depth = -static_cast<Ogre::Real>(s_panesPlaced++);
    setQueryFlags(0);
    setVisibilityFlags(1);
    setVisible(true);
    // As a new movable object has them: the main group, until one is set.
    mRenderQueueID = Ogre::RENDER_QUEUE_MAIN;
    mRenderQueueIDSet = false;
    // OGRE keeps an object's lights until its scene manager's count of light changes moves on. A pane may
    // come back under another scene manager whose count stands where the last one's did: it would draw
    // with lights of a scene that may be gone.
    mLightList.clear();
    mLightListUpdated = 0;
    m_priority = 100;
    SetRect(0.0f, 0.0f, 1.0f, 1.0f);
    SetSize(width, height);
}

void cl_TexturePane::ShowBaseMaterial()
{
    setMaterial(Ogre::MaterialManager::getSingleton().getByName("BaseWhiteNoLighting"));
}

void cl_TexturePane::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    const float positions[] = {0.0f,   0.0f, 0.0f, 0.0f,   -height, 0.0f,
                               -width, 0.0f, 0.0f, -width, -height, 0.0f};
    WriteQuadStrip(mRenderOp, QUAD_POSITIONS, positions, sizeof positions);
    // Corner by corner, so that a negative size still gives a box whose minimum is its minimum.
    setBoundingBox(Ogre::AxisAlignedBox(std::min(-width, 0.0f), std::min(-height, 0.0f), 0.0f,
                                        std::max(-width, 0.0f), std::max(-height, 0.0f), 0.0f));
}

void cl_TexturePane::SetRect(float uMin, float vMin, float uMax, float vMax)
{
    const float coordinates[] = {uMin, vMin, uMin, vMax, uMax, vMin, uMax, vMax};
    WriteQuadStrip(mRenderOp, QUAD_TEXTURE_COORDINATES, coordinates, sizeof coordinates);
}

void cl_TexturePane::_updateRenderQueue(Ogre::RenderQueue* queue)
{
    queue->addRenderable(this, mRenderQueueID, m_priority);
}
