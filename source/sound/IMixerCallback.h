#pragma once

// Told once when a playback started through the mixer has ended.
class IMixerCallback
{
public:
    // What stopped says: the playback ran out by itself, or it was stopped, stolen or destroyed.
    static constexpr int RAN_OUT = 0;
    static constexpr int STOPPED = 1;

    // id: the mixer's playback id, -1 for a spoken line. stopped: RAN_OUT or STOPPED. The callback may
    // start and stop sounds.
    virtual void PlaybackFinished(int id, int stopped) = 0;

protected:
    ~IMixerCallback() = default;
};
