/*
 * Finds sound files in the resource groups, decodes them and keeps the OpenAL buffers under their
 * names. GetBuffer marks a name as newest, answers from the cache if it can, and otherwise evicts
 * old entries and has BufferSound pick a decoder by extension. Both decoders work out length and
 * loudness and finish in StoreBuffer. m_cache holds the entries and m_recency their order, so code
 * that changes one must keep the other in step. ALUT and an OpenAL context must be up before a
 * file is loaded.
 */
#include "sound/cl_SoundLoader.h"

#include "common/FileHelpers.h"
#include "common/LogCall.h"
#include "common/cl_GameTime.h"
#include "sound/OggFile.h"
#include "sound/WavImage.h"
#include "sound/cl_Sound.h"

#include <AL/al.h>
#include <AL/alut.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
const char* const SOUND_GROUPS[] = {"GAMEDATA", "SPEACHDATA"};

// The first of the sound groups that holds the file; "" when none does.
std::string GroupOf(const std::string& name)
{
    // Null before OGRE is set up; files then count as not found.
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (!groups)
        return "";
    const std::string resource = ForwardSlashes(name);
    for (const char* group : SOUND_GROUPS)
    {
        // The group is checked first, as OGRE throws when asked about a resource in a group it
        // does not know.
        if (groups->resourceGroupExists(group) && groups->resourceExists(group, resource))
            return group;
    }
    return "";
}

// A null stream means failure. Only an exception from OGRE is logged here, because BufferSound has
// already looked for the file and reported a missing one.
Ogre::DataStreamPtr OpenSound(const std::string& name)
{
    const std::string group = GroupOf(name);
    if (group.empty())
        return Ogre::DataStreamPtr();
    try
    {
        return Ogre::ResourceGroupManager::getSingleton().openResource(ForwardSlashes(name), group);
    }
    catch (const Ogre::Exception& exception)
    {
        LOG_ERROR("Unable to open sound '%s': %s", name.c_str(), exception.getDescription().c_str());
        return Ogre::DataStreamPtr();
    }
}

uint32_t NowMilliseconds()
{
    const cl_GameTime* time = cl_GameTime::GetInstance();
    return time ? time->GetMilliseconds() : 0;
}

// Channels and bits per sample of an OpenAL buffer format; 0 channels for any other format.
void DescribeFormat(ALenum format, int& channels, int& bits)
{
    // With 0 channels the callers need no case of their own: LoudnessLevels returns nothing and
    // BufferWAV arrives at a length of 0.
    channels = format == AL_FORMAT_MONO8 || format == AL_FORMAT_MONO16       ? 1
               : format == AL_FORMAT_STEREO8 || format == AL_FORMAT_STEREO16 ? 2
                                                                             : 0;
    bits = format == AL_FORMAT_MONO8 || format == AL_FORMAT_STEREO8 ? 8 : 16;
}

// GetLevels returns a reference, so it needs an empty vector that outlives the call.
const std::vector<float> NO_LEVELS;

// Decoded Ogg sound is read in pieces of this size.
const size_t DECODED_PIECE_BYTES = 256 * 1024;
// Vorbis packs sound about ten times tighter: room for this many times the file is made at once.
const size_t LIKELY_DECODED_PER_FILE_BYTE = 16;

} // namespace

cl_SoundLoader::~cl_SoundLoader()
{
    for (const auto& entry : m_cache)
        alDeleteBuffers(1, &entry.second.buffer);
}

// Removing before appending keeps each name in the list once. The search is linear, which is cheap
// for a list of about CACHE_SIZE names.
void cl_SoundLoader::Touch(const std::string& name)
{
    m_recency.remove(name);
    m_recency.push_back(name);
}

int cl_SoundLoader::GetBuffer(const std::string& name, bool withLevels)
{
    // Done before the eviction below: the name then stands last, and the loop, which makes at most
    // one step for each older name, does not reach it.
    Touch(name);
    const auto cached = m_cache.find(name);
    if (cached != m_cache.end())
        return static_cast<int>(cached->second.buffer);

    // One pass over the older names at most: buffers still attached go back to the end, and when every
    // one is attached the cache grows beyond its size for a while.
    for (size_t older = m_recency.size() - 1; m_recency.size() > CACHE_SIZE && older > 0; --older)
    {
        const std::string oldest = m_recency.front(); // a copy: the list lets go of its own
        // With 31 names and a free oldest buffer, one step brings the list to 30 and ends the
        // loop. A buffer in use is put at the back instead, the size stays 31 and the next oldest
        // is tried.
        UnbufferSound(oldest);
    }

    const int buffer = BufferSound(name, withLevels);
    // A name that could not be loaded has no cache entry; left in the list it would take up room
    // and later be evicted in vain.
    if (buffer == NO_BUFFER)
        m_recency.remove(name);
    return buffer;
}

int cl_SoundLoader::BufferSound(const std::string& name, bool withLevels)
{
    // The lookup runs at each request, so a file that turns up later is loaded normally; m_missing
    // only holds back the repeated message.
    if (!FileExists(name))
    {
        // Steps and loops ask for their file again and again: a missing one is named once.
        if (m_missing.insert(name).second)
            LOG_ERROR("Unable to buffer sound '%s'. File not found.", name.c_str());
        return NO_BUFFER;
    }
    std::string base;
    std::string extension;
    Ogre::StringUtil::splitBaseFilename(name, base, extension);
    // Lets "STEP.WAV" and "step.wav" reach the same decoder.
    Ogre::StringUtil::toLowerCase(extension);
    if (extension == "wav")
        return BufferWAV(name, withLevels);
    if (extension == "ogg")
        return BufferOgg(name, withLevels);
    LOG_ERROR("Unable to buffer sound '%s'. Unknown file format.", name.c_str());
    return NO_BUFFER;
}

int cl_SoundLoader::BufferWAV(const std::string& name, bool withLevels)
{
    const uint32_t start = NowMilliseconds();
    const Ogre::DataStreamPtr stream = OpenSound(name);
    if (!stream)
        return NO_BUFFER;
    std::string file;
    std::string problem;
    // ALUT is handed the image built here and not the raw file; when none can be built, problem
    // carries the reason for the log.
    if (!CanonicalWavImage(stream->getAsString(), file, problem))
    {
        LOG_ERROR("Unable to decode sound '%s': %s.", name.c_str(), problem.c_str());
        return NO_BUFFER;
    }

    ALenum format = 0;
    ALsizei bytes = 0;
    ALfloat rate = 0.0f;
    alGetError(); // ALUT refuses to work over a pending error
    void* pcm =
        alutLoadMemoryFromFileImage(file.data(), static_cast<ALsizei>(file.size()), &format, &bytes, &rate);
    if (!pcm)
    {
        cl_Sound::CheckForError("Unable to decode sound '" + name + "': ");
        return NO_BUFFER;
    }
    int channels = 0;
    int bits = 0;
    DescribeFormat(format, channels, bits);
    Entry entry;
    // Levels and length are taken while the PCM data is at hand; afterwards only OpenAL has the
    // samples.
    if (withLevels)
        entry.levels = LoudnessLevels(static_cast<const uint8_t*>(pcm), static_cast<size_t>(bytes), channels,
                                      bits, static_cast<int>(rate));
    // Bytes per second: 16-bit stereo at 44100 Hz makes 176400, so 352800 bytes last 2 seconds.
    const float frameBytes = rate * static_cast<float>(channels * bits / 8);
    entry.length = frameBytes > 0.0f ? static_cast<float>(bytes) / frameBytes : 0.0f;
    const int buffer = StoreBuffer(name, format, pcm, bytes, static_cast<int>(rate), std::move(entry));
    // ALUT allocates this block with malloc and leaves it to the caller. It can go now because
    // alBufferData has made its own copy.
    std::free(pcm);
    LOG_INFO("Loading in %i ms sound '%s'", static_cast<int>(NowMilliseconds() - start), name.c_str());
    return buffer;
}

int cl_SoundLoader::BufferOgg(const std::string& name, bool withLevels)
{
    const Ogre::DataStreamPtr stream = OpenSound(name);
    if (!stream)
        return NO_BUFFER;
    OggFile file;
    std::string error;
    if (!file.Open(stream, error))
    {
        LOG_ERROR("Unable to buffer sound '%s'. %s", name.c_str(), error.c_str());
        return NO_BUFFER;
    }
    const int channels = file.GetChannels();
    const int rate = static_cast<int>(file.GetRate());
    // Streams after the played ones are never decoded: their length does not count.
    const ogg_int64_t frames = file.GetPlayedFrames();
    // The last test keeps frames * channels * 2 within an int, which OpenAL takes as the size: for
    // stereo the limit is 536870911 frames.
    if (frames <= 0 || rate <= 0 || channels < 1 || frames > INT_MAX / 2 / channels)
    {
        LOG_ERROR("Unable to buffer sound '%s'. Its length is unknown or too great.", name.c_str());
        return NO_BUFFER;
    }
    // The claimed length comes from the last page alone: a damaged one can claim far more than the file
    // holds, so the buffer grows with what is really decoded and the claim only bounds it.
    const size_t claimed = static_cast<size_t>(frames * channels * 2);
    std::vector<char> pcm;
    pcm.reserve(std::min(claimed, stream->size() * LIKELY_DECODED_PER_FILE_BYTE));
    // A claim of 600000 bytes is read as 262144, 262144 and 75712. Each round enlarges the vector
    // by a piece and cuts it back to what was really read; a short read ends the sound.
    while (pcm.size() < claimed)
    {
        const size_t decoded = pcm.size();
        const size_t piece = std::min(claimed - decoded, DECODED_PIECE_BYTES);
        pcm.resize(decoded + piece);
        const size_t read =
            static_cast<size_t>(file.Read(pcm.data() + decoded, static_cast<int>(piece), false));
        pcm.resize(decoded + read);
        if (read < piece)
            break;
    }
    const int bytes = static_cast<int>(pcm.size());

    Entry entry;
    if (withLevels)
        entry.levels = LoudnessLevels(reinterpret_cast<const uint8_t*>(pcm.data()),
                                      static_cast<size_t>(bytes), channels, 16, rate);
    // Taken from the bytes decoded, not from the claim, so a file that breaks off early gets its
    // real length. A mono frame has 2 bytes: 88200 bytes at 44100 Hz last 1 second.
    entry.length = static_cast<float>(bytes) / static_cast<float>(rate) / (channels == 1 ? 2.0f : 4.0f);
    return StoreBuffer(name, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(), bytes, rate,
                       std::move(entry));
}

int cl_SoundLoader::StoreBuffer(const std::string& name, int format, const void* data, int bytes, int rate,
                                Entry entry)
{
    // Clears an error left by earlier calls, which would otherwise be taken for a failure of
    // alGenBuffers.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (cl_Sound::CheckForError())
        return NO_BUFFER;
    alBufferData(buffer, format, data, bytes, rate);
    cl_Sound::CheckForError();
    entry.buffer = buffer;
    // GetBuffer loads only names that are not cached, so this does not overwrite an entry whose
    // buffer would then be lost.
    m_cache[name] = std::move(entry);
    return static_cast<int>(buffer);
}

void cl_SoundLoader::UnbufferSound(const std::string& name)
{
    m_recency.remove(name);
    const auto found = m_cache.find(name);
    if (found == m_cache.end())
    {
        LOG_ERROR("The sound '%s' couldn't be unbuffered b/c it was not found anomg buffered sounds",
                  name.c_str());
        return;
    }
    // As in StoreBuffer, an old error must go first, since the answer decides what happens to the
    // entry.
    alGetError();
    alDeleteBuffers(1, &found->second.buffer);
    const ALenum error = alGetError();
    // OpenAL refuses to delete a buffer that a source still uses. The entry then stays, and its
    // name returns to the list as the newest, to be tried again later.
    if (error == AL_INVALID_OPERATION)
        m_recency.push_back(name);
    else if (error == AL_NO_ERROR)
        m_cache.erase(found);
    else
        LOG_ERROR("OpenAL error was raised: %s", cl_Sound::AlErrorName(error));
}

float cl_SoundLoader::GetLength(const std::string& name) const
{
    const auto found = m_cache.find(name);
    return found == m_cache.end() ? -1.0f : found->second.length;
}

// The reference holds while the entry is cached. Loading other files does not move it, but
// evicting this one ends it, so a caller that keeps levels longer must copy them.
const std::vector<float>& cl_SoundLoader::GetLevels(const std::string& name) const
{
    const auto found = m_cache.find(name);
    return found == m_cache.end() ? NO_LEVELS : found->second.levels;
}

bool cl_SoundLoader::FileExists(const std::string& name)
{
    return !GroupOf(name).empty();
}

bool cl_SoundLoader::CanTellFiles()
{
    const Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    return groups && groups->resourceGroupExists(SOUND_GROUPS[0]);
}

std::vector<float> cl_SoundLoader::LoudnessLevels(const uint8_t* data, size_t bytes, int channels, int bits,
                                                  int rate)
{
    std::vector<float> levels;
    // A rate below 100 would make the window 0 frames long, and the division by it below would
    // fail.
    if (channels < 1 || (bits != 8 && bits != 16) || rate < 100)
        return levels;
    const size_t sampleBytes = static_cast<size_t>(bits / 8);
    const size_t frameBytes = sampleBytes * static_cast<size_t>(channels);
    // Bytes beyond the last whole frame are dropped.
    const size_t frames = bytes / frameBytes;
    const size_t window = static_cast<size_t>(rate / 100);
    levels.reserve(frames / window);
    // first stays below frames, so the unsigned difference cannot wrap. At 44100 Hz a window has
    // 441 frames: 1000 frames give 2 levels, and 882 give only 1, as the remaining 441 are not
    // more than a window.
    for (size_t first = 0; frames - first > window; first += window)
    {
        double sum = 0.0;
        for (size_t frame = first; frame < first + window; ++frame)
        {
            const uint8_t* sample = data + frame * frameBytes;
            if (bits == 8)
            {
                // Unsigned 8-bit samples have their silence at 128.
                sum += std::abs(static_cast<int>(sample[0]) - 128);
            }
            else
            {
                int16_t value = 0;
                // Copied byte by byte, because data need not be aligned for 16-bit reads.
                std::memcpy(&value, sample, sizeof(value));
                // Widened first: the magnitude of -32768 does not fit in 16 bits.
                sum += std::abs(static_cast<int>(value));
            }
        }
        // Full scale is the most negative sample's magnitude, so no window rises above 1.
        const double scale = bits == 8 ? 128.0 : 32768.0;
        // A 16-bit window whose samples all have magnitude 8192 gives 8192 / 32768 = 0.25.
        levels.push_back(static_cast<float>(sum / static_cast<double>(window) / scale));
    }
    return levels;
}
