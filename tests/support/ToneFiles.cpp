/*
 * Builds sine tones as the bytes of sound files. The WAV is written here field by field, while the
 * Ogg Vorbis comes from the clip writer run without a picture. ToneOgg then renumbers the stream,
 * which lets ChainedToneOgg join several. EncoderPagedOgg moves the packets of a finished stream
 * onto new pages without encoding them again.
 */
#include "support/ToneFiles.h"

#include "platform/TheoraClipWriter.h"
#include "support/OggPages.h"

#include <vorbis/codec.h>

#include <cmath>
#include <cstdint>

namespace
{
// Writes the low bytes of value, least significant first, as RIFF needs them: 36 in 4 bytes
// becomes 24 00 00 00 in hex.
void Append(std::string& out, uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index)
        out += static_cast<char>((value >> (8 * index)) & 0xFF);
}
} // namespace

FormatTones::FormatTones()
{
    stereo.channels = 2;
    slow.rate = 22050;
    surround.channels = 3;
}

std::string ToneWav(const ToneSpec& tone)
{
    // The default tone has 0.5 * 44100 = 22050 frames, which at 2 bytes each make 44100 data
    // bytes.
    const int frames = static_cast<int>(std::lround(tone.seconds * static_cast<float>(tone.rate)));
    const int sampleBytes = tone.bits / 8;
    const uint32_t dataBytes = static_cast<uint32_t>(frames * tone.channels * sampleBytes);
    std::string out = "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's header, then the samples.
    Append(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Append(out, 16, 4);
    Append(out, 1, 2); // PCM
    Append(out, static_cast<uint32_t>(tone.channels), 2);
    Append(out, static_cast<uint32_t>(tone.rate), 4);
    Append(out, static_cast<uint32_t>(tone.rate * tone.channels * sampleBytes), 4);
    Append(out, static_cast<uint32_t>(tone.channels * sampleBytes), 2);
    Append(out, static_cast<uint32_t>(tone.bits), 2);
    out += "data";
    Append(out, dataBytes, 4);
    const double step = 2.0 * M_PI * tone.frequency / tone.rate;
    for (int frame = 0; frame < frames; ++frame)
    {
        const double value = tone.amplitude * std::sin(step * frame);
        for (int channel = 0; channel < tone.channels; ++channel)
        {
            // 8-bit WAV samples are unsigned around 128, so 1.0 becomes 255 and -1.0 becomes 1.
            // 16-bit ones are signed, and the low two bytes Append keeps are their two's
            // complement form.
            if (tone.bits == 8)
                Append(out, static_cast<uint32_t>(std::lround(128.0 + value * 127.0)), 1);
            else
                Append(out, static_cast<uint32_t>(static_cast<int16_t>(std::lround(value * 32767.0))), 2);
        }
    }
    return out;
}

std::string ToneOgg(const ToneSpec& tone, uint32_t serial)
{
    TheoraClipSpec clip;
    clip.video = false;
    clip.framesPerSecond = 100;
    // The frames only set the length here, one per 10 ms: 0.5 s gives 50.
    clip.frames.resize(static_cast<size_t>(std::lround(tone.seconds * 100.0f)), TheoraClipColour{0, 0, 0});
    clip.toneFrequency = tone.frequency;
    clip.toneAmplitude = tone.amplitude;
    clip.sampleRate = tone.rate;
    clip.channels = tone.channels;
    const std::vector<unsigned char> bytes = WriteTheoraClip(clip);
    std::string ogg(bytes.begin(), bytes.end());
    // The clip writer numbers its sound stream the same in every file.
    for (ogg_page& page : OggPages(ogg))
    {
        // Bytes 14 to 17 of an Ogg page header hold the serial number, low byte first. The page
        // checksum covers them, so it has to be set anew or readers would drop the page.
        for (int byte = 0; byte < 4; ++byte)
            page.header[14 + byte] = static_cast<unsigned char>((serial >> (8 * byte)) & 0xFF);
        ogg_page_checksum_set(&page);
    }
    return ogg;
}

std::string EncoderPagedOgg(std::string ogg)
{
    const std::vector<ogg_page> pages = OggPages(ogg);
    if (pages.empty())
        return {};
    ogg_stream_state in;
    ogg_stream_state out;
    // Both states take the source's serial number, since libogg rejects pages of another stream
    // and the new pages should keep the old number.
    ogg_stream_init(&in, ogg_page_serialno(&pages.front()));
    ogg_stream_init(&out, ogg_page_serialno(&pages.front()));
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    std::string paged;
    ogg_page page;
    auto append = [&paged, &page]
    {
        paged.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        paged.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    int headers = 0;
    long previousBlock = 0;
    ogg_int64_t granule = 0;
    for (ogg_page source : pages)
    {
        ogg_stream_pagein(&in, &source);
        ogg_packet packet;
        while (ogg_stream_packetout(&in, &packet) == 1)
        {
            if (headers < 3)
            {
                // Reading the headers fills info, which vorbis_packet_blocksize needs for the
                // sound packets below.
                vorbis_synthesis_headerin(&info, &comment, &packet);
                ogg_stream_packetin(&out, &packet);
                // Flushing after the third header closes its page, so that the sound begins on a
                // fresh one as Vorbis requires.
                if (++headers != 2) // the comment goes on the setup's page
                    while (ogg_stream_flush(&out, &page) > 0)
                        append();
                continue;
            }
            // Only a page's last packet carries its end; the others get theirs from the block sizes.
            const long block = vorbis_packet_blocksize(&info, &packet);
            // A block overlaps its predecessor, so the pair yields a quarter of their summed
            // sizes: 256 followed by 2048 adds 576 samples. The first block yields none.
            if (previousBlock > 0)
                granule += (previousBlock + block) / 4;
            previousBlock = block;
            // The last packet keeps its own position, which may lie before the sum of the blocks
            // to trim the end of the sound.
            if (!packet.e_o_s)
                packet.granulepos = granule;
            ogg_stream_packetin(&out, &packet);
            while (ogg_stream_pageout(&out, &page) > 0)
                append();
        }
    }
    // pageout gives out a page only once enough has gathered, so what remains is forced out here.
    while (ogg_stream_flush(&out, &page) > 0)
        append();
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    ogg_stream_clear(&out);
    ogg_stream_clear(&in);
    return paged;
}

std::string ChainedToneOgg(const std::vector<ToneSpec>& tones)
{
    std::string chained;
    uint32_t serial = 1000;
    for (const ToneSpec& tone : tones)
        chained += ToneOgg(tone, serial++);
    return chained;
}
