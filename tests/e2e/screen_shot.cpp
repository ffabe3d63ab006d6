// Captures the whole screen into a PNG file (8-bit RGB), for end-to-end tests that take shots again and
// again beside a running game: the fastest compression and no filtering keep each shot cheap. The file
// appears whole or not at all, since a test may read it the moment it is there.
// Usage: screen_shot FILE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Where one of red, green and blue lies in a pixel, as the visual's mask tells.
struct Channel
{
    unsigned long mask = 0;
    int shift = 0;
    unsigned long largest = 0; // the channel's full intensity once shifted down
};

// False for a mask that is empty or not one run of bits.
bool ChannelOf(unsigned long mask, Channel& channel)
{
    if (mask == 0)
        return false;
    channel.mask = mask;
    channel.shift = __builtin_ctzl(mask);
    channel.largest = mask >> channel.shift;
    return (channel.largest & (channel.largest + 1)) == 0;
}

unsigned char Level(unsigned long pixel, const Channel& channel)
{
    const unsigned long value = (pixel & channel.mask) >> channel.shift;
    if (channel.largest == 255)
        return static_cast<unsigned char>(value);
    // Rounded down, which gives the pixels of ImageMagick's import on such screens, read as 8 bits.
    return static_cast<unsigned char>(value * 255 / channel.largest);
}

struct Layout
{
    Channel red;
    Channel green;
    Channel blue;
    int bytesPerPixel = 0;
    bool mostSignificantFirst = false;
};

// Reads row y of the image into rgb, three bytes a pixel.
void ConvertRow(const XImage& image, const Layout& layout, int y, unsigned char* rgb)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.data) + y * image.bytes_per_line;
    for (int x = 0; x < image.width; ++x, bytes += layout.bytesPerPixel)
    {
        unsigned long pixel = 0;
        for (int byte = 0; byte < layout.bytesPerPixel; ++byte)
            pixel = pixel << 8 | bytes[layout.mostSignificantFirst ? byte : layout.bytesPerPixel - 1 - byte];
        *rgb++ = Level(pixel, layout.red);
        *rgb++ = Level(pixel, layout.green);
        *rgb++ = Level(pixel, layout.blue);
    }
}

// Writes the image to the open file; false after libpng's own message when writing fails. libpng leaves a
// failed write by jumping back to the setjmp, past any destructor: nothing here may need one.
bool WritePng(std::FILE* file, const XImage& image, const Layout& layout, unsigned char* row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
    {
        ConvertRow(image, layout, y, row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Writes beside the target and renames, so that no reader sees a part of the picture.
bool Save(const char* path, const XImage& image, const Layout& layout)
{
    const std::string partial = std::string(path) + ".tmp-" + std::to_string(getpid());
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file)
    {
        std::fprintf(stderr, "screen_shot: cannot write %s: %s\n", partial.c_str(), std::strerror(errno));
        return false;
    }
    std::vector<unsigned char> row(static_cast<size_t>(image.width) * 3);
    const bool written = WritePng(file, image, layout, row.data());
    const bool closed = std::fclose(file) == 0;
    if (written && closed && std::rename(partial.c_str(), path) == 0)
        return true;
    std::fprintf(stderr, "screen_shot: cannot write %s: %s\n", path, std::strerror(errno));
    std::remove(partial.c_str());
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: screen_shot FILE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "screen_shot: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    Layout layout;
    if (attributes.visual->c_class != TrueColor || !ChannelOf(attributes.visual->red_mask, layout.red) ||
        !ChannelOf(attributes.visual->green_mask, layout.green) ||
        !ChannelOf(attributes.visual->blue_mask, layout.blue))
    {
        std::fprintf(stderr, "screen_shot: the screen is not true colour with red, green and blue masks\n");
        XCloseDisplay(display);
        return 1;
    }
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
    {
        std::fprintf(stderr, "screen_shot: the screen cannot be read\n");
        XCloseDisplay(display);
        return 1;
    }
    // Pixels are read whole bytes at a time into an unsigned long: narrower or wider ones are refused.
    if (image->bits_per_pixel % 8 != 0 || image->bits_per_pixel > static_cast<int>(8 * sizeof(unsigned long)))
    {
        std::fprintf(stderr, "screen_shot: %d bits per pixel are not supported\n", image->bits_per_pixel);
        XDestroyImage(image);
        XCloseDisplay(display);
        return 1;
    }
    layout.bytesPerPixel = image->bits_per_pixel / 8;
    layout.mostSignificantFirst = image->byte_order == MSBFirst;
    const bool saved = Save(argv[1], *image, layout);
    XDestroyImage(image);
    XCloseDisplay(display);
    return saved ? 0 : 1;
}
