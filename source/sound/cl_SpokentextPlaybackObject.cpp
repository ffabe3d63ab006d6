/*
 * Plays a spoken line as a single file and, on each update, turns the time since Play into an
 * index into the file's loudness levels and sends the level found there to the speaker's
 * character. The file has to be set with SetSpokenFile before Play.
 */
#include "sound/cl_SpokentextPlaybackObject.h"

#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "sound/cl_SoundLoader.h"
#include "sound/cl_SoundPool.h"

#include <algorithm>

cl_SpokentextPlaybackObject::cl_SpokentextPlaybackObject(cl_SoundLoader& loader, const cl_SoundPool& pool,
                                                         const std::string& speaker)
    : cl_SingleFilePlaybackObject(loader, pool), m_speaker(speaker)
{
    KeepLevels();
}

void cl_SpokentextPlaybackObject::Play(uint32_t source, cl_SoundChannel* channel,
                                       ISoundPlaybackCallback* callback)
{
    cl_SingleFilePlaybackObject::Play(source, channel, callback);
    // The object can be played again; without the reset the mouth would go on from where the last
    // run stopped.
    m_speechTime = 0.0f;
    m_mouthValue = 0.0f;
}

void cl_SpokentextPlaybackObject::Update(float dt)
{
    // The end may be told from here; the spoken line itself lives on for its next use.
    cl_SingleFilePlaybackObject::Update(dt);
    m_speechTime += dt;
    const std::vector<float>& levels = GetLoader().GetLevels(GetFile());
    // Levels lie 100 to the second: after 0.25 s index 25 is read, and a level of 0.05 there gives
    // a mouth value of 1.0. Negative time is raised to 0 before the cast, which is undefined for
    // negative values.
    const size_t index = static_cast<size_t>(std::max(0.0f, m_speechTime * 100.0f));
    m_mouthValue = index < levels.size() ? levels[index] * 20.0f : 0.0f;
    // Looked up anew on each update, so no pointer to a character is held between frames.
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    if (cl_Character* character = characters ? characters->GetCharacterForSpeaker(m_speaker) : nullptr)
        character->SetSpeechLevel(m_mouthValue);
}

void cl_SpokentextPlaybackObject::SetSpokenFile(const std::string& name)
{
    GetPool().ResolveSoundFile(name, *this);
}
