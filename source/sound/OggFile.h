#pragma once

#include <OgreDataStream.h>
#include <vorbis/vorbisfile.h>

#include <string>

// An Ogg Vorbis file decoded straight from an OGRE data stream: libvorbisfile reads, seeks and tells
// through the stream, which this object keeps open while it lives. Used by the sound loader, which decodes
// whole files, and by streamed playback, which decodes piece by piece.
class OggFile
{
public:
    OggFile() = default;
    ~OggFile();
    OggFile(const OggFile&) = delete;
    OggFile& operator=(const OggFile&) = delete;

    // Opens the Vorbis decoder over stream (not null). False when the data is no Vorbis stream: error then
    // holds "Could not open Ogg stream. " followed by the Vorbis error text; false too, with the count in
    // error, for more than two channels. An open file is closed first. Of streams chained one after
    // another, only those up to the first of other channels or rate are played (logged with the file's
    // name): OpenAL keeps one format per buffer and per queue. A stream that repeats the serial number of an
    // earlier one (files joined that were numbered alike) ends the file there, logged with its name.
    bool Open(const Ogre::DataStreamPtr& stream, std::string& error);
    // Drops the decoder and the stream; nothing happens when nothing is open.
    void Close();
    bool IsOpen() const { return m_open; }

    // The channels and rate of the first stream, which every played one has; 0 when nothing is open.
    int GetChannels();
    long GetRate();
    // The frames the played streams claim together, as their last pages state them; -1 when nothing is
    // open or a played stream's length is unknown.
    ogg_int64_t GetPlayedFrames();

    // Decodes into target until size bytes are written (16-bit signed little-endian samples, channels
    // interleaved) or the played streams end; with loop set, the end seeks back to the start and decoding
    // goes on.
    // A decoding error is logged and passed over. Returns the bytes written; 0 when nothing is open.
    int Read(char* target, int size, bool loop);

    // The text of a libvorbisfile error code.
    static std::string ErrorText(int code);

    // What the decoder reads: the stream up to the end of its played part.
    struct Source
    {
        Ogre::DataStreamPtr stream;
        size_t end = 0;
    };

private:
    Source m_source;
    OggVorbis_File m_file{};
    bool m_open = false;
    // How many of the chained streams, from the first on, have its format.
    int m_playedStreams = 0;
};
