/*
 * Puts a pooled text on the screen and takes it away after a countdown. Start looks the text up,
 * sets the remaining time and shows the label; Update counts down, then hides it and finishes.
 * Skip and Stop are the early ways out. The label name is shared by all such actions, so a newer
 * text can stand where an older one was.
 */
#include "assets/sequences/cl_OnScreenTextSeqAction.h"

#include "assets/cl_PoolManager.h"
#include "assets/cl_TextPool.h"
#include "assets/sequences/cl_SpeachSeqAction.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "gui/cl_GUISystem.h"

#include <tinyxml.h>

namespace
{
const char* const LABEL = "onscreen";

void HideLabel()
{
    if (cl_GUISystem* gui = cl_GUISystem::GetInstance())
        gui->GetIngameMenu().HideText(LABEL);
}
} // namespace

cl_OnScreenTextSeqAction::cl_OnScreenTextSeqAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (element)
        m_textRef = AttributeOrEmpty(*element, "textref");
}

void cl_OnScreenTextSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("textref", m_textRef);
}

void cl_OnScreenTextSeqAction::GetReferences(std::vector<ActionReference>& references) const
{
    references.push_back({"textref", ActionReference::TEXT, m_textRef});
}

void cl_OnScreenTextSeqAction::WriteReferencedAssets(TiXmlElement& element) const
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    WriteUsedAsset(pools ? pools->GetTextPool() : nullptr, m_textRef, element);
}

void cl_OnScreenTextSeqAction::Start()
{
    // Reported before the lookup, so an action whose text is missing also counts as begun before
    // it finishes.
    NotifyStarted();
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    const cl_TextPool* texts = pools ? pools->GetTextPool() : nullptr;
    if (!texts || !texts->FindAsset(m_textRef))
    {
        LOG_WARNING("OnScreenTextAction does nothing because the Text couldn't be resolved!");
        Finish(true);
        return;
    }
    const std::string text = texts->GetText(m_textRef);
    // By the reading time's rule, 40 bytes stay for 3 s, while 10 bytes would give 0.75 s and are
    // raised to 2 s.
    m_remaining = cl_SpeachSeqAction::ReadingTime(text);
    // Without a GUI nothing is shown, but the action still lasts its reading time.
    if (cl_GUISystem* gui = cl_GUISystem::GetInstance())
        gui->GetIngameMenu().ShowOnScreenText(LABEL, text);
}

void cl_OnScreenTextSeqAction::Update(float dt)
{
    if (IsDone())
        return;
    m_remaining -= dt;
    // Exactly zero still waits: 2 s at steps of 0.5 s reaches 0 on the fourth update and ends on
    // the fifth.
    if (m_remaining >= 0.0f)
        return;
    // Hidden before finishing, because Stop leaves the label alone once the action is done.
    HideLabel();
    Finish(true);
}

void cl_OnScreenTextSeqAction::Skip()
{
    HideLabel();
    FinishAborted();
}

void cl_OnScreenTextSeqAction::Stop(bool)
{
    // Only a text this action shows: the label is one for all, and may carry another sequence's text.
    if (IsActivated() && !IsDone())
        HideLabel();
}
