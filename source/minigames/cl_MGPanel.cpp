/*
 * Runs a puzzle of turnable circles, each scored against its right symbol, with pegs that show the
 * score by colour. A click in ClickObject starts a turn or a button press; Update then moves the
 * button, the rings and the pegs frame by frame. When the press has run out, Evaluate fills
 * m_results and sets m_pendingEvent, which Update fires once the scored pegs have stopped. A
 * circle's currentIndex changes at once and its ring follows. End writes the indices to a Lua
 * table from which the next Start reads them.
 */
#include "minigames/cl_MGPanel.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/scene/cl_Scene.h"
#include "minigames/MinigameServices.h"

#include <OgreSceneNode.h>
#include <tinyxml.h>

#include <algorithm>

namespace
{
const char* const TABLE = "_globals.mg_mastermind";
// The colour animations by the colour a peg steps to.
const char* const PEG_ANIMATIONS[] = {"g_to_r", "r_to_y", "y_to_g"};

// Whether the game has the peg's patch item: an animation started on none never ends, and the verdict would
// wait for it for good.
bool PegHasPatchItem(const st_ScoreboardItem& peg)
{
    const cl_ItemManager* items = cl_ItemManager::GetInstance();
    return items && !peg.patchItem.empty() && items->GetPatchItem(peg.patchItem);
}
} // namespace

cl_MGPanel::cl_MGPanel() = default;

cl_MGPanel::~cl_MGPanel() = default;

void cl_MGPanel::LoadFromXml(const TiXmlElement* element)
{
    if (!element)
        return;
    m_backdrop = AttributeOrEmpty(*element, "backdrop");
    m_shot = AttributeOrEmpty(*element, "shot");
    m_buttonObject = AttributeOrEmpty(*element, "clickobject");
    m_buttonNodeName = AttributeOrEmpty(*element, "buttonnode");
    m_turnSound = AttributeOrEmpty(*element, "turnsound");
    m_buttonSound = AttributeOrEmpty(*element, "buttonsound");
    m_circles.clear();
    for (const TiXmlElement* circle = element->FirstChildElement("circle"); circle;
         circle = circle->NextSiblingElement("circle"))
    {
        auto read = std::make_unique<st_PanelCircle>();
        read->id = AttributeOrEmpty(*circle, "id");
        read->rightSymbol = IntegerAttribute(*circle, "rightsymbol", 0);
        read->nodeName = AttributeOrEmpty(*circle, "node");
        read->clickObject = AttributeOrEmpty(*circle, "clickobject");
        read->symbols = ReadSymbols(*circle);
        read->clockwiseScript = ReadScript(*circle, "rotateCW");
        read->counterClockwiseScript = ReadScript(*circle, "rotateCCW");
        read->ring.SetSymbolCount(read->symbols.size());
        // Leaving out empty circles keeps two later steps valid: the clamp to the last index in
        // RestoreCircles and the modulo by the symbol count in TurnCircle.
        if (read->symbols.empty())
        {
            LOG_ERROR("The panel's circle '%s' has no symbols; it is left out.", read->id.c_str());
            continue;
        }
        ReportMissingId(*element, TABLE, "circle", read->id, read->nodeName);
        m_circles.push_back(std::move(read));
    }
    m_scoreboard.clear();
    const TiXmlElement* scoreboard = element->FirstChildElement("scoreboard");
    if (scoreboard)
        m_scoreboardSound = AttributeOrEmpty(*scoreboard, "sound");
    for (const TiXmlElement* item = scoreboard ? scoreboard->FirstChildElement("item") : nullptr; item;
         item = item->NextSiblingElement("item"))
    {
        auto peg = std::make_unique<st_ScoreboardItem>();
        peg->id = AttributeOrEmpty(*item, "id");
        peg->patchItem = AttributeOrEmpty(*item, "patchitemid");
        peg->clockwiseScript = ReadScript(*item, "rotateCW");
        peg->counterClockwiseScript = ReadScript(*item, "rotateCCW");
        m_scoreboard.push_back(std::move(peg));
    }
    if (m_scoreboard.size() < m_circles.size())
        LOG_WARNING("The panel has %zu pegs for %zu circles; the last results are not shown.",
                    m_scoreboard.size(), m_circles.size());
}

void cl_MGPanel::Start(const std::string& name)
{
    for (const std::unique_ptr<st_ScoreboardItem>& peg : m_scoreboard)
        if (!PegHasPatchItem(*peg))
            LOG_WARNING("The panel '%s' finds no patch item '%s' for its peg '%s': the peg shows no colour.",
                        name.c_str(), peg->patchItem.c_str(), peg->id.c_str());
    m_results.clear();
    EnterView(m_backdrop, m_shot);
    m_pendingEvent.clear();
    m_pressTimer = 0.0f;
    RestoreCircles();
}

void cl_MGPanel::RestoreCircles()
{
    for (const std::unique_ptr<st_PanelCircle>& circle : m_circles)
    {
        int stored = 0;
        circle->currentIndex = 0;
        // The stored index may not fit the symbols loaded now: with 5 symbols a stored 7 becomes
        // 4.
        if (ReadStoredSymbol(TABLE, circle->id, stored))
            circle->currentIndex = std::clamp(stored, 0, static_cast<int>(circle->symbols.size()) - 1);
        Ogre::SceneNode* node = FindNode(circle->nodeName);
        circle->nodeFound = node != nullptr;
        // A node at the yaw stored with its symbol shows that symbol; its orientation for index 0 is the
        // rest. A node the scene made anew since stands on the first symbol: it is turned to the stored one.
        const bool madeAnew = node && IsMadeAnew(TABLE, circle->id, *node);
        // The ring turns against the index: index 2 stands at -2 steps from the rest, in line with
        // TurnCircle, which starts a turn of -1 when the index goes up.
        const float steps = static_cast<float>(-circle->currentIndex);
        circle->ring.Attach(node, madeAnew ? 0.0f : steps);
        if (madeAnew)
            circle->ring.Snap(steps);
    }
    m_results.clear();
    for (const std::unique_ptr<st_ScoreboardItem>& peg : m_scoreboard)
        peg->colour = 0;
    // Silent, so the pegs start towards the score of the restored symbols but no event is set: a
    // row that is already right does not win by itself.
    Evaluate(true);
    m_buttonNode = m_buttonNodeName.empty() ? nullptr : FindNode(m_buttonNodeName);
    m_buttonFound = m_buttonNode != nullptr;
    m_buttonRest = m_buttonNode ? m_buttonNode->getPosition() : Ogre::Vector3::ZERO;
}

void cl_MGPanel::FollowNewNodes()
{
    if (!IsSceneBuiltAnew())
        return;
    for (const std::unique_ptr<st_PanelCircle>& circle : m_circles)
        if (circle->nodeFound)
            FollowNode(circle->ring, circle->nodeName, static_cast<float>(-circle->currentIndex));
    m_buttonNode = m_buttonFound ? CurrentNode(m_buttonNodeName) : nullptr;
}

void cl_MGPanel::End()
{
    // Comes first, so that the yaws are read from, and the button is put back on, the nodes of the
    // present scene.
    FollowNewNodes();
    LeaveView();
    // Emptied before the loop fills it, so no entry stays of a circle the panel no longer has.
    MinigameServices::RunLua(std::string(TABLE) + " = {}");
    for (const std::unique_ptr<st_PanelCircle>& circle : m_circles)
    {
        // A turn cut short stands on its symbol: the next start takes the node as it stands for that one.
        if (circle->ring.IsTurning())
            circle->ring.Snap(static_cast<float>(-circle->currentIndex));
        const Ogre::SceneNode* node = circle->ring.GetNode();
        const int degree = node ? TurningRing::YawDegrees(node->getOrientation()) : 0;
        circle->ring.Stop();
        StoreSymbol(TABLE, circle->id, degree, circle->currentIndex);
    }
    if (m_buttonNode)
        m_buttonNode->setPosition(m_buttonRest);
    m_buttonNode = nullptr;
    m_pressTimer = 0.0f;
}

bool cl_MGPanel::Update(float dt)
{
    CountCheat(false, dt);
    FollowNewNodes();
    UpdateButton(dt);
    // Evaluate, reached through UpdateButton, can run a peg's Lua that ends the panel.
    if (!IsRunning())
        return true;
    UpdateTurning(dt);
    UpdateScoreboard();
    if (m_pendingEvent.empty())
        return true;
    // The event waits until the animation of each scored peg is done. UpdateScoreboard has run
    // just before, so an idle peg with a patch item and steps left has already been given its next
    // one.
    for (size_t i = 0; i < ScoredPegs(); ++i)
    {
        if (!m_scoreboard[i]->initiator.IsDone())
            return true;
    }
    const std::string event = m_pendingEvent;
    m_pendingEvent.clear();
    FireEvent(event);
    return true;
}

void cl_MGPanel::MouseReleased(float x, float y, int button)
{
    if (cl_Scene::IsInViewportMargin(x, y))
    {
        FireEvent("exit");
        return;
    }
    const std::string hit = HitName(x, y);
    if (!hit.empty())
        ClickObject(hit, button);
}

void cl_MGPanel::KeyPressed(int key)
{
    if (key == KEY_ESCAPE)
        FireEvent("exit");
}

void cl_MGPanel::ClickObject(const std::string& name, int button)
{
    // While the button moves, clicks do nothing, so no circle can start a turn between the press
    // and its scoring. One already turning counts with its new symbol.
    if (m_pressTimer > 0.0f)
        return;
    if (name == m_buttonObject)
    {
        m_pressTimer = PRESS_DURATION;
        MinigameServices::PlaySound(m_buttonSound);
        return;
    }
    for (size_t i = 0; i < m_circles.size(); ++i)
    {
        // Button 0 steps the index down, any other steps it up. The loop goes on after a hit, so
        // circles with the same click object turn together.
        if (m_circles[i]->clickObject == name && !m_circles[i]->ring.IsTurning())
            TurnCircle(i, button == 0 ? -1 : 1);
    }
}

bool cl_MGPanel::IsSelectable(const std::string& name) const
{
    if (name == m_buttonObject)
        return true;
    return std::any_of(m_circles.begin(), m_circles.end(),
                       [&name](const std::unique_ptr<st_PanelCircle>& circle)
                       { return circle->clickObject == name && !circle->ring.IsTurning(); });
}

void cl_MGPanel::TurnCircle(size_t i, int d)
{
    if (i >= m_circles.size())
        return;
    st_PanelCircle& circle = *m_circles[i];
    const int count = static_cast<int>(circle.symbols.size());
    MinigameServices::PlaySound(m_turnSound);
    if (d < 0)
    {
        // With 5 symbols, index 0 steps down to -1 and wraps to 4; in the other branch 4 steps up
        // to 5 % 5 = 0.
        circle.currentIndex += d;
        if (circle.currentIndex < 0)
            circle.currentIndex = count - 1;
        circle.ring.StartTurn(1);
        MinigameServices::RunLua(circle.counterClockwiseScript);
    }
    else
    {
        circle.currentIndex = (circle.currentIndex + d) % count;
        circle.ring.StartTurn(-1);
        MinigameServices::RunLua(circle.clockwiseScript);
    }
}

void cl_MGPanel::UpdateTurning(float dt)
{
    for (const std::unique_ptr<st_PanelCircle>& circle : m_circles)
    {
        // The frame steps may end beside the symbol; Snap sets the yaw from the index, so no
        // rounding adds up over many turns.
        if (circle->ring.Advance(TURN_SPEED, dt))
            circle->ring.Snap(static_cast<float>(-circle->currentIndex));
    }
}

float cl_MGPanel::ButtonDepth(float timer)
{
    float f = 2.0f * timer / PRESS_DURATION;
    if (f > 1.0f)
        f = 2.0f - f;
    const float g = 2.0f * f;
    const float e = g < 1.0f ? 0.5f * g * g : -0.5f * ((g - 1.0f) * ((g - 1.0f) - 2.0f) - 1.0f);
    return e * BUTTON_DEPTH;
}

void cl_MGPanel::UpdateButton(float dt)
{
    if (m_pressTimer <= 0.0f)
        return;
    m_pressTimer -= dt;
    const bool ended = m_pressTimer <= 0.0f;
    // Without this a timer below 0 would give a depth above 0, as g is squared, and the button
    // would stay a little pressed.
    if (ended)
        m_pressTimer = 0.0f;
    if (m_buttonNode)
        m_buttonNode->setPosition(m_buttonRest + Ogre::Vector3::NEGATIVE_UNIT_Y * ButtonDepth(m_pressTimer));
    if (ended)
        Evaluate(false);
}

// Exact hits are counted first, and only the right symbols left over go into the pool. Shown 1, 1,
// 2, 3 against right 1, 2, 1, 1: the first is exact, the pool is 2, 1, 1, the second and third
// find a match there and the last none, so the result is 2, 1, 1, 0. The order follows the value,
// not the circle, so the pegs do not tell which circle is right.
std::vector<int> cl_MGPanel::Score(const std::vector<int>& shown, const std::vector<int>& right)
{
    const size_t n = std::min(shown.size(), right.size());
    size_t exact = 0;
    std::vector<int> pool;
    for (size_t i = 0; i < n; ++i)
    {
        if (shown[i] == right[i])
            ++exact;
        else
            pool.push_back(right[i]);
    }
    size_t misplaced = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (shown[i] == right[i])
            continue;
        const auto found = std::find(pool.begin(), pool.end(), shown[i]);
        if (found == pool.end())
            continue;
        ++misplaced;
        pool.erase(found);
    }
    std::vector<int> results(exact, 2);
    results.insert(results.end(), misplaced, 1);
    results.resize(n, 0);
    return results;
}

void cl_MGPanel::Evaluate(bool silent)
{
    std::vector<int> shown;
    std::vector<int> right;
    for (const std::unique_ptr<st_PanelCircle>& circle : m_circles)
    {
        shown.push_back(circle->symbols[static_cast<size_t>(circle->currentIndex)]);
        right.push_back(circle->rightSymbol);
    }
    m_results = Score(shown, right);
    if (!silent)
        m_pendingEvent =
            std::count(m_results.begin(), m_results.end(), 2) == static_cast<std::ptrdiff_t>(m_results.size())
                ? "win"
                : "wrong";
    UpdateScoreboard();
}

size_t cl_MGPanel::ScoredPegs() const
{
    // Pegs and results are paired by index, so with fewer pegs than circles the last, lowest
    // results get no peg.
    return std::min(m_results.size(), m_scoreboard.size());
}

void cl_MGPanel::UpdateScoreboard()
{
    for (size_t i = 0; i < ScoredPegs(); ++i)
    {
        st_ScoreboardItem& peg = *m_scoreboard[i];
        if (peg.colour == m_results[i] || !peg.initiator.IsDone())
            continue;
        // A peg takes one step per call and goes round in one direction: from 2 to 1 it passes 0,
        // playing g_to_r and then r_to_y, the second only after the first is done.
        peg.colour = (peg.colour + 1) % 3;
        // Without its item the peg takes its steps in consecutive frames, as one whose item lacks the
        // animation.
        if (PegHasPatchItem(peg))
            peg.initiator.PlayPatchAnimation(peg.patchItem, PEG_ANIMATIONS[peg.colour]);
        MinigameServices::PlaySound(m_scoreboardSound);
        // A peg whose Lua ends the panel or starts it afresh leaves the pegs of the run that stands alone.
        if (!RunLuaAndGoOn(peg.counterClockwiseScript))
            return;
    }
}
