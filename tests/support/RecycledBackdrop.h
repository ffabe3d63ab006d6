#pragma once

#include "graphics/backdrop/cl_Backdrop.h"

#include <cstddef>
#include <string>

// A backdrop made where the last one of its kind lay once that one is gone, as the program's allocator often
// places a scene's new backdrop after a reload: the one address that tells nothing about which backdrop it
// is. While one lives, another is made elsewhere.
class RecycledBackdrop : public cl_Backdrop
{
public:
    RecycledBackdrop(float width, float height, const std::string& name) : cl_Backdrop(width, height, name) {}

    static void* operator new(std::size_t size);
    static void operator delete(void* memory);
};
