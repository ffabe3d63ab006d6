#pragma once

#include "ISingleton.h"

#include <memory>
#include <vector>

class cl_TexturePane;

// The backdrops' panes, kept when their patches go: making a pane makes its vertex buffers, and locations
// are entered again and again. There are never more kept than the panes that were shown at once.
class cl_PanePool : public ISingleton<cl_PanePool>
{
public:
    cl_PanePool();
    ~cl_PanePool() override;

    // A pane of that size: one given back before, renewed (cl_TexturePane::Renew), or a new one.
    std::unique_ptr<cl_TexturePane> Take(float width, float height);
    // Keeps a pane no node holds any more for a later Take; it shows the base material meanwhile.
    void GiveBack(std::unique_ptr<cl_TexturePane> pane);

private:
    std::vector<std::unique_ptr<cl_TexturePane>> m_kept;
};
