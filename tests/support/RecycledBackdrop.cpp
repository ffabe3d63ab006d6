/*
 * Gives backdrops one fixed static place, so that a new one can get the address of the last.
 */
#include "support/RecycledBackdrop.h"

#include <new>

namespace
{
alignas(RecycledBackdrop) unsigned char g_place[sizeof(RecycledBackdrop)];
bool g_taken = false;
} // namespace

void* RecycledBackdrop::operator new(std::size_t size)
{
    // While the place is taken, further backdrops come from the heap.
    if (g_taken || size > sizeof(g_place))
        return ::operator new(size);
    g_taken = true;
    return g_place;
}

void RecycledBackdrop::operator delete(void* memory)
{
    if (memory == g_place)
        g_taken = false;
    else
        ::operator delete(memory);
}
