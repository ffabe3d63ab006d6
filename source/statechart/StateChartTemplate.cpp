/*
 * Turns chart text into a tree of states in two passes. Load and LoadFromText both end in Build,
 * which parses the text and hands the document to a ChartReader. The reader first builds the
 * states recursively, noting their ids and the raw target texts of transitions, and then turns
 * those texts into state pointers. Unparsable text or a missing outer element yields null, while
 * lesser mistakes are logged and the chart still loads. LoadShared puts a cache of weak references
 * in front of Load.
 */
#include "statechart/StateChartTemplate.h"

#include "common/FileHelpers.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlParse.h"
#include "statechart/cl_ScriptAction.h"

#include <tinyxml.h>

#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace
{
// Names are compared exactly, and whatever is none of the four special ones counts as a plain
// state. A misspelt parallel that has an id thus loads as an ordinary state.
StateKind KindOf(const TiXmlElement& element)
{
    const std::string& name = element.ValueStr();
    if (name == "parallel")
        return StateKind::Parallel;
    if (name == "final")
        return StateKind::Final;
    if (name == "history")
    {
        const std::string* type = element.Attribute(std::string("type"));
        return type && *type == "deep" ? StateKind::DeepHistory : StateKind::ShallowHistory;
    }
    if (name == "initial")
        return StateKind::Initial;
    return StateKind::State;
}

// Builds one template from a parsed document. Targets are resolved after the whole file is read, since a
// transition may name a state further down.
class ChartReader
{
public:
    explicit ChartReader(const std::string& chartName) : m_chartName(chartName) {}

    std::unique_ptr<StateChartTemplate> Read(const TiXmlDocument& document);

private:
    std::unique_ptr<BasicState> ReadState(const TiXmlElement& element);
    std::unique_ptr<Transition> ReadTransition(const TiXmlElement& element, const std::string& stateId);
    // The executable content of an onentry, onexit or transition element: the text of its first child
    // element when that is a `script` whose first node is text (CDATA included). Anything else is no
    // content; a first element of another name, a misspelt script most likely, is logged.
    std::unique_ptr<IAction> ReadContent(const TiXmlElement& element, const std::string& stateId) const;
    void ResolveTargets();
    // The last state read with this id, or null (logged) when none has it.
    const BasicState* Resolve(const std::string& id, const std::string& where) const;

    const std::string& m_chartName;
    // The raw pointers stay good while the tree grows, because each state sits on the heap and
    // only its unique_ptr is moved. ReadState registers a state once it can no longer return null,
    // so no entry names a discarded one.
    std::map<std::string, const BasicState*> m_ids;
    std::vector<std::pair<Transition*, std::string>> m_pendingTargets;
};

std::unique_ptr<StateChartTemplate> ChartReader::Read(const TiXmlDocument& document)
{
    const TiXmlElement* scxml = document.FirstChildElement("scxml");
    if (!scxml)
    {
        LOG_ERROR("State chart %s has no top-level scxml element", m_chartName.c_str());
        return nullptr;
    }

    auto chart = std::make_unique<StateChartTemplate>(m_chartName);
    for (const TiXmlElement* child = scxml->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (std::unique_ptr<BasicState> state = ReadState(*child))
            chart->AddTopLevelState(std::move(state));
    }
    // Needs the complete id table, and each transition already adopted by its state, because the
    // log text asks the transition for its source.
    ResolveTargets();

    if (const std::string* initial = scxml->Attribute(std::string("initialstate")))
    {
        // The attribute becomes an unnamed initial state with one unconditional transition. It is
        // appended last, and the interpreter enters the first top-level initial state, so an
        // initial element in the file takes precedence over the attribute. An unknown id leaves a
        // null target.
        auto start = std::make_unique<Transition>(std::string(), std::string(), nullptr);
        start->SetTargets({Resolve(*initial, "initialstate")});
        auto pseudoState = std::make_unique<BasicState>(std::string(), StateKind::Initial);
        pseudoState->AddTransition(std::move(start));
        chart->AddTopLevelState(std::move(pseudoState));
    }
    return chart;
}

std::unique_ptr<BasicState> ChartReader::ReadState(const TiXmlElement& element)
{
    const std::string* id = element.Attribute(std::string("id"));
    // Only a missing attribute stops here; an empty one passes and yields a state with an empty
    // id. Returning null drops the whole subtree, so states nested in it are not registered as
    // targets either.
    if (!id)
    {
        // A misspelt transition or onentry lands here too; without a word its behaviour would just vanish.
        LOG_WARNING(
            "State chart %s: the element '%s' in row %i has no id; it is passed over with all it holds",
            m_chartName.c_str(), element.Value(), element.Row());
        return nullptr;
    }

    auto state = std::make_unique<BasicState>(*id, KindOf(element));
    // Registered before the children are read, so ids are entered in document order and a nested
    // duplicate replaces its ancestor here. FindState differs: with two states called 'a', a
    // transition to 'a' reaches the second, FindState returns the first.
    auto entry = m_ids.find(*id);
    if (entry == m_ids.end())
        m_ids.emplace(*id, state.get());
    else
    {
        LOG_WARNING("State chart %s: the state id '%s' is used more than once; targets name the last one",
                    m_chartName.c_str(), id->c_str());
        entry->second = state.get();
    }

    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string& name = child->ValueStr();
        if (name == "transition")
            state->AddTransition(ReadTransition(*child, *id));
        else if (name == "onentry")
            state->SetEntryAction(ReadContent(*child, *id));
        else if (name == "onexit")
            state->SetExitAction(ReadContent(*child, *id));
        else if (std::unique_ptr<BasicState> childState = ReadState(*child))
            state->AddChild(std::move(childState));
    }
    return state;
}

std::unique_ptr<Transition> ChartReader::ReadTransition(const TiXmlElement& element,
                                                        const std::string& stateId)
{
    auto transition = std::make_unique<Transition>(
        AttributeOrEmpty(element, "event"), AttributeOrEmpty(element, "cond"), ReadContent(element, stateId));
    // Without the attribute nothing is queued and the target list stays empty, which is distinct
    // from a list holding null for an unknown id.
    if (const std::string* target = element.Attribute(std::string("target")))
        m_pendingTargets.emplace_back(transition.get(), *target);
    return transition;
}

std::unique_ptr<IAction> ChartReader::ReadContent(const TiXmlElement& element,
                                                  const std::string& stateId) const
{
    const TiXmlElement* first = element.FirstChildElement();
    if (!first)
        return nullptr;
    if (first->ValueStr() != "script")
    {
        LOG_WARNING("State chart %s: the %s of state '%s' (row %i) begins with the element '%s', not with a "
                    "script; it runs nothing",
                    m_chartName.c_str(), element.Value(), stateId.c_str(), element.Row(), first->Value());
        return nullptr;
    }
    const TiXmlNode* node = first->FirstChild();
    const TiXmlText* text = node ? node->ToText() : nullptr;
    if (!text)
        return nullptr;
    return std::make_unique<cl_ScriptAction>(text->ValueStr());
}

void ChartReader::ResolveTargets()
{
    for (const auto& [transition, text] : m_pendingTargets)
    {
        const std::string where = "a transition of state '" + transition->GetSource()->GetId() + "'";
        std::vector<const BasicState*> targets;
        std::string::size_type start = 0;
        while (true)
        {
            // Each single blank separates two ids. For 'a b' the first round finds the blank at 1,
            // takes 'a' and sets start to 2; the second finds none, and substr cuts the oversized
            // count down to the rest, 'b'. Two blanks in a row, or one at the end, give an empty
            // id that is looked up like the others.
            const std::string::size_type blank = text.find(' ', start);
            targets.push_back(Resolve(text.substr(start, blank - start), where));
            if (blank == std::string::npos)
                break;
            start = blank + 1;
        }
        transition->SetTargets(std::move(targets));
    }
}

const BasicState* ChartReader::Resolve(const std::string& id, const std::string& where) const
{
    auto entry = m_ids.find(id);
    if (entry != m_ids.end())
        return entry->second;
    LOG_ERROR("State chart %s: %s names the unknown state '%s'", m_chartName.c_str(), where.c_str(),
              id.c_str());
    return nullptr;
}

const BasicState* FindDepthFirst(const BasicState& state, const std::string& id)
{
    if (state.GetId() == id)
        return &state;
    for (const std::unique_ptr<BasicState>& child : state.GetChildren())
    {
        if (const BasicState* found = FindDepthFirst(*child, id))
            return found;
    }
    return nullptr;
}

// Every line end ("\r\n" or a lone "\r") becomes "\n", as TinyXML's own file reading does.
std::string UnixLineEnds(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A '\r' directly before '\n' is dropped, as the next round copies the '\n'; any other
        // '\r' is replaced. So "a\r\nb\rc" becomes "a\nb\nc", and a '\r' that ends the text turns
        // into '\n' as well.
        if (text[i] != '\r')
            result += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            result += '\n';
    }
    return result;
}

std::unique_ptr<StateChartTemplate> Build(const std::string& text, const std::string& chartName)
{
    // Parsed from text, not by TinyXML's file reading: a file that ends inside a UTF-8 character would
    // let TinyXML read past its buffer.
    TiXmlDocument document;
    ParseXml(document, text, chartName);
    if (document.Error())
    {
        LOG_ERROR("State chart %s: %s (row %i, column %i)", chartName.c_str(), document.ErrorDesc(),
                  document.ErrorRow(), document.ErrorCol());
        return nullptr;
    }
    return ChartReader(chartName).Read(document);
}
} // namespace

std::unique_ptr<StateChartTemplate> StateChartTemplate::Load(const std::string& path)
{
    const std::string filePath = ForwardSlashes(path);
    std::string text;
    if (!ReadFileText(filePath, text))
    {
        LOG_ERROR("State chart %s cannot be read", filePath.c_str());
        return nullptr;
    }
    return Build(UnixLineEnds(text), filePath);
}

std::shared_ptr<const StateChartTemplate> StateChartTemplate::LoadShared(const std::string& path)
{
    // Not owning: a template lives as long as the interpreters that run it.
    static std::map<std::string, std::weak_ptr<const StateChartTemplate>> loaded;
    const std::string filePath = ForwardSlashes(path);
    // Indexing creates an empty entry for a path not in the map. lock takes a strong reference at
    // once, so a template found here cannot vanish before it is returned.
    if (std::shared_ptr<const StateChartTemplate> held = loaded[filePath].lock())
        return held;
    std::shared_ptr<const StateChartTemplate> chart = Load(filePath);
    // An empty weak_ptr counts as expired, so the sweep clears templates nobody holds any more and
    // also the entry just made for filePath. A failed load therefore leaves nothing behind.
    for (auto entry = loaded.begin(); entry != loaded.end();)
        entry = entry->second.expired() ? loaded.erase(entry) : std::next(entry);
    if (chart)
        loaded[filePath] = chart;
    return chart;
}

std::unique_ptr<StateChartTemplate> StateChartTemplate::LoadFromText(const std::string& text,
                                                                     const std::string& chartName)
{
    return Build(text, chartName);
}

StateChartTemplate::StateChartTemplate(std::string name)
    : m_root(std::make_unique<BasicState>(std::string(), StateKind::State)), m_name(std::move(name))
{
    m_root->SetTemplate(this);
}

StateChartTemplate::~StateChartTemplate() = default;

// The state must not be null, since it is used at once; Read filters out skipped elements before
// calling.
void StateChartTemplate::AddTopLevelState(std::unique_ptr<BasicState> state)
{
    state->SetTemplate(this);
    BasicState* added = state.get();
    m_root->AddChild(std::move(state));
    // Has to come after AddChild to have the last word on the parent. Walks up the parents end at
    // the top-level state and do not reach the root.
    added->m_parent = nullptr;
}

const BasicState* StateChartTemplate::FindState(const std::string& id) const
{
    return FindDepthFirst(*m_root, id);
}
