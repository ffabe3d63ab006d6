#pragma once

#include <cstddef>
#include <new>

// The allocation of a test's object of type T (a base of T, which names it): the object is made where the
// last one of its kind lay once that one is gone, as the program's allocator often places an object a reload
// makes anew: the one address that tells nothing about which object it is. While one lives, another is made
// elsewhere.
template <class T> class RecycledPlace
{
public:
    static void* operator new(std::size_t size)
    {
        if (Taken() || size > sizeof(T))
            return ::operator new(size);
        Taken() = true;
        return Place();
    }
    static void operator delete(void* memory)
    {
        if (memory == Place())
            Taken() = false;
        else
            ::operator delete(memory);
    }

private:
    static void* Place()
    {
        alignas(T) static unsigned char place[sizeof(T)];
        return place;
    }
    static bool& Taken()
    {
        static bool taken = false;
        return taken;
    }
};
