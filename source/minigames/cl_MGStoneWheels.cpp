/*
 * Runs a lock of turning wheels: data is loaded into wheels and combinations, Start restores each
 * wheel's symbol, and clicks then turn wheels or press the check button. A turn sets the wheel's
 * symbol at once, while Update moves its ring there over later frames; clicks and Escape are
 * refused until the last ring rests. The check runs when the button's animation reports its end,
 * and compares the wheels' current symbols with the combinations. End writes the symbols and yaws
 * into the Lua table that the next Start reads. Both directions share one measure, the steps
 * between a wheel's start symbol and its current one.
 */
#include "minigames/cl_MGStoneWheels.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "graphics/backdrop/cl_Patch.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/characters/cl_PatchItem.h"
#include "graphics/scene/cl_Scene.h"
#include "minigames/MinigameServices.h"

#include <OgreStringConverter.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace
{
const char* const WHEELS_TABLE = "_globals.mg_stonewheels";

// Looked up afresh at each use, so no pointer to the item is kept between calls. Null without an
// item manager, which callers must handle.
cl_PatchItem* CheckButton()
{
    const cl_ItemManager* items = cl_ItemManager::GetInstance();
    return items ? items->GetPatchItem(cl_MGStoneWheels::CHECK_BUTTON_ITEM) : nullptr;
}

// Separates a missing child from an empty one: without the child (or the parent) the kept text
// stays, while a child without text clears it.
std::string ChildTextOrKeep(const TiXmlElement* parent, const char* name, const std::string& kept)
{
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    return child ? (child->GetText() ? child->GetText() : "") : kept;
}

// Whether the wheel can stand on the symbol; one set to a symbol it lacks would turn and spring back for
// good. consequence: what the lock does about it, for the log.
bool CarriesSymbol(const st_StoneWheel& wheel, int symbol, const char* which,
                   const char* consequence = "it is passed over")
{
    // A wheel without symbols passes silently. The loader relies on this: it takes the first
    // symbol only after a false result, so never from an empty list.
    if (wheel.symbols.empty() || wheel.LastIndexOf(symbol) >= 0)
        return true;
    LOG_WARNING("The stone wheel %s carries no %s symbol %d; %s.", wheel.id.c_str(), which, symbol,
                consequence);
    return false;
}
} // namespace

// Where a symbol occurs twice the later place counts: in 3, 5, 3 the symbol 3 is at index 2. Every
// step count and turn goes through this choice, so they agree on the place. The countdown tests
// before it decrements, which keeps the unsigned index from passing below 0 inside the loop.
int st_StoneWheel::LastIndexOf(int symbol) const
{
    for (size_t i = symbols.size(); i-- > 0;)
    {
        if (symbols[i] == symbol)
            return static_cast<int>(i);
    }
    return -1;
}

cl_MGStoneWheels::cl_MGStoneWheels() = default;

cl_MGStoneWheels::~cl_MGStoneWheels()
{
    // Cleared before the animation is stopped, so that an OnDone arriving from the stop checks no
    // combination on a lock being destroyed.
    m_started = false;
    CancelCheck();
}

void cl_MGStoneWheels::LoadFromXml(const TiXmlElement* element)
{
    if (!element)
        return;
    // sscanf accepts a leading number, so "2.5x" reads as 2.5. Missing text, words, 0 and negative
    // values all end in the default, which also replaces a speed from an earlier load.
    double speed = 0.0;
    const char* speedText = element->Attribute("wheelRotSpeed");
    // A wheel that never ends its turn would hold every click and Escape for good.
    if (speedText && std::sscanf(speedText, "%lf", &speed) == 1 && speed > 0.0)
        m_wheelSpeed = static_cast<float>(speed);
    else
    {
        m_wheelSpeed = DEFAULT_WHEEL_SPEED;
        LOG_WARNING("The stone wheels have no wheelRotSpeed above 0 ('%s'); they turn %g steps a second.",
                    speedText ? speedText : "", static_cast<double>(DEFAULT_WHEEL_SPEED));
    }
    m_turnSound = AttributeOrEmpty(*element, "turnsound");
    m_buttonSound = AttributeOrEmpty(*element, "buttonsound");
    m_backdrop = AttributeOrEmpty(*element, "backdrop");
    m_shot = AttributeOrEmpty(*element, "shot");
    m_checkObject = AttributeOrEmpty(*element, "co_check");
    if (const TiXmlElement* help = element->FirstChildElement("help"))
    {
        m_helpPatch = ChildTextOrKeep(help, "patch", m_helpPatch);
        m_helpCondition = ChildTextOrKeep(help, "condition", m_helpCondition);
    }
    if (const TiXmlElement* events = element->FirstChildElement("events"))
    {
        m_rightEvent = ChildTextOrKeep(events, "right", m_rightEvent);
        m_wrongEvent = ChildTextOrKeep(events, "wrong", m_wrongEvent);
    }
    m_wheels.clear();
    for (const TiXmlElement* wheel = element->FirstChildElement("wheel"); wheel;
         wheel = wheel->NextSiblingElement("wheel"))
    {
        auto read = std::make_unique<st_StoneWheel>();
        read->id = AttributeOrEmpty(*wheel, "id");
        read->nodeName = AttributeOrEmpty(*wheel, "nodename");
        read->backObject = AttributeOrEmpty(*wheel, "co_turn_left");
        read->forthObject = AttributeOrEmpty(*wheel, "co_turn_right");
        wheel->QueryIntAttribute("startsymbol", &read->startSymbol);
        read->symbols = ReadSymbols(*wheel);
        ReportMissingId(*element, WHEELS_TABLE, "wheel", read->id, read->nodeName);
        // From here on a wheel with symbols has a start symbol among them, so its index is never
        // -1.
        if (!CarriesSymbol(*read, read->startSymbol, "start"))
            read->startSymbol = read->symbols.front();
        read->currentSymbol = read->startSymbol;
        read->builtSymbol = read->startSymbol;
        read->ring.SetSymbolCount(read->symbols.size());
        m_wheels.push_back(std::move(read));
    }
    // Read after the wheels, because the report on unmet requirements looks each wheel up by its
    // id. A combination reported there is still kept.
    m_combinations.clear();
    const TiXmlElement* codes = element->FirstChildElement("codes");
    for (const TiXmlElement* code = codes ? codes->FirstChildElement("combination") : nullptr; code;
         code = code->NextSiblingElement("combination"))
    {
        auto combination = std::make_unique<st_WheelCombination>();
        combination->condition = AttributeOrEmpty(*code, "condition");
        combination->event = AttributeOrEmpty(*code, "event");
        for (const TiXmlElement* wheel = code->FirstChildElement("wheel"); wheel;
             wheel = wheel->NextSiblingElement("wheel"))
            combination->requirements.emplace_back(
                AttributeOrEmpty(*wheel, "id"),
                wheel->GetText() ? Ogre::StringConverter::parseInt(wheel->GetText(), 0) : 0);
        ReportUnmetRequirements(*combination);
        m_combinations.push_back(std::move(combination));
    }
}

void cl_MGStoneWheels::ReportUnmetRequirements(const st_WheelCombination& combination) const
{
    // A requirement no wheel can meet keeps the combination shut for good, which the player cannot tell
    // from a wrong code.
    for (const std::pair<std::string, int>& requirement : combination.requirements)
    {
        const st_StoneWheel* wheel = FindWheel(requirement.first);
        if (!wheel)
            LOG_WARNING("The stone-wheel combination '%s' asks for the wheel %s, which the lock has not; it "
                        "never opens.",
                        combination.event.c_str(), requirement.first.c_str());
        else
            CarriesSymbol(*wheel, requirement.second, "required", "its combination never opens");
    }
}

void cl_MGStoneWheels::Start(const std::string&)
{
    m_started = true;
    // These are indices into m_wheels, which a load may have replaced since the last run.
    m_turningWheels.clear();
    EnterView(m_backdrop, m_shot);
    ShowHelp(true);
    RestoreWheels();
}

void cl_MGStoneWheels::RestoreWheels()
{
    for (const std::unique_ptr<st_StoneWheel>& wheel : m_wheels)
    {
        // Without a stored symbol (a new game, or one saved before the lock was touched) the room shows the
        // data's start symbol, whatever an earlier visit started from.
        int stored = 0;
        wheel->startSymbol = wheel->builtSymbol;
        if (ReadStoredSymbol(WHEELS_TABLE, wheel->id, stored) && CarriesSymbol(*wheel, stored, "stored"))
            wheel->startSymbol = stored;
        wheel->currentSymbol = wheel->startSymbol;
        // A node at the yaw stored with its symbol shows the start symbol: that is the rest. One the scene
        // made anew since shows the data's start symbol and is turned to the stored one.
        Ogre::SceneNode* node = FindNode(wheel->nodeName);
        wheel->nodeFound = node != nullptr;
        const bool madeAnew = node && IsMadeAnew(WHEELS_TABLE, wheel->id, *node);
        const int shown = madeAnew ? wheel->builtSymbol : wheel->startSymbol;
        // The offset is the steps from the symbol the node shows to the start symbol. With the
        // data's symbol at index 0 and the stored one at index 2, a node made anew gets 2 - 0 = 2,
        // and a node kept from before gets 0.
        wheel->ring.Attach(
            node, static_cast<float>(wheel->LastIndexOf(wheel->startSymbol) - wheel->LastIndexOf(shown)));
        wheel->ring.Snap(0.0f);
    }
}

// Positive steps are turns back, which lower the index. With symbols 1, 2, 3, 4 and start symbol
// 2, turning back to 1 gives 1 - 0 = 1 and turning forth to 3 gives 1 - 2 = -1. A wheel without
// symbols gives -1 - -1 = 0.
float cl_MGStoneWheels::StepsFromStart(const st_StoneWheel& wheel)
{
    return static_cast<float>(wheel.LastIndexOf(wheel.startSymbol) - wheel.LastIndexOf(wheel.currentSymbol));
}

void cl_MGStoneWheels::FollowNewNodes()
{
    if (!IsSceneBuiltAnew())
        return;
    for (const std::unique_ptr<st_StoneWheel>& wheel : m_wheels)
        if (wheel->nodeFound)
            FollowNode(wheel->ring, wheel->nodeName, StepsFromStart(*wheel));
}

void cl_MGStoneWheels::End()
{
    // Cleared first, so that stopping the check animation below cannot set off a combination check
    // and fire an event during the end.
    m_started = false;
    FollowNewNodes();
    CancelCheck();
    ShowHelp(false);
    // Must stay ahead of the loop: emptying the table later would wipe the symbols just stored.
    MinigameServices::RunLua(std::string(WHEELS_TABLE) + " = {}");
    for (const std::unique_ptr<st_StoneWheel>& wheel : m_wheels)
    {
        // A turn cut short stands on its symbol: the next start takes the node as it stands for the rest.
        if (wheel->ring.IsTurning())
            wheel->ring.Snap(StepsFromStart(*wheel));
        wheel->ring.Stop();
        // The yaw is stored beside the symbol so that the next start can tell whether the node
        // still stands as it was left or was made anew by the scene.
        const int degree = TurningRing::YawDegrees(wheel->ring.OrientationAt(StepsFromStart(*wheel)));
        StoreSymbol(WHEELS_TABLE, wheel->id, degree, wheel->currentSymbol);
    }
    m_turningWheels.clear();
    LeaveView();
}

void cl_MGStoneWheels::CancelCheck()
{
    // Only an animation started for this lock is stopped, since the button is a patch item found
    // by a fixed name. The flag is set by OnStarted, not by the press.
    if (!m_checkPlaying)
        return;
    m_checkPlaying = false;
    if (cl_PatchItem* button = CheckButton())
        button->StopAnimation();
}

bool cl_MGStoneWheels::Update(float dt)
{
    CountCheat(false, dt);
    FollowNewNodes();
    // Set before the turns advance, so the update that ends the last turn still shows the waiting
    // pointer and the next one restores it.
    SetWaitPointer(IsTurning());
    if (IsTurning())
        UpdateTurning(dt);
    return true;
}

void cl_MGStoneWheels::UpdateTurning(float dt)
{
    // The index moves on only past a wheel still turning. Erasing shifts the following entry into
    // place k, so advancing then would skip it for this frame.
    for (size_t k = 0; k < m_turningWheels.size();)
    {
        st_StoneWheel& wheel = *m_wheels[m_turningWheels[k]];
        // A turn that a node made anew ended already stands on its symbol.
        if (wheel.ring.IsTurning() && !wheel.ring.Advance(m_wheelSpeed, dt))
        {
            ++k;
            continue;
        }
        // Snapping to the computed steps drops what the last advance over- or undershot, so errors
        // do not add up over many turns.
        wheel.ring.Snap(StepsFromStart(wheel));
        m_turningWheels.erase(m_turningWheels.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void cl_MGStoneWheels::MouseReleased(float x, float y, int)
{
    if (IsTurning())
        return;
    if (cl_Scene::IsInViewportMargin(x, y))
    {
        FireEvent("exit");
        return;
    }
    // An empty hit must not reach ClickObject, where it would equal an object name that the data
    // left empty.
    const std::string hit = HitName(x, y);
    if (!hit.empty())
        ClickObject(hit);
}

void cl_MGStoneWheels::KeyPressed(int key)
{
    if (key == KEY_ESCAPE && !IsTurning())
        FireEvent("exit");
}

void cl_MGStoneWheels::ClickObject(const std::string& name)
{
    if (IsTurning())
        return;
    // The check object is compared first, then the wheels in order, back before forth. A name used
    // twice therefore acts only in its first role.
    if (name == m_checkObject)
    {
        PressCheckButton();
        return;
    }
    for (size_t i = 0; i < m_wheels.size(); ++i)
    {
        if (m_wheels[i]->backObject == name)
            return TurnWheel(i, 1);
        // TurnWheel takes anything other than 1 as forth, so -2 still turns one step.
        if (m_wheels[i]->forthObject == name)
            return TurnWheel(i, -2);
    }
}

// Covers the names ClickObject reacts to; a new kind of click object has to be added in both.
bool cl_MGStoneWheels::IsSelectable(const std::string& name) const
{
    return name == m_checkObject ||
           std::any_of(m_wheels.begin(), m_wheels.end(),
                       [&name](const std::unique_ptr<st_StoneWheel>& wheel)
                       { return wheel->backObject == name || wheel->forthObject == name; });
}

// Does not itself refuse a wheel already turning; ClickObject does that for clicks.
void cl_MGStoneWheels::TurnWheel(size_t i, int direction)
{
    if (i >= m_wheels.size())
        return;
    st_StoneWheel& wheel = *m_wheels[i];
    MinigameServices::PlaySound(m_turnSound);
    m_turningWheels.push_back(i);
    wheel.ring.StartTurn(direction == 1 ? 1 : -1);
    const int k = wheel.LastIndexOf(wheel.currentSymbol);
    // Without symbols the ring still turns and sounds, but snaps back to its start when done.
    if (k < 0)
        return;
    const int count = static_cast<int>(wheel.symbols.size());
    // Wraps at both ends. With three symbols, back from index 0 goes to 2, and forth from index 2
    // goes to 3 % 3 = 0.
    const int next = direction == 1 ? (k > 0 ? k - 1 : count - 1) : (k + 1) % count;
    wheel.currentSymbol = wheel.symbols[static_cast<size_t>(next)];
}

void cl_MGStoneWheels::PressCheckButton()
{
    cl_PatchItem* button = CheckButton();
    if (!button)
        LOG_ERROR("The stone wheels find no patch item '%s' to check with.", CHECK_BUTTON_ITEM);
    MinigameServices::PlaySound(m_buttonSound);
    if (button)
        button->PlayAnimation(CHECK_ANIMATION, this);
    else
        OnDone(RESULT_FAILED); // checks at once, as when the animation cannot play: the lock stays solvable
}

void cl_MGStoneWheels::OnStarted()
{
    m_checkPlaying = true;
}

void cl_MGStoneWheels::OnDone(int)
{
    // The result is ignored, so a failed animation checks as well. After End only the flag
    // changes.
    m_checkPlaying = false;
    if (m_started)
        CheckCombinations();
}

const st_StoneWheel* cl_MGStoneWheels::FindWheel(const std::string& id) const
{
    for (const std::unique_ptr<st_StoneWheel>& wheel : m_wheels)
    {
        if (wheel->id == id)
            return wheel.get();
    }
    return nullptr;
}

void cl_MGStoneWheels::CheckCombinations()
{
    for (const std::unique_ptr<st_WheelCombination>& combination : m_combinations)
    {
        // A combination without requirements matches whatever the wheels show, so those listed
        // after it are never reached.
        const bool matches = std::all_of(combination->requirements.begin(), combination->requirements.end(),
                                         [this](const std::pair<std::string, int>& requirement)
                                         {
                                             const st_StoneWheel* wheel = FindWheel(requirement.first);
                                             return wheel && wheel->currentSymbol == requirement.second;
                                         });
        if (!matches)
            continue;
        if (MinigameServices::ReadLuaBool(combination->condition))
            FireEvent(combination->event);
        // Returns even when the condition refuses: the first match decides alone, and a later
        // combination with the same symbols is not tried. The order in the data therefore matters.
        return;
    }
}

void cl_MGStoneWheels::ShowHelp(bool show) const
{
    const cl_Scene* scene = CurrentScene();
    cl_Patch* help = scene && !m_helpPatch.empty() ? scene->GetPatch(m_helpPatch) : nullptr;
    if (!help)
        return;
    // Hiding never asks the condition. Showing with a condition that fails hides the patch, so one
    // left visible earlier goes away.
    if (show && MinigameServices::ReadLuaBool(m_helpCondition))
        help->Show();
    else
        help->Hide();
}
