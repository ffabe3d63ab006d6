// Feeds bytes to the sound loader as a sound file of the game's data, loaded whole with its loudness levels
// as a spoken line is: the first byte chooses WAV (even) or Ogg Vorbis (odd), the rest is the file. A
// refusal is fine; a crash, a hang, a negative length or a buffer that cannot be dropped is not.
#include "FuzzTargets.h"
#include "sound/cl_SoundLoader.h"
#include "support/HeadlessOgre.h"
#include "support/LoopbackAudio.h"
#include "support/SoundFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "soundfile_fuzz: %s\n", what);
        std::abort();
    }
}

struct World
{
    HeadlessOgre ogre;
    SoundFolder files;
    LoopbackAudio audio;
};
} // namespace

QUILLMERE_FUZZ_TARGET(soundfile)
{
    static World world;
    Require(world.audio.IsOpen(), "OpenAL's loopback device could not be opened");
    if (size == 0)
        return 0;
    const std::string name = (data[0] & 1) ? "fuzz.ogg" : "fuzz.wav";
    world.files.AddGameFile(name, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    cl_SoundLoader loader;
    if (loader.GetBuffer(name, true) == cl_SoundLoader::NO_BUFFER)
        return 0;
    Require(loader.GetLength(name) >= 0.0f, "a loaded sound has a negative length");
    for (const float level : loader.GetLevels(name))
        Require(level >= 0.0f && level <= 1.0f, "a loudness level lies outside 0..1");
    loader.UnbufferSound(name);
    Require(!loader.IsCached(name), "a sound no source plays could not be dropped");
    return 0;
}
