/*
 * Builds picture items and turns an item's anchor x into its left edge.
 */
#include "gui/cl_CanvasItem.h"

cl_CanvasItem cl_CanvasItem::Image(const std::string& material, float x, float y, float width, float height)
{
    cl_CanvasItem item;
    item.isImage = true;
    item.text = material;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    return item;
}

float cl_CanvasItem::Left(float itemWidth) const
{
    // With x = 0.5 and a width of 0.2 the left edge is 0.4 when centred, 0.3 when right-aligned
    // and 0.5 otherwise.
    switch (alignment)
    {
    case ALIGN_CENTRE:
        return x - itemWidth * 0.5f;
    case ALIGN_RIGHT:
        return x - itemWidth;
    default:
        return x;
    }
}
