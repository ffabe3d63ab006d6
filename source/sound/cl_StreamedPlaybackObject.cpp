/*
 * Plays an Ogg file piece by piece through a small set of OpenAL buffers instead of loading it
 * whole. Play opens the file, fills the buffers and starts the source; Update then refills the
 * buffers already played, and at the end of the data it releases everything and reports the end. A
 * failed start is not reported by Play itself: m_initialised stays false and the next Update ends
 * the playback. Release resets the state, so the object can be played again.
 */
#include "sound/cl_StreamedPlaybackObject.h"

#include "common/FileHelpers.h"
#include "common/LogCall.h"
#include "sound/IMixerCallback.h"
#include "sound/cl_Sound.h"

#include <AL/al.h>
#include <OgreResourceGroupManager.h>

namespace
{
const char* const STREAM_GROUP = "GAMEDATA";
} // namespace

cl_StreamedPlaybackObject::cl_StreamedPlaybackObject(cl_SoundLoader& loader, const cl_SoundPool& pool,
                                                     const std::string& file)
    : cl_SingleFilePlaybackObject(loader, pool)
{
    SetFile(file);
}

cl_StreamedPlaybackObject::~cl_StreamedPlaybackObject()
{
    // Has to run in this destructor, while the buffers and the Ogg stream still exist and virtual
    // calls still land in this class; in a base destructor neither holds.
    EndOnDestruction();
}

bool cl_StreamedPlaybackObject::FileExists(const std::string& file)
{
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    // The group is tested first because Ogre throws when asked about a group it does not know.
    return groups && groups->resourceGroupExists(STREAM_GROUP) &&
           groups->resourceExists(STREAM_GROUP, ForwardSlashes(file));
}

void cl_StreamedPlaybackObject::Play(uint32_t source, cl_SoundChannel* channel,
                                     ISoundPlaybackCallback* callback)
{
    // Comes before the file is opened, so that after a failure Update still finds a source to give
    // back and a callback to tell.
    StartPlayback(source, channel, callback);
    if (!OpenFile())
        return; // the next update ends the playback
    m_format = m_ogg.GetChannels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    m_piece.resize(BUFFER_BYTES);
    // Clears any older error, so that the check below speaks of alGenBuffers alone.
    alGetError();
    alGenBuffers(BUFFER_COUNT, m_buffers);
    m_buffersMade = !cl_Sound::CheckForError();
    if (m_buffersMade && InitStream())
        LOG_INFO("Playing ogg stream %s", GetFile().c_str());
    else
        LOG_ERROR("Couldn't Init stream %s", GetFile().c_str());
}

bool cl_StreamedPlaybackObject::OpenFile()
{
    if (!FileExists(GetFile()))
    {
        LOG_ERROR("Unable to open file '%s'. File not found.", GetFile().c_str());
        return false;
    }
    Ogre::DataStreamPtr stream;
    try
    {
        stream =
            Ogre::ResourceGroupManager::getSingleton().openResource(ForwardSlashes(GetFile()), STREAM_GROUP);
    }
    catch (const Ogre::Exception& exception)
    {
        LOG_ERROR("Unable to open file '%s'. %s", GetFile().c_str(), exception.getDescription().c_str());
        return false;
    }
    std::string error;
    if (!m_ogg.Open(stream, error))
    {
        LOG_ERROR("Unable to open file '%s'. %s", GetFile().c_str(), error.c_str());
        return false;
    }
    return true;
}

bool cl_StreamedPlaybackObject::InitStream()
{
    if (m_initialised)
    {
        LOG_WARNING("Tried to init a stream that already is playing.");
        return false;
    }
    m_initialised = true;
    int filled = 0;
    // A short file may fill only some of the buffers; just those are queued. With none filled, the
    // first Update finds an empty queue and ends the playback.
    while (filled < BUFFER_COUNT && FillBuffer(m_buffers[filled]))
        ++filled;
    if (filled > 0)
    {
        alSourceQueueBuffers(GetSource(), filled, m_buffers);
        SetStarted();
    }
    // The source must not loop by itself: a looping source marks no buffer as processed, and
    // Refill would wait for ever. Repeating is left to the decoder in FillBuffer.
    alSourcei(GetSource(), AL_LOOPING, AL_FALSE);
    alSourcePlay(GetSource());
    cl_Sound::CheckForError();
    return true;
}

bool cl_StreamedPlaybackObject::FillBuffer(uint32_t buffer)
{
    // The looping flag is read for each piece, so a change by SetLooping is heard only after the
    // pieces already queued.
    const int bytes = m_ogg.Read(m_piece.data(), BUFFER_BYTES, IsLooping());
    if (bytes <= 0)
        return false;
    // OpenAL copies the data, so m_piece is free for the next piece at once. The last piece may be
    // short, hence bytes and not BUFFER_BYTES.
    alBufferData(buffer, m_format, m_piece.data(), bytes, static_cast<ALsizei>(m_ogg.GetRate()));
    cl_Sound::CheckForError();
    return true;
}

// True also when no buffer was due, so it means "no end met in this call". False comes from the
// end of the data or from a count larger than the number of buffers.
bool cl_StreamedPlaybackObject::Refill()
{
    const ALint processed = SourceValue(GetSource(), AL_BUFFERS_PROCESSED);
    if (processed > BUFFER_COUNT)
        return false;
    bool more = true;
    for (ALint index = 0; index < processed; ++index)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(GetSource(), 1, &buffer);
        more = FillBuffer(buffer);
        // A buffer that got no data stays out of the queue. The queue thus shrinks to nothing
        // after the end of the data, which is what Update looks for.
        if (more)
            alSourceQueueBuffers(GetSource(), 1, &buffer);
    }
    return more;
}

void cl_StreamedPlaybackObject::Update(float dt)
{
    if (!HasSource())
        return;
    MarkVolumeDirty();
    cl_PlaybackObject::Update(dt);
    // Reached with a source but no running stream, after the start in Play failed.
    if (!m_initialised)
    {
        // The file could not be opened: the source goes back and the owner hears of the end.
        Release();
        ReportEnd(IMixerCallback::RAN_OUT);
        return;
    }
    const bool more = Refill();
    const ALint state = SourceValue(GetSource(), AL_SOURCE_STATE);
    const ALint queued = SourceValue(GetSource(), AL_BUFFERS_QUEUED);
    // Nothing queued means nothing will come: playing again would only stop again.
    if (more && queued > 0)
    {
        // The source ran dry although data remains, for example in a long frame that outlasted the
        // queued pieces. It does not resume by itself when new ones are queued.
        if (state == AL_STOPPED)
            alSourcePlay(GetSource());
        return;
    }
    // The data is at its end but the last pieces still sound, so the source is kept for now.
    if (state != AL_STOPPED && queued > 0)
        return;
    if (queued == 0)
        alSourceStop(GetSource());
    Release();
    LOG_INFO("Plaback of stream '%s' finished", GetFile().c_str());
    // Told last, after the source is given back; nothing here touches the object afterwards, which
    // leaves the listener free to start another sound.
    ReportEnd(IMixerCallback::RAN_OUT);
}

void cl_StreamedPlaybackObject::SetLooping(bool looping)
{
    cl_PlaybackObject::SetLooping(looping);
    if (HasSource())
        alSourcei(GetSource(), AL_LOOPING, AL_FALSE);
}

// Needs a stopped source: OpenAL gives back only processed buffers, and stopping marks all queued
// ones as processed.
void cl_StreamedPlaybackObject::EmptyQueue()
{
    alGetError();
    for (ALint queued = SourceValue(GetSource(), AL_BUFFERS_QUEUED); queued > 0; --queued)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(GetSource(), 1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            break;
    }
}

// The order matters: stop, empty the queue, then delete, since OpenAL refuses to delete a buffer
// still queued on a source. The base call comes last because the steps before it need the source.
// A second call finds no source and does nothing.
void cl_StreamedPlaybackObject::Release()
{
    if (!HasSource())
        return;
    alSourceStop(GetSource());
    cl_Sound::CheckForError();
    EmptyQueue();
    if (m_buffersMade)
        alDeleteBuffers(BUFFER_COUNT, m_buffers);
    m_buffersMade = false;
    cl_Sound::CheckForError();
    m_initialised = false;
    m_ogg.Close();
    cl_PlaybackObject::Release();
}
