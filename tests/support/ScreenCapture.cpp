/*
 * Copies the whole X screen into a plain RGB buffer once, in the constructor, so that later reads
 * need no X connection. If the display cannot be opened or the image cannot be taken, the size
 * stays 0 by 0 and At answers black everywhere.
 */
#include "support/ScreenCapture.h"

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

ScreenCapture::ScreenCapture(void* programDisplay)
{
    // The program's connection is not ours: what it sent may not have been drawn yet.
    if (programDisplay)
        XSync(static_cast<Display*>(programDisplay), False);
    // A connection of its own, to the display the environment names, so closing it below does not
    // touch the program's.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    if (XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap))
    {
        m_width = attributes.width;
        m_height = attributes.height;
        m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 3);
        uint8_t* pixel = m_pixels.data();
        for (int y = 0; y < m_height; ++y)
        {
            for (int x = 0; x < m_width; ++x)
            {
                // The shifts expect eight bits a channel with red in bits 16 to 23: 0xFF8040 gives
                // 255, 128, 64.
                const unsigned long value = XGetPixel(image, x, y);
                *pixel++ = static_cast<uint8_t>((value & image->red_mask) >> 16);
                *pixel++ = static_cast<uint8_t>((value & image->green_mask) >> 8);
                *pixel++ = static_cast<uint8_t>(value & image->blue_mask);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
}

ScreenCapture::Colour ScreenCapture::At(int x, int y) const
{
    // In an empty capture every coordinate fails this test, so the empty buffer is never indexed.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {0, 0, 0};
    const uint8_t* pixel =
        &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 3];
    return {pixel[0], pixel[1], pixel[2]};
}

testing::AssertionResult NearScreenColour(const ScreenCapture::Colour& seen,
                                          const ScreenCapture::Colour& expected, int tolerance)
{
    // The tolerance is inclusive, and 0 asks for an exact match.
    if (std::abs(seen.r - expected.r) <= tolerance && std::abs(seen.g - expected.g) <= tolerance &&
        std::abs(seen.b - expected.b) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "seen (" << seen.r << ", " << seen.g << ", " << seen.b << "), expected (" << expected.r << ", "
           << expected.g << ", " << expected.b << ")";
}
