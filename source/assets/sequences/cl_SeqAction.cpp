/*
 * Carries the life of a sequence step that the concrete actions build on. A trigger's firing goes
 * to the sequence, which queues it and calls Activate; that checks the flags and the condition,
 * tells the listeners and calls Start. The step then lasts until Finish or FinishAborted sets the
 * done flag, which the sequence looks at to drop it from its running actions. Reset must come
 * between two runs, as an activated action refuses to be activated again.
 */
#include "assets/sequences/cl_SeqAction.h"

#include "assets/cl_AssetPool.h"
#include "assets/sequences/IActionListener.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "common/XmlHelpers.h"
#include "common/cl_ArgList.h"
#include "common/cl_ScriptSystem.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/characters/cl_CharacterManager.h"

#include <tinyxml.h>

#include <cctype>

namespace
{
// Whether a character id stands for the current character.
bool NamesCurrentCharacter(const std::string& id)
{
    return id.empty() || id == "avatar";
}

// Whether the Lua text's first word is the keyword "return", so that it returns a value of its own; a name
// that only begins with it ("returned", "return_value") is an expression to return.
bool StartsWithReturn(const std::string& code)
{
    static const std::string KEYWORD = "return";
    const size_t start = code.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || code.compare(start, KEYWORD.size(), KEYWORD) != 0)
        return false;
    const size_t after = start + KEYWORD.size();
    // With "returned" the character after the keyword is 'e', so the text is an expression;
    // "return(x)" has '(' there and is a statement. The cast is needed because isalnum is
    // undefined for negative char values.
    return after == code.size() ||
           !(std::isalnum(static_cast<unsigned char>(code[after])) || code[after] == '_');
}
} // namespace

cl_SeqAction::cl_SeqAction(const TiXmlElement* element)
{
    if (!element)
        return;
    m_id = AttributeOrEmpty(*element, "id");
    // Without this child the condition stays empty, which EvaluateCondition takes as holding.
    if (const TiXmlElement* condition = element->FirstChildElement("condition"))
        m_condition = TextOf(condition);
}

cl_SeqAction::~cl_SeqAction() = default;

void cl_SeqAction::OnTriggered(cl_BaseActionTrigger*)
{
    if (m_sequence)
        m_sequence->ActivateAction(this);
}

void cl_SeqAction::OnUntriggered(cl_BaseActionTrigger*) {}

std::string cl_SeqAction::GetId() const
{
    return m_id;
}

void cl_SeqAction::Update(float) {}

void cl_SeqAction::Reset()
{
    m_done = false;
    m_activated = false;
}

bool cl_SeqAction::Activate()
{
    // The flags first, so that a refused action runs no Lua.
    if (m_activated || (m_sequence && m_sequence->IsStopped()) || !EvaluateCondition(m_condition))
        return false;
    m_done = false;
    // Set before any listener or Start runs, so that a second activation coming from within them
    // is refused.
    m_activated = true;
    // The sequence adds the action to its running ones on this call. It comes before Start, so an
    // action that finishes within Start is already listed and is removed at the sequence's next
    // check.
    m_listeners.Tell([this](IActionListener& listener) { listener.OnActivated(this); });
    Start();
    return true;
}

void cl_SeqAction::Skip()
{
    FinishAborted();
}

void cl_SeqAction::JoinSyncGroup() {}

void cl_SeqAction::Stop(bool) {}

void cl_SeqAction::WriteXml(TiXmlElement& element) const
{
    // Overrides call this first and then add their own attributes, or replace one written here.
    element.SetAttribute("id", m_id);
    element.SetAttribute("type", GetTypeName());
    if (!m_condition.empty())
        AppendChild(element, "condition")->LinkEndChild(new TiXmlText(m_condition));
}

void cl_SeqAction::WriteReferencedAssets(TiXmlElement&) const {}

void cl_SeqAction::GetReferences(std::vector<ActionReference>&) const {}

void cl_SeqAction::WriteUsedAsset(const cl_AssetPool* pool, const std::string& id, TiXmlElement& element)
{
    if (const cl_Asset* asset = pool ? pool->FindAsset(id) : nullptr)
        pool->WriteThing(element, id, *asset);
}

void cl_SeqAction::Start()
{
    NotifyStarted();
}

void cl_SeqAction::NotifyStarted()
{
    m_listeners.Tell([this](IActionListener& listener) { listener.OnStarted(this); });
}

void cl_SeqAction::Finish(bool success)
{
    // Set before the listeners are told, so that IsDone already answers true inside their OnDone.
    m_done = true;
    m_listeners.Tell([this, success](IActionListener& listener) { listener.OnDone(this, success); });
}

void cl_SeqAction::FinishAborted()
{
    m_done = true;
    m_listeners.Tell([this](IActionListener& listener) { listener.OnAborted(this, true); });
}

bool cl_SeqAction::EvaluateCondition(const std::string& condition)
{
    // Decided before the script system is looked up, so actions without a condition run even when
    // there is none.
    if (condition.empty())
        return true;
    cl_ScriptSystem* script = cl_ScriptSystem::GetInstance();
    if (!script)
        return false;
    // "x > 1" becomes "return x > 1", while "return x > 1" is run as it stands; a second "return"
    // in front would be a syntax error in Lua.
    const std::string code = StartsWithReturn(condition) ? condition : "return " + condition;
    cl_ArgList results;
    script->ExecuteString(code, results);
    const cl_Argument* first = results.GetArg(0);
    return first && first->GetType() == cl_Argument::TYPE_BOOL && first->GetBool();
}

std::string cl_SeqAction::TextOf(const TiXmlElement* element)
{
    // Child elements and XML comments are passed over and only the first text counts: in
    // "a<condition/>b" the result is "a".
    for (const TiXmlNode* node = element ? element->FirstChild() : nullptr; node; node = node->NextSibling())
    {
        if (const TiXmlText* text = node->ToText())
            return text->ValueStr();
    }
    return std::string();
}

cl_Character* cl_SeqAction::FindCharacter(const std::string& id)
{
    // The same test as in AddCharacterReference, so an id resolved to the current character here
    // is never listed there as one the chapter must hold.
    if (NamesCurrentCharacter(id))
    {
        const cl_GameComponents* hub = cl_GameComponents::GetInstance();
        return hub ? hub->GetCurrentCharacter() : nullptr;
    }
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    return characters ? characters->GetCharacter(id) : nullptr;
}

void cl_SeqAction::AddCharacterReference(std::vector<ActionReference>& references, const char* attribute,
                                         const std::string& id)
{
    if (!NamesCurrentCharacter(id))
        references.push_back({attribute, ActionReference::CHARACTER, id});
}
