#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A sine tone for sound tests: its pitch, length and layout.
struct ToneSpec
{
    float frequency = 440.0f;
    float seconds = 0.5f;
    int channels = 1;
    int rate = 44100;
    int bits = 16; // WAV only: 8 or 16
    float amplitude = 0.5f;
};

// Tones alike but in one part of their format, to join in one file: each the default tone (0.5 s of 440 Hz,
// 220 whole periods, mono at 44.1 kHz) but where its name says otherwise.
struct FormatTones
{
    FormatTones();

    ToneSpec mono;
    ToneSpec stereo;
    ToneSpec slow;     // at 22.05 kHz
    ToneSpec surround; // three channels, which nothing plays
};

// The bytes of a PCM WAV file of the tone.
std::string ToneWav(const ToneSpec& tone);
// The bytes of an Ogg Vorbis file of the tone (its length rounded to whole 10 ms), its stream numbered
// serial.
std::string ToneOgg(const ToneSpec& tone, uint32_t serial = 1);
// The Ogg bytes of one Vorbis stream laid on pages anew as encoders such as oggenc lay them: the first
// header alone on the first page, the other two on the next, the sound on pages filled to about 4 kB. A
// short sound then lies on one page, which is also the stream's last.
std::string EncoderPagedOgg(std::string ogg);
// The bytes of an Ogg Vorbis file of the tones one after another, each a stream of its own as `cat` joins
// files, each with a serial number of its own as encoders pick them.
std::string ChainedToneOgg(const std::vector<ToneSpec>& tones);
