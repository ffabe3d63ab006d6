#pragma once

#include "platform/TheoraAudioInterface.h"

class cl_ManualPlaybackObject;

// A video's sound, handed by the video library to the mixer as a stream of samples on the speech channel
// (channel 1), whose volume follows the setting "speach". The library calls it only on the main thread.
class SoundPlaybackInterface : public TheoraAudioInterface
{
public:
    SoundPlaybackInterface(int channels, int sampleRate) : m_channels(channels), m_sampleRate(sampleRate) {}

    // The first samples start the mixer's stream; when none can start (no sound system, no free source)
    // or it ends before the video (its source taken by a spoken line), the video stays silent until stop.
    // The stream plays at the speed of the video's game time (slower, and lower, in slow motion).
    void insertData(const float* const* data, int nSamples) override;
    // Stops the stream; the next samples start a new one.
    void stop() override;
    // Pauses or resumes the stream where it is.
    void setPaused(bool paused) override;

private:
    // The mixer's stream of this video; null before the first samples or once it is gone.
    cl_ManualPlaybackObject* Stream() const;

    int m_streamId = -1; // -1 before the first samples, 0 when no stream could start
    int m_channels;
    int m_sampleRate;
};
