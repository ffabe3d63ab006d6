#pragma once

#include "graphics/backdrop/cl_Backdrop.h"
#include "support/RecycledPlace.h"

#include <string>

// A backdrop made where the last one of its kind lay once that one is gone, as the program's allocator often
// places a scene's new backdrop after a reload.
class RecycledBackdrop : public cl_Backdrop, public RecycledPlace<RecycledBackdrop>
{
public:
    RecycledBackdrop(float width, float height, const std::string& name) : cl_Backdrop(width, height, name) {}
};
