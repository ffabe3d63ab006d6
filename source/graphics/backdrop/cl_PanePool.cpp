#include "graphics/backdrop/cl_PanePool.h"

#include "graphics/backdrop/cl_TexturePane.h"

cl_PanePool::cl_PanePool() = default;

cl_PanePool::~cl_PanePool() = default;

std::unique_ptr<cl_TexturePane> cl_PanePool::Take(float width, float height)
{
    if (m_kept.empty())
        return std::make_unique<cl_TexturePane>(width, height);
    std::unique_ptr<cl_TexturePane> pane = std::move(m_kept.back());
    m_kept.pop_back();
    pane->Renew(width, height);
    return pane;
}

void cl_PanePool::GiveBack(std::unique_ptr<cl_TexturePane> pane)
{
    // A kept pane must not hold a location's material: it may be removed, or its texture unloaded.
    pane->ShowBaseMaterial();
    m_kept.push_back(std::move(pane));
}
