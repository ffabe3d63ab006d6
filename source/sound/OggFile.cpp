#include "sound/OggFile.h"

#include "common/LogCall.h"

#include <algorithm>
#include <limits>
#include <set>

namespace
{
// Decoding errors in a row after which a damaged file counts as ended, so a read always ends.
const int MAX_ERRORS_IN_A_ROW = 64;

// Bytes of a file taken in at a time while its pages are looked through.
const size_t SCAN_PIECE_BYTES = 0x10000;

Ogre::DataStreamPtr StreamOf(void* source)
{
    // A counted copy, so the stream lives while the call runs.
    return static_cast<OggFile::Source*>(source)->stream;
}

size_t ReadStream(void* target, size_t size, size_t count, void* source)
{
    const size_t end = static_cast<OggFile::Source*>(source)->end;
    const Ogre::DataStreamPtr stream = StreamOf(source);
    const size_t at = stream->tell();
    return at < end ? stream->read(target, std::min(size * count, end - at)) : 0;
}

int SeekStream(void* source, ogg_int64_t offset, int whence)
{
    const Ogre::DataStreamPtr stream = StreamOf(source);
    switch (whence)
    {
    case SEEK_SET:
        stream->seek(static_cast<size_t>(offset));
        break;
    case SEEK_CUR:
        stream->skip(static_cast<long>(offset));
        break;
    case SEEK_END:
        stream->seek(std::min(stream->size(), static_cast<OggFile::Source*>(source)->end));
        stream->skip(static_cast<long>(offset));
        break;
    default:
        break;
    }
    return 0;
}

// The stream belongs to the OggFile, which closes it.
int CloseStream(void*)
{
    return 0;
}

long TellStream(void* source)
{
    return static_cast<long>(StreamOf(source)->tell());
}

const ov_callbacks STREAM_CALLBACKS = {ReadStream, SeekStream, CloseStream, TellStream};

// The bytes before the first page that begins a stream with the serial number of an earlier one; the
// greatest size_t when there is none. The decoder would take such a stream for more of the one before,
// decoded with that one's set-up.
size_t BytesBeforeARepeatedSerial(Ogre::DataStream& stream)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::set<int> serials;
    size_t pageStart = 0;
    size_t end = std::numeric_limits<size_t>::max();
    for (;;)
    {
        ogg_page page;
        const long result = ogg_sync_pageseek(&sync, &page);
        if (result < 0)
        {
            pageStart += static_cast<size_t>(-result); // bytes that begin no page
        }
        else if (result > 0)
        {
            if (ogg_page_bos(&page) && !serials.insert(ogg_page_serialno(&page)).second)
            {
                end = pageStart;
                break;
            }
            pageStart += static_cast<size_t>(result);
        }
        else
        {
            char* piece = ogg_sync_buffer(&sync, static_cast<long>(SCAN_PIECE_BYTES));
            const size_t read = stream.read(piece, SCAN_PIECE_BYTES);
            if (read == 0)
                break;
            ogg_sync_wrote(&sync, static_cast<long>(read));
        }
    }
    ogg_sync_clear(&sync);
    stream.seek(0);
    return end;
}

// The chained streams from the first on that have its channels and rate.
int CountStreamsLikeTheFirst(OggVorbis_File& file)
{
    const long streams = ov_streams(&file);
    const vorbis_info* first = ov_info(&file, 0);
    int count = 1;
    for (; count < streams; ++count)
    {
        const vorbis_info* next = ov_info(&file, count);
        if (!next || next->channels != first->channels || next->rate != first->rate)
            break;
    }
    return count;
}
} // namespace

OggFile::~OggFile()
{
    Close();
}

bool OggFile::Open(const Ogre::DataStreamPtr& stream, std::string& error)
{
    Close();
    m_source.stream = stream;
    m_source.end = BytesBeforeARepeatedSerial(*stream);
    const int result = ov_open_callbacks(&m_source, &m_file, nullptr, 0, STREAM_CALLBACKS);
    if (result < 0)
    {
        // A failed open leaves nothing for ov_clear to free.
        m_source.stream.reset();
        error = "Could not open Ogg stream. " + ErrorText(result);
        return false;
    }
    m_open = true;
    // When a chain's first stream has all its sound on one page, as encoders write short sounds, the
    // decoder's open passes over that page and would begin at the second stream; from the first byte
    // decoding starts at the first.
    ov_raw_seek(&m_file, 0);
    // OpenAL takes one or two interleaved channels; more would play as a garbled, slowed-down stereo sound.
    const int channels = GetChannels();
    if (channels > 2)
    {
        Close();
        error = "It has " + std::to_string(channels) + " sound channels; 1 or 2 are played.";
        return false;
    }
    if (m_source.end < std::numeric_limits<size_t>::max())
        LOG_ERROR(
            "The Ogg file '%s' begins a stream with the serial number of an earlier one after %zu bytes: "
            "only what comes before plays.",
            stream->getName().c_str(), m_source.end);
    m_playedStreams = CountStreamsLikeTheFirst(m_file);
    const long streams = ov_streams(&m_file);
    if (m_playedStreams < streams)
        LOG_ERROR("The Ogg file '%s' changes its sound channels or rate after %d of its %ld chained streams: "
                  "only those %d play.",
                  stream->getName().c_str(), m_playedStreams, streams, m_playedStreams);
    return true;
}

void OggFile::Close()
{
    if (m_open)
        ov_clear(&m_file);
    m_open = false;
    m_source.stream.reset();
}

int OggFile::GetChannels()
{
    const vorbis_info* info = m_open ? ov_info(&m_file, 0) : nullptr;
    return info ? info->channels : 0;
}

long OggFile::GetRate()
{
    const vorbis_info* info = m_open ? ov_info(&m_file, 0) : nullptr;
    return info ? info->rate : 0;
}

ogg_int64_t OggFile::GetPlayedFrames()
{
    if (!m_open)
        return -1;
    ogg_int64_t frames = 0;
    for (int stream = 0; stream < m_playedStreams; ++stream)
    {
        const ogg_int64_t length = ov_pcm_total(&m_file, stream);
        if (length < 0)
            return -1;
        // Damaged claims may be near the greatest value: the sum stops there instead of wrapping.
        frames += std::min(length, std::numeric_limits<ogg_int64_t>::max() - frames);
    }
    return frames;
}

int OggFile::Read(char* target, int size, bool loop)
{
    if (!m_open)
        return 0;
    int written = 0;
    int errorsInARow = 0;
    // A file that gives no sound at all would otherwise be looped for ever.
    bool decodedSinceStart = true;
    while (written < size)
    {
        int section = 0;
        const long result = ov_read(&m_file, target + written, size - written, 0, 2, 1, &section);
        // Sound of a stream that is not played counts as the end; nothing of it is kept.
        if (result > 0 && section < m_playedStreams)
        {
            written += static_cast<int>(result);
            errorsInARow = 0;
            decodedSinceStart = true;
        }
        else if (result < 0)
        {
            LOG_ERROR("Error while decoding '%s': %s",
                      m_source.stream ? m_source.stream->getName().c_str() : "",
                      ErrorText(static_cast<int>(result)).c_str());
            if (++errorsInARow >= MAX_ERRORS_IN_A_ROW)
                break;
        }
        else
        {
            if (!loop || !decodedSinceStart || ov_raw_seek(&m_file, 0) != 0)
                break;
            decodedSinceStart = false;
        }
    }
    return written;
}

std::string OggFile::ErrorText(int code)
{
    switch (code)
    {
    case OV_EREAD:
        return "Read from media.";
    case OV_EFAULT:
        return "Internal logic fault (bug or heap/stack corruption.";
    case OV_ENOTVORBIS:
        return "Not Vorbis data.";
    case OV_EBADHEADER:
        return "Invalid Vorbis header.";
    case OV_EVERSION:
        return "Vorbis version mismatch.";
    default:
        return "Unknown Ogg error.";
    }
}
