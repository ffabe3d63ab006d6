#pragma once

#include "graphics/characters/cl_PatchAnimationInitiator.h"
#include "minigames/TurningRing.h"
#include "minigames/cl_RingMinigame.h"

#include <OgreVector.h>

#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class SceneNode;
} // namespace Ogre

// One circle of the panel: a ring of symbols on a scene node, turned by a click on its object.
struct st_PanelCircle
{
    std::string id; // Lua source: the key in _globals.mg_mastermind
    int rightSymbol = 0;
    int currentIndex = 0;
    std::vector<int> symbols;
    std::string clockwiseScript;
    std::string counterClockwiseScript;
    std::string clickObject;
    std::string nodeName;
    bool nodeFound = false; // by the start: only such a node is followed into a new load of the scene
    TurningRing ring;
};

// One peg of the scoreboard: a patch item stepping red (0) -> yellow (1) -> green (2) -> red.
struct st_ScoreboardItem
{
    std::string id;
    int colour = 0;
    std::string clockwiseScript; // kept, never run
    std::string counterClockwiseScript;
    cl_PatchAnimationInitiator initiator;
    std::string patchItem;
};

// The symbol panel (type word "panel"), a mastermind over the current game scene: a click on a circle's
// object turns it one symbol (left button back, else forth); the button sinks for 1.5 s and then the pegs
// show the verdict, greens (right symbol) first, then yellows (a symbol right for another circle), then
// reds. Once no peg animates any more it fires "win" or "wrong"; Escape or a click in the margin "exit".
// The circles' positions stay in `_globals.mg_mastermind`.
class cl_MGPanel : public cl_RingMinigame
{
public:
    static constexpr float PRESS_DURATION = 1.5f;
    static constexpr float TURN_SPEED = 1.0f; // symbol steps a second
    static constexpr float BUTTON_DEPTH = 2.0f;

    cl_MGPanel();
    ~cl_MGPanel() override;

    bool Update(float dt) override;
    void MouseReleased(float x, float y, int button) override;
    void KeyPressed(int key) override;
    // The attributes and the `circle` and `scoreboard` children; the circle and peg lists are replaced.
    void LoadFromXml(const TiXmlElement* element) override;
    // Shows the panel's backdrop and shot and the circles as stored. A peg whose patch item the game lacks is
    // logged; it takes its colour steps without an animation to wait for.
    void Start(const std::string& name) override;
    // Sets a circle still turning on its symbol, writes the circles to `_globals.mg_mastermind` and restores
    // the scene's backdrop and shot.
    void End() override;

    // What a click on the object of that name does (button left = 0).
    void ClickObject(const std::string& name, int button);
    // Turns circle i one symbol: d < 0 back, else forth.
    void TurnCircle(size_t i, int d);
    // Scores the shown symbols against the right ones: one entry per circle, 2s, then 1s, then 0s.
    static std::vector<int> Score(const std::vector<int>& shown, const std::vector<int>& right);
    // How far the button is down (0 .. BUTTON_DEPTH) with timer seconds of the press left.
    static float ButtonDepth(float timer);

    const std::vector<std::unique_ptr<st_PanelCircle>>& GetCircles() const { return m_circles; }
    const std::vector<std::unique_ptr<st_ScoreboardItem>>& GetScoreboard() const { return m_scoreboard; }
    const std::vector<int>& GetResults() const { return m_results; }
    const std::string& GetPendingEvent() const { return m_pendingEvent; }
    float GetPressTimer() const { return m_pressTimer; }

protected:
    bool IsSelectable(const std::string& name) const override;
    const std::string& GetCheckObject() const override { return m_buttonObject; }

private:
    void Evaluate(bool silent);
    void UpdateScoreboard();
    void UpdateButton(float dt);
    void UpdateTurning(float dt);
    void RestoreCircles();
    // Takes the nodes that a load of the scene under the run made anew for those of the circles and the
    // button (the old ones are gone): a circle's shows its symbol at once. Null while the scene has none.
    void FollowNewNodes();
    // The number of pegs that show results: pegs beyond the results, or results beyond the pegs, take no
    // part.
    size_t ScoredPegs() const;

    std::string m_turnSound;
    std::string m_buttonSound;
    std::string m_scoreboardSound;
    std::string m_buttonNodeName;
    Ogre::SceneNode* m_buttonNode = nullptr;
    bool m_buttonFound = false;
    Ogre::Vector3 m_buttonRest = Ogre::Vector3::ZERO;
    std::string m_backdrop;
    std::string m_shot;
    float m_pressTimer = 0.0f;
    std::string m_buttonObject;
    std::vector<int> m_results;
    std::vector<std::unique_ptr<st_ScoreboardItem>> m_scoreboard;
    std::vector<std::unique_ptr<st_PanelCircle>> m_circles;
    std::string m_pendingEvent;
};
