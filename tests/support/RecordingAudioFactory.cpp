/*
 * Stands in for the sound output of video clips and keeps what each clip sends. The factory makes
 * a record per interface and owns it, while the interface writes into it by reference; tests can
 * thus read a record after its clip has dropped the interface. The factory must outlive its
 * interfaces, whose destructors still write.
 */
#include "support/RecordingAudioFactory.h"

namespace
{
class RecordingAudioInterface : public TheoraAudioInterface
{
public:
    explicit RecordingAudioInterface(RecordedSound& record) : m_record(record) {}
    ~RecordingAudioInterface() override { m_record.destroyed = true; }

    void insertData(const float* const* data, int nSamples) override
    {
        m_record.threads.push_back(std::this_thread::get_id());
        ++m_record.inserts;
        // The input is planar, one array per channel, and nSamples counts the samples of each
        // channel.
        for (int channel = 0; channel < m_record.channels; ++channel)
            m_record.samples[static_cast<size_t>(channel)].insert(
                m_record.samples[static_cast<size_t>(channel)].end(), data[channel],
                data[channel] + nSamples);
    }
    void stop() override
    {
        m_record.threads.push_back(std::this_thread::get_id());
        ++m_record.stops;
    }
    void setPaused(bool paused) override
    {
        m_record.threads.push_back(std::this_thread::get_id());
        m_record.pauses.push_back(paused);
    }

private:
    RecordedSound& m_record;
};
} // namespace

std::unique_ptr<TheoraAudioInterface> RecordingAudioFactory::createInstance(TheoraVideoClip* owner,
                                                                            int nChannels, int freq)
{
    auto record = std::make_unique<RecordedSound>();
    record->owner = owner;
    record->channels = nChannels;
    record->rate = freq;
    record->samples.resize(static_cast<size_t>(nChannels));
    // The creating thread comes first in the list, ahead of those of later calls.
    record->threads.push_back(std::this_thread::get_id());
    m_records.push_back(std::move(record));
    // The reference stays valid when m_records grows, because the vector moves the pointers and
    // not the records.
    return std::make_unique<RecordingAudioInterface>(*m_records.back());
}
