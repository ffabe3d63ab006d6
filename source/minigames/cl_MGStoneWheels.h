#pragma once

#include "assets/ISyncedActionInitiator.h"
#include "minigames/TurningRing.h"
#include "minigames/cl_RingMinigame.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// One stone wheel: a ring of symbol values (not indices) on a scene node, turned back and forth by two
// click objects.
struct st_StoneWheel
{
    std::string id; // Lua source: the key in _globals.mg_stonewheels and in combinations
    std::string nodeName;
    std::string backObject;
    std::string forthObject;
    int currentSymbol = 0;
    int startSymbol = 0;
    // The data's start symbol: what the node shows as the scene builds it.
    int builtSymbol = 0;
    bool nodeFound = false; // by the start: only such a node is followed into a new load of the scene
    std::vector<int> symbols;
    TurningRing ring;

    // The last index showing symbol; -1 for none.
    int LastIndexOf(int symbol) const;
};

// A combination that opens the lock: every (wheel id, symbol) holds, then the condition decides.
struct st_WheelCombination
{
    std::string condition;
    std::string event;
    std::vector<std::pair<std::string, int>> requirements;
};

// The stone-wheel lock (type word "stonewheel") over the current game scene: each wheel turns one symbol
// back or forth by a click on its objects (the pointer waits meanwhile, and clicks and Escape are
// ignored). The check object presses the button, the patch item "ao_mg_check_button" playing "in"; when
// it ends (at once without the button), the first combination whose wheels all show their symbols is asked
// its condition and fires its event when it yields true. A help patch shows while its condition allows.
// Escape or a click in the margin fires "exit". The wheels' symbols stay in `_globals.mg_stonewheels`.
class cl_MGStoneWheels : public cl_RingMinigame, public ISyncedActionInitiator
{
public:
    static constexpr const char* CHECK_BUTTON_ITEM = "ao_mg_check_button";
    static constexpr const char* CHECK_ANIMATION = "in";
    // Used when the data gives no wheelRotSpeed above 0.
    static constexpr float DEFAULT_WHEEL_SPEED = 1.0f;

    cl_MGStoneWheels();
    // Stops a check animation still playing, so it cannot report to a deleted lock.
    ~cl_MGStoneWheels() override;

    bool Update(float dt) override;
    void MouseReleased(float x, float y, int button) override;
    void KeyPressed(int key) override;
    // The attributes, `help`, `wheel`, `events` and `codes`; wheels and combinations are replaced, help and
    // events kept when the element lacks them. A start symbol a wheel lacks is logged and its first taken;
    // a combination's requirement of a wheel the lock lacks, or of a symbol its wheel lacks, is logged.
    void LoadFromXml(const TiXmlElement* element) override;
    void Start(const std::string& name) override;
    // Sets a wheel still turning on its symbol, stores the wheels, hides the help, stops a check still
    // playing and restores the view.
    void End() override;

    // The check animation has ended (any result): the combination check.
    void OnDone(int result) override;
    void OnStarted() override;
    void TimeOut(float) override {}
    std::string GetName() const override { return "stone wheels' check animation"; }

    // What a click on the object of that name does.
    void ClickObject(const std::string& name);
    // Turns wheel i one symbol: direction 1 back, else forth.
    void TurnWheel(size_t i, int direction);
    // The first combination whose requirements hold asks its condition; true fires its event.
    void CheckCombinations();
    bool IsTurning() const { return !m_turningWheels.empty(); }

    const std::vector<std::unique_ptr<st_StoneWheel>>& GetWheels() const { return m_wheels; }
    const std::string& GetRightEvent() const { return m_rightEvent; }
    const std::string& GetWrongEvent() const { return m_wrongEvent; }

protected:
    bool IsSelectable(const std::string& name) const override;
    const std::string& GetCheckObject() const override { return m_checkObject; }

private:
    void UpdateTurning(float dt);
    void PressCheckButton();
    void ShowHelp(bool show) const;
    void RestoreWheels();
    // Takes the nodes that a load of the scene under the run made anew for those of the wheels (the old
    // ones are gone): each shows its symbol at once. Null while the scene has none.
    void FollowNewNodes();
    // Stops the check animation when it still plays for this lock.
    void CancelCheck();
    // Steps of the wheel's current symbol from its start symbol.
    static float StepsFromStart(const st_StoneWheel& wheel);
    const st_StoneWheel* FindWheel(const std::string& id) const;
    // Logs each requirement of the combination that no wheel of the lock can meet.
    void ReportUnmetRequirements(const st_WheelCombination& combination) const;

    std::vector<size_t> m_turningWheels;
    std::vector<std::unique_ptr<st_WheelCombination>> m_combinations;
    float m_wheelSpeed = DEFAULT_WHEEL_SPEED;
    std::vector<std::unique_ptr<st_StoneWheel>> m_wheels;
    std::string m_turnSound;
    std::string m_buttonSound;
    std::string m_helpPatch;
    std::string m_helpCondition;
    std::string m_rightEvent;
    std::string m_wrongEvent;
    std::string m_checkObject;
    std::string m_backdrop;
    std::string m_shot;
    // Between Start and End: only then does the end of a check animation check.
    bool m_started = false;
    bool m_checkPlaying = false;
};
