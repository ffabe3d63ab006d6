/*
 * Plays one spoken line as a sequence action. Start tries to begin the line, and Update tries
 * again on each call until the speaker is free. From then on the line runs in one of two ways:
 * with a voice it waits for the mixer to call PlaybackFinished and then counts down the delay,
 * without one it counts down a reading time. Time running out, a skip, a stop and a reset all go
 * through EndLine, which takes m_speakerName as the mark that the line is still up, so a second
 * call does no harm.
 */
#include "assets/sequences/cl_SpeachSeqAction.h"

#include "assets/cl_PoolManager.h"
#include "assets/cl_SpokentextAsset.h"
#include "assets/cl_SpokentextPool.h"
#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "gui/cl_GUISystem.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"

#include <tinyxml.h>

#include <algorithm>

namespace
{
const float SKIP_LOCK = 0.3f;

// Menu and Mixer give null while their system does not exist, so each caller tests the result and
// the line then runs without subtitle or voice.
cl_IngameMenu* Menu()
{
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    return gui ? &gui->GetIngameMenu() : nullptr;
}

cl_SoundMixer* Mixer()
{
    cl_Sound* sound = cl_Sound::GetInstance();
    return sound ? &sound->GetMixer() : nullptr;
}

const cl_SpokentextAsset* FindSpokenText(const std::string& id)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    const cl_SpokentextPool* pool = pools ? pools->GetSpokentextPool() : nullptr;
    // The cast gives null for an asset of another type as well as for an unknown id, and TryStart
    // treats both as a missing text.
    return pool ? dynamic_cast<const cl_SpokentextAsset*>(pool->FindAsset(id)) : nullptr;
}
} // namespace

cl_SpeachSeqAction::cl_SpeachSeqAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (!element)
        return;
    m_textId = AttributeOrEmpty(*element, "textref");
    m_delay = NumberAttribute(*element, "delay", m_delay);
    m_skippable = AttributeOrEmpty(*element, "skip") != "false";
}

cl_SpeachSeqAction::~cl_SpeachSeqAction()
{
    StopVoice();
}

void cl_SpeachSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("textref", m_textId);
    element.SetAttribute("delay", Format("%f", m_delay));
    element.SetAttribute("skip", m_skippable ? "true" : "false");
}

void cl_SpeachSeqAction::GetReferences(std::vector<ActionReference>& references) const
{
    references.push_back({"textref", ActionReference::SPOKEN_TEXT, m_textId});
}

void cl_SpeachSeqAction::WriteReferencedAssets(TiXmlElement& element) const
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    WriteUsedAsset(pools ? pools->GetSpokentextPool() : nullptr, m_textId, element);
}

float cl_SpeachSeqAction::ReadingTime(const std::string& text)
{
    // The floor of 2 s holds for texts of up to 26 bytes: 20 bytes give 1.5 s and are raised to 2
    // s, while 40 bytes give 3 s. size() counts bytes, so a letter that takes two bytes in UTF-8
    // counts twice.
    return std::max(0.075f * static_cast<float>(text.size()), 2.0f);
}

void cl_SpeachSeqAction::Start()
{
    TryStart();
    // Neither started nor done is left only when the speaker is busy. The warning stands here and
    // not in TryStart, so that the retries from Update do not log it each frame.
    if (!m_started && !IsDone())
    {
        const std::string id = GetId();
        LOG_WARNING("The SpeachAction with the Id '%s' found '%s' allready talking. Waiting...", id.c_str(),
                    m_speakerId.c_str());
    }
}

void cl_SpeachSeqAction::TryStart()
{
    const cl_SpokentextAsset* text = FindSpokenText(m_textId);
    if (!text)
    {
        LOG_WARNING("SpeachAction does nothing because the SpokenText couldn't be resolved! (action '%s', "
                    "textref '%s')",
                    GetId().c_str(), m_textId.c_str());
        Finish(true);
        return;
    }
    // The manager and the pool need no test here: FindSpokenText found the text through the same
    // two pointers.
    const cl_SpokentextPool* pool = cl_PoolManager::GetInstance()->GetSpokentextPool();
    m_subtitle = pool->GetText(m_textId);
    m_speakerId = text->GetSpeakerRef();
    cl_Character* speaker = Speaker();
    if (!speaker)
    {
        LOG_WARNING("SpeachAction does nothing because the Speaker couldn't be resolved! (action '%s', "
                    "speaker '%s' of the text '%s')",
                    GetId().c_str(), m_speakerId.c_str(), m_textId.c_str());
        Finish(true);
        return;
    }
    // Nothing has been shown or told yet, so returning here leaves the other line untouched and
    // Update can simply call again.
    if (speaker->IsSpeaking())
        return;
    // From here on Update no longer retries, and Skip and Stop act on the line.
    m_started = true;
    m_speakerName = speaker->GetName();
    NotifyStarted();
    speaker->StartSpeaking();
    if (cl_IngameMenu* menu = Menu())
        menu->ShowSpeechText(m_speakerId, m_subtitle, m_speakerId);
    // With a voice this value stays untouched until PlaybackFinished clears m_voice. A voice of 3
    // s with a delay of 0.5 s thus ends the action about 3.5 s after the line began.
    m_remaining = m_delay;
    m_skipLock = SKIP_LOCK;
    cl_SoundMixer* mixer = Mixer();
    if (mixer && mixer->PlaySpokenText(*text, this))
        m_voice = true;
    else
    {
        // No voice will report an end, so the reading time replaces the delay instead of being
        // added to it.
        m_remaining = ReadingTime(m_subtitle);
        // There is no sound for the mouth to follow, so the level is set once to a fixed value.
        speaker->SetSpeechLevel(1.0f);
    }
}

void cl_SpeachSeqAction::Update(float dt)
{
    if (IsDone())
        return;
    if (!m_started)
    {
        TryStart();
        return;
    }
    // Counted before the test for the voice, so that the lock also runs out while the voice plays
    // and a voiced line can be skipped.
    if (m_skipLock > 0.0f)
        m_skipLock -= dt;
    if (m_voice)
        return;
    m_remaining -= dt;
    if (m_remaining > 0.0f)
        return;
    // After a voice, PlaybackFinished has already ended the line and this does nothing; without a
    // voice it is what takes the subtitle down.
    EndLine();
    Finish(true);
}

void cl_SpeachSeqAction::PlaybackFinished(int, int)
{
    // StopVoice clears m_voice before it stops the sound, so an end that this class caused itself
    // is dropped here.
    if (IsDone() || !m_voice)
        return;
    // This lets Update count the delay. The action is not finished here, only the subtitle and the
    // speaking end.
    m_voice = false;
    EndLine();
}

void cl_SpeachSeqAction::Skip()
{
    if (!m_started || !m_skippable || m_skipLock > 0.0f)
        return;
    EndLine();
    FinishAborted();
}

void cl_SpeachSeqAction::Stop(bool)
{
    if (IsDone() || !m_started)
        return;
    EndLine();
}

void cl_SpeachSeqAction::Reset()
{
    // A line of the run before still under way (its sequence started again) ends as an abort ends it.
    EndLine();
    // The countdown and the skip lock are not reset, as TryStart sets both whenever a line begins.
    cl_SeqAction::Reset();
    m_voice = false;
    m_started = false;
}

void cl_SpeachSeqAction::StopVoice()
{
    if (!m_voice)
        return;
    // Cleared first, so that the end the mixer tells is not heard.
    m_voice = false;
    // The mixer is asked by text id, since the action keeps no id of the playback.
    if (cl_SoundMixer* mixer = Mixer())
        mixer->StopSpokenText(m_textId);
}

void cl_SpeachSeqAction::EndLine()
{
    StopVoice();
    // Once only: the subtitle and the speaker may carry another line by now.
    if (m_speakerName.empty())
        return;
    if (cl_IngameMenu* menu = Menu())
        menu->HideText(m_speakerId);
    // The one who began the line, whomever the speaker is mapped to now.
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    if (cl_Character* speaker = characters ? characters->GetCharacter(m_speakerName) : nullptr)
        speaker->StopSpeaking();
    m_speakerName.clear();
}

cl_Character* cl_SpeachSeqAction::Speaker() const
{
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    return characters ? characters->GetCharacterForSpeaker(m_speakerId) : nullptr;
}
