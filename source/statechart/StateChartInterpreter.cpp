/*
 * Runs the charts of one shared template for several owners, keeping for each owner the list of
 * active states, a queue of events and the recorded histories. Start, Stop, Restore and SendEvent
 * open a Step and work through the owner's queue, so that an event sent from a callback waits for
 * the one under way. An event goes to the innermost active states first; the first matching
 * transition leaves states, runs its content and enters its targets. Entering can take further
 * transitions that need no event, so their depth and number are limited within the outermost call.
 */
#include "statechart/StateChartInterpreter.h"

#include "common/LogCall.h"
#include "common/ScopedCount.h"
#include "statechart/IDataBinding.h"
#include "statechart/IStateChartListener.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace
{
// Passed when a state has just been entered. An empty name fits no event pattern, so just the
// transitions that name no event can be taken then.
const std::string NO_EVENT;

// Calls visit for state and each state below it, depth-first in document order.
template <typename Visit> void ForEachState(const BasicState& state, const Visit& visit)
{
    visit(state);
    for (const std::unique_ptr<BasicState>& child : state.GetChildren())
        ForEachState(*child, visit);
}

// Event names compare case-insensitively, letter by letter as the "C" locale folds them (ASCII only).
char Folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The order of the arguments matters: '?' stands for any letter in the pattern but is an ordinary
// character in the text. SameLetter('?', 'x') is true, SameLetter('x', '?') is false.
bool SameLetter(char patternLetter, char textLetter)
{
    return patternLetter == '?' || Folded(patternLetter) == Folded(textLetter);
}

// The innermost of start and its ancestors that is or holds every one of the states; null when none does.
template <class States> const BasicState* FindCommonAncestor(const BasicState* start, const States& states)
{
    // Top-level states have no parent, so the walk stops there: states under two different
    // top-level states give null. A null entry in states also gives null, because no candidate can
    // hold it.
    for (const BasicState* candidate = start; candidate; candidate = candidate->GetParent())
    {
        const bool holdsAll =
            std::all_of(states.begin(), states.end(),
                        [candidate](const BasicState* state)
                        { return state && (state == candidate || candidate->HasDescendant(state)); });
        if (holdsAll)
            return candidate;
    }
    return nullptr;
}
} // namespace

// Marks one call of Start, Stop, Restore or SendEvent; the outermost one begins a new step. It also keeps
// the configuration of the call's owner at hand: the call hands its own copy of the owner id down to every
// internal operation, so the address of that string finds the configuration without comparing text.
// Calls nest, and so do their steps.
class StateChartInterpreter::Step
{
public:
    // Keeps a reference to owner, so the string must outlive the step and must be the very object
    // handed on to the internal operations. m_outer links the steps into a stack.
    Step(StateChartInterpreter& interpreter, const std::string& owner)
        : m_interpreter(interpreter), m_owner(owner), m_outer(interpreter.m_innermostStep)
    {
        // The limits are reset by the outermost call alone. A call made from a listener shares
        // what is left of them, otherwise a cycle running through callbacks would get a fresh
        // allowance each time.
        if (m_interpreter.m_callDepth++ == 0)
        {
            m_interpreter.m_transitionsInStep = 0;
            m_interpreter.m_stepCutLogged = false;
        }
        // Looked up without creating an entry; for an unknown owner the pointer stays null until
        // GetConfiguration makes one.
        auto found = m_interpreter.m_configurations.find(owner);
        m_configuration = found == m_interpreter.m_configurations.end() ? nullptr : &found->second;
        m_interpreter.m_innermostStep = this;
    }
    ~Step()
    {
        // Steps must end in the reverse order of their beginning, as locals do, or m_innermostStep
        // would point at a step that is gone.
        --m_interpreter.m_callDepth;
        m_interpreter.m_innermostStep = m_outer;
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    // The step of a call whose owner id is this very string, or null.
    static Step* Of(Step* innermost, const std::string& owner)
    {
        // Compares addresses, not text. A caller that passes another copy of the id gets null here
        // and falls back on the map, with the same result at a higher cost.
        for (Step* step = innermost; step; step = step->m_outer)
        {
            if (&step->m_owner == &owner)
                return step;
        }
        return nullptr;
    }
    // Every step of that owner looks its configuration up again (it was removed).
    static void Forget(Step* innermost, const std::string& owner)
    {
        // Compares the text, unlike Of: nested calls for one owner each hold their own copy of its
        // id, and all of them must forget.
        for (Step* step = innermost; step; step = step->m_outer)
        {
            if (step->m_owner == owner)
                step->m_configuration = nullptr;
        }
    }

    // Null while not known: the owner had none when the step began, or it was removed since.
    Configuration* m_configuration;

private:
    StateChartInterpreter& m_interpreter;
    const std::string& m_owner;
    Step* const m_outer;
};

// A null chart is replaced by an empty template, so m_template can be used everywhere without a
// check. The binding may be null: conditions then hold and actions are skipped.
StateChartInterpreter::StateChartInterpreter(IDataBinding* binding,
                                             std::shared_ptr<const StateChartTemplate> chart)
    : m_template(chart ? std::move(chart) : std::make_shared<const StateChartTemplate>(std::string())),
      m_dataBinding(binding)
{
}

StateChartInterpreter::~StateChartInterpreter() = default;

void StateChartInterpreter::AddListener(IStateChartListener* listener)
{
    m_listeners.Add(listener);
}

void StateChartInterpreter::RemoveListener(IStateChartListener* listener)
{
    m_listeners.RemoveFirst(listener);
}

void StateChartInterpreter::AddOwner(const std::string& ownerId)
{
    // Adding an owner a second time leaves its running chart, queue and histories untouched.
    if (std::find(m_owners.begin(), m_owners.end(), ownerId) != m_owners.end())
        return;
    m_owners.push_back(ownerId);
    m_ended.erase(ownerId);
    // Indexing creates the entries when they are absent and otherwise empties what an earlier use
    // of the same id left behind.
    m_configurations[ownerId].clear();
    m_queues[ownerId].clear();
    m_histories[ownerId].clear();
}

// Drops the owner's states without leaving them: no exit content runs and no listener is told.
// Call Stop first where those are wanted.
void StateChartInterpreter::RemoveOwner(const std::string& ownerId)
{
    auto found = std::find(m_owners.begin(), m_owners.end(), ownerId);
    if (found == m_owners.end())
        return;
    // ownerId may refer to the very string in m_owners that is erased next, so the rest of the
    // function works on a copy.
    const std::string owner = ownerId;
    m_owners.erase(found);
    m_ended.erase(owner);
    // Emptied, not erased: a logic removes and adds its one owner at every load of a game, and the
    // containers it gets back then cost no allocation.
    m_configurations[owner].clear();
    m_queues[owner].clear();
    m_histories[owner].clear();
    Step::Forget(m_innermostStep, owner);
}

void StateChartInterpreter::Start(const std::string& ownerId)
{
    // The copy outlives whatever callbacks do to the caller's string, and its address is the key
    // by which Step::Of finds this call. Pass this string on, not a new copy.
    const std::string owner = ownerId;
    const Step step(*this, owner);
    // Cleared before the run, since entering a top-level final state during it marks the owner as
    // ended again.
    m_ended.erase(owner);
    RunToCompletion(owner, [this, &owner] { EnterInitialState(owner); });
}

// Enters the first top-level state of kind Initial; a chart without one enters nothing. Unlike a
// nested initial state, which EnterInitial uses merely as a source of transitions, this one
// becomes active and is left again by its own transition.
void StateChartInterpreter::EnterInitialState(const std::string& owner)
{
    for (const std::unique_ptr<BasicState>& state : m_template->GetRoot().GetChildren())
    {
        if (state->GetKind() == StateKind::Initial)
        {
            EnterState(*state, owner);
            EnterInitial(*state, owner);
            // Moves on from the initial state. When no transition matches, the chart rests in it.
            TryTransitions(*state, NO_EVENT, nullptr, owner);
            return;
        }
    }
}

void StateChartInterpreter::Stop(const std::string& ownerId)
{
    const std::string owner = ownerId;
    const Step step(*this, owner);
    RunToCompletion(owner, [this, &owner] { ExitActiveStates(owner); });
}

void StateChartInterpreter::ExitActiveStates(const std::string& owner)
{
    if (const BasicState* top = LastActiveTopLevelState(owner))
    {
        // Descendants go before the state that holds them, so exit content runs from the inside
        // out.
        ExitDescendants(*top, owner);
        ExitState(*top, owner);
    }
}

void StateChartInterpreter::SendEvent(const std::string& eventName, EventData eventData,
                                      const std::string& ownerId)
{
    // Copied for the same reasons as in Start.
    const std::string owner = ownerId;
    // Never erased, and entries of a map do not move: the pointer holds through all the processing.
    std::deque<PendingEvent>* queue = &m_queues[owner];
    queue->push_back(PendingEvent{eventName, std::move(eventData)});
    // More than one entry means that an event or a placeholder is already in front. Example: while
    // A is processed its entry stays in the queue, so sending B makes the size 2 and returns; the
    // loop that handles A takes B next.
    if (queue->size() > 1)
        return; // the processing under way further up the stack reaches it
    const Step step(*this, owner);
    ProcessQueue(*queue, owner);
}

// Runs work at once, even in the middle of an event, whereas SendEvent would make it wait. Events
// sent by the work are handled after it, here or by the loop that already holds the queue.
void StateChartInterpreter::RunToCompletion(const std::string& owner, const std::function<void()>& work)
{
    // Never erased, and entries of a map do not move: the pointer holds through all the processing.
    std::deque<PendingEvent>* queue = &m_queues[owner];
    if (!queue->empty())
    {
        // Processing under way further up the stack holds the queue already.
        work();
        return;
    }
    // A placeholder in front, as an event under way: events sent meanwhile wait behind it.
    queue->emplace_back();
    work();
    // Gone already when the work removed the owner, which empties its queue.
    if (!queue->empty())
        queue->pop_front();
    // Handles the events the work sent. It has nothing to do when the work sent none or the queue
    // was emptied.
    ProcessQueue(*queue, owner);
}

void StateChartInterpreter::ProcessQueue(std::deque<PendingEvent>& queue, const std::string& owner)
{
    for (int processed = 0; !queue.empty(); ++processed)
    {
        // The loop ends first when the queue is empty, so exactly MAX_EVENTS_PER_SEND events pass
        // without an error; the cut comes when one more is waiting.
        if (processed == MAX_EVENTS_PER_SEND)
        {
            LOG_ERROR("State chart %s: owner %s keeps sending itself events; after %i events the %i still "
                      "queued are dropped",
                      m_template->GetName().c_str(), owner.c_str(), processed,
                      static_cast<int>(queue.size()));
            queue.clear();
            return;
        }
        // Taken out: processing may remove the owner, which empties its queue. The emptied entry stays in
        // front until the event is done, so that events sent meanwhile wait behind it.
        const PendingEvent event = std::move(queue.front());
        // Top-level states are asked in document order until one takes the event. An event that
        // none takes is dropped without a message.
        for (const std::unique_ptr<BasicState>& state : m_template->GetRoot().GetChildren())
        {
            if (ProcessEvent(*state, event, owner))
                break;
        }
        // Empty here when processing removed the owner; popping would then be undefined behaviour.
        if (!queue.empty())
            queue.pop_front();
    }
}

// Looks at all active states, ancestors included, not just the innermost ones. It compares ids, so
// states sharing an id count as one; an unknown owner is in no state.
bool StateChartInterpreter::IsInState(const std::string& stateId, const std::string& ownerId) const
{
    const Configuration* configuration = FindConfiguration(ownerId);
    if (!configuration)
        return false;
    return std::any_of(configuration->begin(), configuration->end(),
                       [&stateId](const BasicState* state) { return state->GetId() == stateId; });
}

// Gives the innermost active states alone. That is enough for Restore, because EnterState enters
// the missing ancestors.
std::vector<std::string> StateChartInterpreter::GetActiveStateIds(const std::string& ownerId) const
{
    StateList leaves;
    CollectActiveLeaves(m_template->GetRoot(), ownerId, leaves);
    std::vector<std::string> ids;
    for (const BasicState* state : leaves)
        ids.push_back(state->GetId());
    return ids;
}

// Turns the stored pointers into ids, the form that Restore takes back. History states with
// nothing recorded get no entry.
StateChartInterpreter::HistoryMap StateChartInterpreter::GetHistory(const std::string& ownerId) const
{
    HistoryMap saved;
    auto histories = m_histories.find(ownerId);
    if (histories == m_histories.end())
        return saved;
    // In document order, so that history states sharing an id always fill their entry the same way.
    ForEachState(m_template->GetRoot(),
                 [&](const BasicState& state)
                 {
                     auto stored = histories->second.find(&state);
                     if (stored == histories->second.end() || stored->second.empty())
                         return;
                     std::vector<std::string>& ids = saved[state.GetId()];
                     for (const BasicState* restored : stored->second)
                         ids.push_back(restored->GetId());
                 });
    return saved;
}

void StateChartInterpreter::Restore(const std::vector<std::string>& stateIds, const std::string& ownerId,
                                    const HistoryMap& histories)
{
    const std::string owner = ownerId;
    const Step step(*this, owner);
    m_ended.erase(owner);
    // Empty ids are skipped: the template's root has the empty id, and it is no state of the chart.
    auto resolve = [this](const std::string& id) { return id.empty() ? nullptr : m_template->FindState(id); };

    StateList states;
    for (const std::string& id : stateIds)
    {
        // An id the chart does not know is skipped, and the others are still restored.
        if (const BasicState* state = resolve(id))
            states.push_back(state);
    }

    StoredHistories restored;
    for (const auto& [historyId, ids] : histories)
    {
        const BasicState* history = resolve(historyId);
        if (!history)
            continue;
        StateList stored;
        for (const std::string& id : ids)
        {
            if (const BasicState* state = resolve(id))
                stored.push_back(state);
        }
        // A history whose ids all fail to resolve is left out, so its own transitions apply as if
        // nothing had been recorded.
        if (!stored.empty())
            restored[history] = std::move(stored);
    }
    // Replaces all earlier histories of the owner. This comes before any state is entered, because
    // entering may lead through a history state that reads them.
    m_histories[owner] = std::move(restored);

    RunToCompletion(owner, [this, &owner, &states] { EnterRestoredStates(states, owner); });
}

// Listeners are told of the restored states, but their entry content does not run again. What
// follows from them, such as an initial child or a transition without event, is a new move and
// runs its content as usual.
void StateChartInterpreter::EnterRestoredStates(const StateList& states, const std::string& owner)
{
    for (const BasicState* state : states)
    {
        // The old value is put back instead of false, so that a restore reached from within
        // another one does not end the outer suppression early.
        const bool wasSuppressed = m_actionsSuppressed;
        m_actionsSuppressed = true;
        EnterState(*state, owner);
        m_actionsSuppressed = wasSuppressed;
        EnterInitial(*state, owner);
        TryTransitions(*state, NO_EVENT, nullptr, owner);
    }
}

// Children are asked before the state itself, so an inner state can override what its ancestors do
// with an event. In a parallel state the first region that takes the event keeps it from the
// others.
bool StateChartInterpreter::ProcessEvent(const BasicState& state, const PendingEvent& event,
                                         const std::string& ownerId)
{
    if (!IsActive(state, ownerId))
        return false;
    for (const std::unique_ptr<BasicState>& child : state.GetChildren())
    {
        if (ProcessEvent(*child, event, ownerId))
            return true;
    }
    return TryTransitions(state, event.name, event.data.get(), ownerId);
}

// Takes the first match in document order. True means that a match was found, even if
// ExecuteTransition then refused it because of the limits; the event counts as taken.
bool StateChartInterpreter::TryTransitions(const BasicState& state, const std::string& eventName,
                                           const cl_Argument* eventData, const std::string& ownerId)
{
    // A recorded history goes ahead of the state's own transitions and needs neither event nor
    // condition. Those transitions serve as the default while nothing is recorded.
    if (state.IsHistory())
    {
        const StoredHistories& histories = m_histories[ownerId];
        auto stored = histories.find(&state);
        if (stored != histories.end() && !stored->second.empty())
        {
            // A copy: leaving states records histories, which may replace this very list.
            const StateList targets = stored->second;
            ExecuteTransition(state, targets, nullptr, nullptr, ownerId);
            return true;
        }
    }
    for (const std::unique_ptr<Transition>& transition : state.GetTransitions())
    {
        if (TransitionMatches(*transition, eventName, eventData, ownerId))
        {
            ExecuteTransition(state, transition->GetTargets(), transition->GetContent(), eventData, ownerId);
            return true;
        }
    }
    return false;
}

// A transition that names no event fits every event, not just the attempt made on entering a
// state. The event is checked first, so conditions are not evaluated for events that do not fit.
bool StateChartInterpreter::TransitionMatches(const Transition& transition, const std::string& eventName,
                                              const cl_Argument* eventData, const std::string& ownerId)
{
    if (!transition.GetEvent().empty() && !MatchEvent(transition.GetEvent(), eventName))
        return false;
    return transition.GetCondition().empty() ||
           EvaluateCondition(transition.GetCondition(), eventData, ownerId);
}

bool StateChartInterpreter::MatchEvent(const std::string& pattern, const std::string& eventName)
{
    if (pattern.empty())
        return true;
    // Without the check for an empty name, the pattern "*" would match NO_EVENT and its transition
    // would be taken as soon as the state was entered.
    return !eventName.empty() && WildcardMatch(pattern, eventName);
}

// The pattern must cover the whole text. With "a*bc" and "abbc", the 'a' matches and '*' takes
// nothing; 'b' fits, but the second 'b' is not 'c'. So '*' takes the first 'b' and "bc" matches
// the rest.
bool StateChartInterpreter::WildcardMatch(const std::string& pattern, const std::string& text)
{
    size_t p = 0;
    size_t t = 0;
    // Up to the first '*', every character must match.
    while (t < text.size() && (p == pattern.size() || pattern[p] != '*'))
    {
        // Without a '*', text left over after the pattern fails: "Door" does not match "Doors".
        if (p == pattern.size() || !SameLetter(pattern[p], text[t]))
            return false;
        ++p;
        ++t;
    }
    // Then each '*' first matches nothing and takes one more character each time the rest fails.
    size_t restart = 0;
    // Where in the text the next attempt begins, which is one character further after each
    // failure.
    size_t nextStart = 0;
    while (t < text.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            // A '*' at the end of the pattern accepts whatever text remains.
            if (++p == pattern.size())
                return true;
            restart = p;
            nextStart = t + 1;
        }
        else if (p < pattern.size() && SameLetter(pattern[p], text[t]))
        {
            ++p;
            ++t;
        }
        else
        {
            // Reached after a '*' has been met, because the first loop stops either at one or at
            // the end of the text; restart is therefore set. Going back to the latest '*' is
            // enough, since an earlier one taking more could not help.
            p = restart;
            t = nextStart++;
        }
    }
    // The text is used up, so what is left of the pattern may be just '*': "Open*" matches "Open".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Leaves states, runs the content, then enters the targets. The list of targets must stay
// unchanged for the whole call, since it is used without a copy when all of them are resolved.
void StateChartInterpreter::ExecuteTransition(const BasicState& source, const StateList& targets,
                                              const IAction* content, const cl_Argument* eventData,
                                              const std::string& ownerId)
{
    // Asked before anything changes, so a refused transition leaves the active states as they are.
    if (!MayTakeTransition(source, ownerId))
        return;
    const ScopedCount depth(m_transitionDepth);

    // Targets the chart could not resolve were logged when it was loaded; they are skipped. A transition
    // left without targets only runs its content.
    StateList resolved;
    const bool allResolved = std::find(targets.begin(), targets.end(), nullptr) == targets.end();
    if (!allResolved)
        std::copy_if(targets.begin(), targets.end(), std::back_inserter(resolved),
                     [](const BasicState* target) { return target != nullptr; });
    const StateList& valid = allResolved ? targets : resolved;
    if (valid.empty())
    {
        ExecuteAction(content, eventData, ownerId);
        return;
    }

    // The domain is the innermost state holding all targets, and the exit point also holds the
    // source. From A1 to its sibling A2 under A, the domain is A2 and the exit point A: A1 is
    // left, A stays. From A to its child A1 the exit point is A, which stays too.
    const BasicState* domain = FindCommonAncestor(valid.front(), valid);
    const BasicState* exitPoint =
        FindCommonAncestor(&source, std::initializer_list<const BasicState*>{&source, domain});
    // Source and targets have no common ancestor, as when a transition goes from one top-level
    // state to another, so the whole active tree is left.
    if (!exitPoint)
    {
        if (const BasicState* top = LastActiveTopLevelState(ownerId))
        {
            // ExitDescendants records the histories of the children it leaves, not that of the
            // state it is given. It has to be done here, while the states below are still active.
            RecordHistory(*top, ownerId);
            ExitDescendants(*top, ownerId);
            ExitState(*top, ownerId);
        }
    }
    else if (valid.size() == 1 && valid.front() == exitPoint)
    {
        // The single target is the exit point itself, as in a transition from a state to itself or
        // to its ancestor. It is left too, so that it is entered afresh with its exit and entry
        // content.
        RecordHistory(*exitPoint, ownerId);
        ExitDescendants(*exitPoint, ownerId);
        ExitState(*exitPoint, ownerId);
    }
    else
        ExitDescendants(*exitPoint, ownerId);

    // Runs between the two halves: the old states have been left and the targets are not yet
    // entered.
    ExecuteAction(content, eventData, ownerId);

    for (const BasicState* target : valid)
    {
        // Ancestors entered for an earlier target are already active and are not entered again for
        // the next one.
        EnterState(*target, ownerId);
        EnterInitial(*target, ownerId);
        TryTransitions(*target, NO_EVENT, nullptr, ownerId);
    }
}

// Two separate limits: the depth catches transitions that trigger each other while entering, the
// count catches long chains spread over many events. The count covers all owners served within the
// outermost call.
bool StateChartInterpreter::MayTakeTransition(const BasicState& source, const std::string& ownerId)
{
    const bool tooDeep = m_transitionDepth >= MAX_TRANSITION_DEPTH;
    if (!tooDeep && m_transitionsInStep < MAX_TRANSITIONS_PER_STEP)
    {
        ++m_transitionsInStep;
        return true;
    }
    // One message for each outermost call; otherwise every further refusal would log again.
    if (m_stepCutLogged)
        return false;
    m_stepCutLogged = true;
    if (tooDeep)
        LOG_ERROR(
            "State chart %s: transitions for owner %s nest more than %i deep (an eventless cycle?); the "
            "transition from state '%s' is not taken",
            m_template->GetName().c_str(), ownerId.c_str(), MAX_TRANSITION_DEPTH, source.GetId().c_str());
    else
        LOG_ERROR(
            "State chart %s: owner %s takes more than %i transitions in one step (eventless transitions "
            "that never settle?); from state '%s' on no transition is taken until the step ends",
            m_template->GetName().c_str(), ownerId.c_str(), MAX_TRANSITIONS_PER_STEP, source.GetId().c_str());
    return false;
}

// Leaves everything active below state, innermost first. The state itself stays active, and
// leaving it is up to the caller.
void StateChartInterpreter::ExitDescendants(const BasicState& state, const std::string& ownerId)
{
    const bool parallel = state.GetKind() == StateKind::Parallel;
    for (const std::unique_ptr<BasicState>& child : state.GetChildren())
    {
        // Below an inactive state nothing is active.
        if (!IsActive(*child, ownerId))
            continue;
        // Before the recursion, which removes the very states the history has to remember.
        RecordHistory(*child, ownerId);
        ExitDescendants(*child, ownerId);
        if (!parallel)
            ExitState(*child, ownerId);
    }
    // The regions of a parallel state leave together, after all of their descendants.
    if (parallel)
    {
        // Regions that are not active need no check, since ExitState ignores them.
        for (const std::unique_ptr<BasicState>& child : state.GetChildren())
            ExitState(*child, ownerId);
    }
}

void StateChartInterpreter::ExitState(const BasicState& state, const std::string& ownerId)
{
    Configuration& configuration = GetConfiguration(ownerId);
    auto found = std::find(configuration.begin(), configuration.end(), &state);
    if (found == configuration.end())
        return;
    // Removed before anyone is told, so a callback that asks IsInState finds the state already
    // left. Callbacks may change the list, so neither the iterator nor the reference is used after
    // this.
    configuration.erase(found);
    m_listeners.Tell([&state, &ownerId](IStateChartListener& listener)
                     { listener.NotifyStateExited(state.GetId(), ownerId); });
    ExecuteAction(state.GetExitAction(), nullptr, ownerId);
    if (m_dataBinding)
        m_dataBinding->NotifyStateExit(state.GetId(), ownerId);
}

// Must be called while the states below are still active. With B active in A and C active in B, a
// shallow history in A stores B and a deep one stores C.
void StateChartInterpreter::RecordHistory(const BasicState& state, const std::string& ownerId)
{
    if (!IsActive(state, ownerId))
        return;
    const BasicState* history = nullptr;
    // Shallow kinds are searched for first, so a shallow history is preferred even when a deep one
    // stands before it in the document.
    for (StateKind kind : {StateKind::ShallowHistory, StateKind::DeepHistory})
    {
        for (const std::unique_ptr<BasicState>& child : state.GetChildren())
        {
            if (!history && child->GetKind() == kind)
                history = child.get();
        }
    }
    if (!history)
        return;

    StateList stored;
    if (history->GetKind() == StateKind::ShallowHistory)
    {
        for (const std::unique_ptr<BasicState>& child : state.GetChildren())
        {
            if (IsActive(*child, ownerId))
                stored.push_back(child.get());
        }
    }
    else
        CollectActiveLeaves(state, ownerId, stored);

    StoredHistories& histories = m_histories[ownerId];
    // With nothing to remember, an older record is removed too, so the history state falls back on
    // its own transitions.
    if (stored.empty())
        histories.erase(history);
    else
        histories[history] = std::move(stored);
}

void StateChartInterpreter::EnterState(const BasicState& state, const std::string& ownerId)
{
    const BasicState* parent = state.GetParent();
    // Ancestors first, up to the nearest active one. Entering a parallel parent enters its
    // regions, this state perhaps among them, which is why the state is tested again afterwards.
    if (parent && !IsActive(*parent, ownerId))
        EnterState(*parent, ownerId);
    if (IsActive(state, ownerId))
        return;

    // Added before the callbacks, so that they find the state active.
    GetConfiguration(ownerId).push_back(&state);
    m_listeners.Tell([&state, &ownerId](IStateChartListener& listener)
                     { listener.NotifyStateEntered(state.GetId(), ownerId); });
    ExecuteAction(state.GetEntryAction(), nullptr, ownerId);

    if (state.GetKind() == StateKind::Final)
    {
        if (parent)
        {
            // A final state reports for its parent: within "Door" it sends "Door.Done". The event
            // waits in the queue while other work is under way, so the current entering is
            // finished first.
            SendEvent(parent->GetId() + ".Done", nullptr, ownerId);
            const BasicState* grandparent = parent->GetParent();
            if (grandparent && grandparent->GetKind() == StateKind::Parallel)
            {
                const auto& regions = grandparent->GetChildren();
                // The parallel state above is done when all of its regions are, not just the one
                // that reached its final state.
                const bool complete = std::all_of(regions.begin(), regions.end(),
                                                  [this, &ownerId](const auto& region)
                                                  { return IsComplete(*region, ownerId); });
                if (complete)
                    SendEvent(grandparent->GetId() + ".Done", nullptr, ownerId);
            }
        }
        else
        {
            // A top-level final state ends the chart. The owner is marked first, then Stop leaves
            // the state within this same call if the queue is already held.
            m_ended.insert(ownerId);
            Stop(ownerId);
        }
    }
    EnterRegions(state, ownerId);
}

void StateChartInterpreter::EnterInitial(const BasicState& state, const std::string& ownerId)
{
    const auto& children = state.GetChildren();
    // A parallel state has no initial child of its own to choose; each region goes to its own.
    if (state.GetKind() == StateKind::Parallel)
    {
        for (const std::unique_ptr<BasicState>& child : children)
            EnterInitial(*child, ownerId);
        return;
    }
    const bool hasActiveChild =
        std::any_of(children.begin(), children.end(),
                    [this, &ownerId](const auto& child) { return IsActive(*child, ownerId); });
    // A child is already active, for instance because a target lay deeper. Taking the initial
    // transition now would leave that child again, as the exit point would be this state.
    if (hasActiveChild)
        return;
    for (const std::unique_ptr<BasicState>& child : children)
    {
        if (child->GetKind() == StateKind::Initial)
        {
            // The initial child is used as the source of the transition without being entered, so
            // neither listeners nor entry content see it.
            TryTransitions(*child, NO_EVENT, nullptr, ownerId);
            return;
        }
    }
}

void StateChartInterpreter::EnterRegions(const BasicState& state, const std::string& ownerId)
{
    if (state.GetKind() != StateKind::Parallel)
        return;
    // Regions already active are passed over by EnterState, so calling this again does no harm.
    for (const std::unique_ptr<BasicState>& child : state.GetChildren())
        EnterState(*child, ownerId);
    for (const std::unique_ptr<BasicState>& child : state.GetChildren())
        EnterRegions(*child, ownerId);
}

// Compares addresses, so two states sharing an id are kept apart here, unlike in IsInState.
bool StateChartInterpreter::IsActive(const BasicState& state, const std::string& ownerId) const
{
    const Configuration* configuration = FindConfiguration(ownerId);
    return configuration &&
           std::find(configuration->begin(), configuration->end(), &state) != configuration->end();
}

bool StateChartInterpreter::IsComplete(const BasicState& state, const std::string& ownerId) const
{
    const auto& children = state.GetChildren();
    switch (state.GetKind())
    {
    case StateKind::Final:
        return IsActive(state, ownerId);
    case StateKind::Parallel:
        return std::all_of(children.begin(), children.end(),
                           [this, &ownerId](const auto& child) { return IsComplete(*child, ownerId); });
    // A compound state is complete when a final state directly below it is active. A state without
    // children is therefore not complete.
    default:
        return std::any_of(children.begin(), children.end(),
                           [this, &ownerId](const auto& child)
                           { return child->GetKind() == StateKind::Final && IsActive(*child, ownerId); });
    }
}

bool StateChartInterpreter::EvaluateCondition(const std::string& condition, const cl_Argument* eventData,
                                              const std::string& ownerId)
{
    return !m_dataBinding || m_dataBinding->EvaluateCondition(condition, eventData, ownerId);
}

void StateChartInterpreter::ExecuteAction(const IAction* action, const cl_Argument* eventData,
                                          const std::string& ownerId)
{
    // Suppression covers content alone; listeners and NotifyStateExit are still called.
    if (m_actionsSuppressed || !action || !m_dataBinding)
        return;
    m_dataBinding->ExecuteAction(action, eventData, ownerId);
}

// Searched from the end, so if several top-level states are active the last in document order is
// returned; null means that none is.
const BasicState* StateChartInterpreter::LastActiveTopLevelState(const std::string& ownerId) const
{
    const auto& topLevel = m_template->GetRoot().GetChildren();
    for (auto state = topLevel.rbegin(); state != topLevel.rend(); ++state)
    {
        if (IsActive(**state, ownerId))
            return state->get();
    }
    return nullptr;
}

void StateChartInterpreter::CollectActiveLeaves(const BasicState& state, const std::string& ownerId,
                                                StateList& leaves) const
{
    for (const std::unique_ptr<BasicState>& child : state.GetChildren())
    {
        if (!IsActive(*child, ownerId))
            continue;
        if (child->IsAtomic())
        {
            // Initial and history states are stops on the way and are not reported, even when the
            // chart rests in one.
            if (child->GetKind() == StateKind::State || child->GetKind() == StateKind::Final)
                leaves.push_back(child.get());
            continue;
        }
        const size_t before = leaves.size();
        CollectActiveLeaves(*child, ownerId, leaves);
        // Entered without an initial child, a compound state rests with nothing active below it.
        if (leaves.size() == before && child->GetKind() == StateKind::State)
            leaves.push_back(child.get());
    }
}

// Creates the owner's entry when there is none and remembers it in the step. The reference stays
// valid while callbacks add other owners, because map entries do not move.
StateChartInterpreter::Configuration& StateChartInterpreter::GetConfiguration(const std::string& ownerId)
{
    Step* step = Step::Of(m_innermostStep, ownerId);
    if (step && step->m_configuration)
        return *step->m_configuration;
    Configuration& configuration = m_configurations[ownerId];
    if (step)
        step->m_configuration = &configuration;
    return configuration;
}

// Null for an owner without an entry. Unlike GetConfiguration it neither creates one nor stores
// its finding in the step, so queries leave no trace.
const StateChartInterpreter::Configuration*
StateChartInterpreter::FindConfiguration(const std::string& ownerId) const
{
    // A step that forgot its configuration (the owner was removed, and may have been added and started
    // again since) looks it up like any other caller.
    const Step* step = Step::Of(m_innermostStep, ownerId);
    if (step && step->m_configuration)
        return step->m_configuration;
    auto found = m_configurations.find(ownerId);
    return found == m_configurations.end() ? nullptr : &found->second;
}
