/*
 * Brings OpenAL up and down and turns commands, settings and frame ticks into calls on the
 * channels and the mixer. Init picks a device, counts the sources it can give, splits them among
 * the channels and only then registers for frames and settings. OpenAL keeps an error pending
 * until it is read, so CheckForError follows the steps it speaks for. Shutdown takes everything
 * apart, registrations first and channels last.
 */
#include "sound/cl_Sound.h"

#include "common/CommandArguments.h"
#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/cl_Command.h"
#include "common/cl_Config.h"
#include "common/cl_GameTime.h"
#include "common/cl_GameTimeRegistration.h"
#include "sound/cl_SoundChannel.h"
#include "sound/cl_SoundLoader.h"
#include "sound/cl_SoundMixer.h"
#include "sound/cl_SoundPool.h"

#include <AL/al.h>
#include <AL/alut.h>
#include <OgreLogManager.h>
#include <OgreStringConverter.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
const char* const SOUND_RECEIVER = "sound";
const char* const VOLUME_KEYS[] = {"music", "sound", "speach"};
const int EFFECTS_CHANNEL = 2;

void LogToOgre(const std::string& text)
{
    if (Ogre::LogManager* manager = Ogre::LogManager::getSingletonPtr())
        manager->logMessage(text);
}

std::string Setting(const std::string& key)
{
    const cl_Config* config = cl_Config::GetInstance();
    return config ? config->GetValue(key) : std::string();
}

// PlaySound by the count of its arguments: with 1 or 2, at a volume (1.0 unless given); with 4 or more,
// from a world position at volume 1.0; with 3, nothing. The playback id is the result (0: nothing plays).
void PlaySound(cl_Sound& sound, const CommandArguments& args, cl_Command& cmd)
{
    cl_SoundMixer& mixer = sound.GetMixer();
    int id = 0;
    if (args.Count() <= 2)
        id = mixer.PlaySound(args.String(0), nullptr, EFFECTS_CHANNEL, args.Has(1) ? args.Float(1) : 1.0f);
    else if (args.Count() >= 4)
        id = mixer.PlaySoundAt(args.String(0), nullptr, args.Float(1), args.Float(2), args.Float(3), 1.0f);
    else
    {
        LOG_WARNING("sound PlaySound takes an id and a volume, or an id and a position, not 3 arguments; "
                    "nothing plays.");
        return;
    }
    cmd.m_results.GetArg(-1)->SetInt(id);
}

void PlayMusic(cl_Sound& sound, const CommandArguments& args, cl_Command&)
{
    sound.GetMixer().PlayMusic(args.String(0), args.Float(1), args.Bool(2), args.Bool(3));
}

struct SoundCommandRow
{
    const char* name;
    const char* arguments;
    void (*run)(cl_Sound& sound, const CommandArguments& args, cl_Command& cmd);
};

// The receiver "sound".
const SoundCommandRow SOUND_COMMANDS[] = {
    {"PlaySound", "string id, [number volume or x], [number y], [number z]", PlaySound},
    {"PlayMusic", "string name, number fade-out seconds, bool duck under speech, bool fade in and repeat",
     PlayMusic},
};
} // namespace

// The mixer gets this object while the pool and the channels do not exist yet, so its constructor
// must not reach for them. The four channels without sources make no OpenAL call and let
// GetChannel work before Init.
cl_Sound::cl_Sound(cl_CommandDistributor& distributor)
    : m_loader(std::make_unique<cl_SoundLoader>()), m_mixer(std::make_unique<cl_SoundMixer>(*this)),
      m_pool(std::make_unique<cl_SoundPool>(*m_loader)), m_receiver(distributor, SOUND_RECEIVER, this)
{
    for (int index = 0; index < CHANNEL_COUNT; ++index)
        m_channels.push_back(std::make_unique<cl_SoundChannel>(0));
}

cl_Sound::~cl_Sound()
{
    Shutdown();
}

void cl_Sound::Init()
{
    if (m_initialised)
        return;
    m_initialised = true;
    InitAl();
    const int max = MaxSources(Setting("maxsoundchannels"));
    CheckForError();
    const int count = m_context ? ProbeSources(max) : 0;
    CheckForError();
    LogToOgre(Format("AL Source test successfully found %i possible sources", count));
    if (m_context)
    {
        // Replaces the constructor's empty channels, so a reference taken from GetChannel before
        // Init is no longer valid. Without a context the empty ones stay.
        m_channels.clear();
        for (int size : ChannelSizes(count))
            m_channels.push_back(std::make_unique<cl_SoundChannel>(size));
    }
    CheckForError();

    m_gameTime = cl_GameTime::GetInstance();
    if (m_gameTime)
    {
        m_frames = std::make_unique<cl_GameTimeRegistration>(m_gameTime, this, "sound", 0);
        m_gameTime->GetTimeGroup("sound").maxCap = 0.1f;
        m_gameTime->AddZeroTimeListener(this);
    }
    m_config = cl_Config::GetInstance();
    for (const char* key : VOLUME_KEYS)
    {
        if (m_config)
            m_config->AddListener(key, this);
    }
    // Comes after the channels are rebuilt, because the volumes are written into the channel
    // objects. A setting of "80" becomes 0.8.
    for (const char* key : VOLUME_KEYS)
        ApplyVolume(key, static_cast<float>(std::atoi(Setting(key).c_str())) / 100.0f);
}

// Tests each listed device by opening it and making a context, and ends with at most one pair in
// m_device and m_context; the rest are closed again.
void cl_Sound::InitAl()
{
    const std::string wanted = Setting("sounddevice");
    const ALCchar* defaultName = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    const std::string fallback = defaultName ? defaultName : "";
    std::vector<std::string> usable;
    // The device chosen (the wanted one if it is usable, else the default) keeps the device and context of
    // its test: making a context costs more than the rest of the start of the sound.
    bool keptWanted = false;
    const ALCchar* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    // The list is one block of names, each ended by a zero, with an empty name after the last, so
    // the step goes one past the zero.
    for (const ALCchar* name = names; name && *name; name += std::strlen(name) + 1)
    {
        ALCdevice* device = alcOpenDevice(name);
        if (!device)
            continue;
        ALCcontext* context = alcCreateContext(device, nullptr);
        CheckForError("Unable to create context");
        alcMakeContextCurrent(context);
        CheckForError("Unable to make context current");
        usable.push_back(alcGetString(device, ALC_DEVICE_SPECIFIER));
        alcMakeContextCurrent(nullptr);
        CheckForError("Unable to clear current context");
        const bool isWanted = usable.back() == wanted;
        // The default is kept only while nothing else is, and the wanted device replaces it. With
        // default A listed before wanted B, A is kept first; at B the swap puts B in the members
        // and A in the locals, and the code below closes A. The first swap leaves null in the
        // locals, so nothing is closed.
        if (context && !keptWanted && (isWanted || (!m_device && name == fallback)))
        {
            std::swap(device, m_device);
            std::swap(context, m_context);
            keptWanted = isWanted;
        }
        if (!device)
            continue;
        alcDestroyContext(context);
        CheckForError("Unable to destroy context");
        alcCloseDevice(device);
    }
    for (const std::string& name : usable)
        LogToOgre("Possible sounddevice found: " + name);
    // Reached when no listed device was kept; a null name lets OpenAL choose its own default.
    if (!m_device)
    {
        m_device = alcOpenDevice(nullptr);
        if (m_device)
            m_context = alcCreateContext(m_device, nullptr);
    }
    if (m_device)
    {
        LogToOgre(std::string("Choosen Sounddevice is: ") + alcGetString(m_device, ALC_DEVICE_SPECIFIER));
        alcMakeContextCurrent(m_context);
    }
    else
    {
        LOG_ERROR("Couldn't initialize OpenAL Device.");
    }
    CheckForError();
    if (m_context)
    {
        const ALfloat orientation[] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
        alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
        alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alListenerfv(AL_ORIENTATION, orientation);
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }
    // ALUT works on the context made above instead of opening a device of its own; alutExit in
    // Shutdown is the counterpart.
    alutInitWithoutContext(nullptr, nullptr);
    CheckForError();
}

int cl_Sound::ProbeSources(int max)
{
    std::vector<ALuint> sources;
    // Drops an older error, which would otherwise be taken for a refusal of the first source and
    // give a count of 0.
    alGetError();
    for (int index = 0; index < max; ++index)
    {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            break;
        sources.push_back(source);
    }
    // The sources were made only to be counted; deleting them lets the channels generate their
    // own.
    if (!sources.empty())
        alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    return static_cast<int>(sources.size());
}

void cl_Sound::Shutdown()
{
    // m_frames exists only if Init found a game time. That object may have gone since, so the
    // stored pointer is compared with the current instance before it is used; the configuration
    // below is treated the same way.
    if (m_frames)
    {
        m_frames.reset();
        if (m_gameTime == cl_GameTime::GetInstance())
            m_gameTime->RemoveZeroTimeListener(this);
    }
    if (m_config && m_config == cl_Config::GetInstance())
    {
        for (const char* key : VOLUME_KEYS)
            m_config->RemoveListener(key, this);
    }
    // The pool was built on a reference to the loader, so it goes before it.
    m_mixer.reset();
    m_pool.reset();
    m_loader.reset();
    if (m_device)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }
    // So that a later sound system of the same process can start ALUT again.
    if (m_initialised)
        alutExit();
    // Possible after the device is closed, because the channel's destructor makes no OpenAL calls.
    m_channels.clear();
}

void cl_Sound::Update(float dt)
{
    for (const auto& channel : m_channels)
        channel->Update(dt);
    m_mixer->UpdateMusicFades(dt);
}

bool cl_Sound::ExecuteCmd(cl_Command& cmd)
{
    const CommandArguments args(cmd, SOUND_RECEIVER);
    const SoundCommandRow* row = args.Find(SOUND_COMMANDS, true);
    if (row && args.AreFinite(row->arguments))
        row->run(*this, args, cmd);
    // The answer depends on the name alone: PlaySound gives true even when no row ran.
    return cmd.m_name == "PlaySound";
}

void cl_Sound::OnPreferenceChanged(const std::string& key, const std::string& value, bool)
{
    // "75" gives 0.75. "0.5" reads as 0 through atoi and is therefore ignored by the test below.
    const float volume = static_cast<float>(std::atoi(value.c_str())) / 100.0f;
    // A text that is no number silences nothing.
    if (volume == 0.0f && value != "0")
        return;
    ApplyVolume(key, volume);
}

// Music goes through the mixer, not straight to a channel. The key "sound" covers both game and
// interface sounds, and a speech volume of exactly 0 also tells the mixer that speech is muted.
// Other keys do nothing.
void cl_Sound::ApplyVolume(const std::string& key, float volume)
{
    if (key == "music")
    {
        m_mixer->SetMusicVolume(volume);
    }
    else if (key == "sound")
    {
        GetChannel(2).SetVolume(volume);
        GetChannel(3).SetVolume(volume);
    }
    else if (key == "speach")
    {
        GetChannel(1).SetVolume(volume);
        m_mixer->SetSpeechMuted(volume == 0.0f);
    }
}

cl_SoundChannel& cl_Sound::GetChannel(int index)
{
    if (index < 0 || index >= CHANNEL_COUNT)
    {
        LOG_ERROR("There is no sound channel %i", index);
        index = 0;
    }
    return *m_channels[static_cast<size_t>(index)];
}

bool cl_Sound::CheckForError(const std::string& prefix)
{
    const std::string text = prefix.empty() ? "OpenAL error was raised: " : prefix;
    // Without a current context OpenAL reports an error for the question itself.
    if (alcGetCurrentContext())
    {
        // Reading the error also clears it, so it is logged once, by the first check after it. On
        // this path a pending ALUT error is left for the next call.
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR)
        {
            LOG_ERROR("%s%s", text.c_str(), AlErrorName(error));
            return true;
        }
    }
    const ALenum alutError = alutGetError();
    if (alutError == ALUT_ERROR_NO_ERROR)
        return false;
    const struct
    {
        ALenum code;
        const char* name;
    } ALUT_NAMES[] = {
        {ALUT_ERROR_OUT_OF_MEMORY, "ALUT_ERROR_OUT_OF_MEMORY"},
        {ALUT_ERROR_INVALID_OPERATION, "ALUT_ERROR_INVALID_OPERATION"},
        {ALUT_ERROR_NO_CURRENT_CONTEXT, "ALUT_ERROR_NO_CURRENT_CONTEXT"},
        {ALUT_ERROR_AL_ERROR_ON_ENTRY, "ALUT_ERROR_AL_ERROR_ON_ENTRY"},
        {ALUT_ERROR_ALC_ERROR_ON_ENTRY, "ALUT_ERROR_ALC_ERROR_ON_ENTRY"},
        {ALUT_ERROR_UNSUPPORTED_FILE_TYPE, "ALUT_ERROR_UNSUPPORTED_FILE_TYPE"},
        {ALUT_ERROR_UNSUPPORTED_FILE_SUBTYPE, "ALUT_ERROR_UNSUPPORTED_FILE_SUBTYPE"},
        {ALUT_ERROR_CORRUPT_OR_TRUNCATED_DATA, "ALUT_ERROR_CORRUPT_OR_TRUNCATED_DATA"},
    };
    const char* name = "";
    for (const auto& entry : ALUT_NAMES)
    {
        if (entry.code == alutError)
            name = entry.name;
    }
    LOG_ERROR("%s%s", text.c_str(), name);
    return true;
}

const char* cl_Sound::AlErrorName(int error)
{
    switch (error)
    {
    case AL_NO_ERROR:
        return "AL_NO_ERROR";
    case AL_INVALID_NAME:
        return "AL_INVALID_NAME";
    case AL_INVALID_ENUM:
        return "AL_INVALID_ENUM";
    case AL_INVALID_VALUE:
        return "AL_INVALID_VALUE";
    case AL_INVALID_OPERATION:
        return "AL_INVALID_OPERATION";
    case AL_OUT_OF_MEMORY:
        return "AL_OUT_OF_MEMORY";
    default:
        return "";
    }
}

std::vector<int> cl_Sound::ChannelSizes(int n)
{
    // From 16 sources on, the interface gets 4, below that 1. For n = 32 the result is {1, 5, 21,
    // 4}, for n = 15 it is {1, 5, 7, 1}; the sizes add up to n - 1. At n = 8 the third size is 0,
    // and below that it is negative.
    const int interfaceSources = n - 7 > 8 ? 4 : 1;
    return {1, 5, n - 7 - interfaceSources, interfaceSources};
}

int cl_Sound::MaxSources(const std::string& setting)
{
    // Zero is tested before the lower limit, so an empty setting gives 32 and not 10. "20" stays
    // 20, "64" becomes 32, and "5" or a negative number becomes 10.
    const int value = Ogre::StringConverter::parseInt(setting);
    if (value == 0 || value >= 32)
        return 32;
    if (value <= 10)
        return 10;
    return value;
}
