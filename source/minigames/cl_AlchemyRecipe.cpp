#include "minigames/cl_AlchemyRecipe.h"

#include "common/MathHelpers.h"
#include "minigames/cl_Mixture.h"

#include <OgreMath.h>
#include <OgreOverlayElement.h>

#include <algorithm>
#include <cmath>

namespace
{
const int NO_STATE = -100;
const int SECTORS = 8;
const float CAULDRON_RADIUS = 0.4f;
const float PLAIN_ASPECT = 4.0f / 3.0f;
const float WIDEST_PICTURE = 1.6f;

const char* const GEISTERPILZE = "items_geisterpilze";
const char* const SCHIMMELSCHLEIM = "items_schimmelschleim_extrakt";
const char* const GEWEIHPULVER = "items_hirschkaefergeweihpulver";
const char* const PFEFFERMINZE = "items_pfefferminze";
const char* const SPECKMADEN = "items_asthmatische_speckmaden";
const char* const KNOCHENWUERMER = "items_knochenwuermer";
const char* const SCHWEISSAXERLN = "items_schweissaxerln";

const struct
{
    const char* itemId;
    float xFactor;
    float centreY;
    float size;
} SHELF[] = {
    {GEISTERPILZE, 0.105f, 0.180333f, 0.247467f},   {SCHIMMELSCHLEIM, 0.145f, 0.559f, 0.162133f},
    {GEWEIHPULVER, 0.2025f, 0.447f, 0.119467f},     {PFEFFERMINZE, 0.097f, 0.423f, 0.196267f},
    {SPECKMADEN, 0.194f, 0.313667f, 0.136533f},     {KNOCHENWUERMER, 0.181f, 0.122333f, 0.187733f},
    {SCHWEISSAXERLN, 0.092f, 0.313667f, 0.136533f},
};

// The intro's easing of v (2 at the start, 0 at the end).
float Ease(float v)
{
    return v < 1.0f ? 0.5f * v * v : EaseInOutQuadSecondHalf(v);
}

void ShowPanel(const IngredientSlot& slot, bool shown)
{
    if (!slot.panel)
        return;
    if (shown)
        slot.panel->show();
    else
        slot.panel->hide();
}
} // namespace

cl_AlchemyRecipe::cl_AlchemyRecipe(Host& host, cl_Mixture& mixture)
    : m_host(host), m_mixture(mixture), m_wrongState(NO_STATE)
{
}

void cl_AlchemyRecipe::Layout(float aspect)
{
    m_aspect = aspect;
    const float widening = aspect / PLAIN_ASPECT;
    m_columnWidth = 0.25f / widening;
    const float margin = aspect > WIDEST_PICTURE ? 0.5f * (1.0f - WIDEST_PICTURE / aspect) : 0.0f;
    m_columnHiddenX = 1.0f - margin;
    m_columnShownX = 1.0f - margin - m_columnWidth;
    m_centreX = 0.5f - 0.1275f / widening;
    m_centreY = 0.5f;
}

void cl_AlchemyRecipe::Start(float aspect)
{
    Layout(aspect);
    const float widening = aspect / PLAIN_ASPECT;
    m_previousSector = 0;
    m_slots.clear();
    for (const auto& place : SHELF)
    {
        IngredientSlot slot;
        slot.itemId = place.itemId;
        slot.centreX = place.xFactor / widening;
        slot.centreY = place.centreY;
        slot.width = place.size / aspect;
        slot.height = place.size;
        m_slots.push_back(slot);
    }
    ResetRecipe();
    m_stepTimer = 3.0f;
    m_state = -2;
}

void cl_AlchemyRecipe::ResetRecipe()
{
    // Where the intro's end would have put the shelf: it may have been sliding in.
    if (m_state < 0)
        m_host.SetShelfX(m_columnShownX);
    m_state = 0;
    m_wrongState = NO_STATE;
    m_lastDropped.clear();
    m_held.clear();
    m_expected = GEISTERPILZE;
    m_mixture.SetTargetColour(Ogre::ColourValue(0, 0.8f, 1, 1));
    m_mixture.SetStirAngle(0.0f);
    m_mixture.SetBubbleRate(0);
    m_host.ShowInstructionStep(1);
    ResetCounts();
    for (IngredientSlot& slot : m_slots)
    {
        slot.state = IngredientSlot::NORMAL;
        ShowPanel(slot, true);
    }
}

void cl_AlchemyRecipe::ResetCounts()
{
    m_clockwise = m_counterClockwise = -1;
}

void cl_AlchemyRecipe::Update(float dt)
{
    m_mixture.Update(dt);
    if (m_stepTimer > 0.0f)
        m_stepTimer -= dt;
    for (IngredientSlot& slot : m_slots)
    {
        if (slot.state == IngredientSlot::HOVERED)
            slot.scale += 10.0f * dt;
        else if (slot.scale > 1.0f)
            slot.scale -= 10.0f * dt;
        slot.scale = Ogre::Math::Clamp(slot.scale, 1.0f, 1.3f);
    }
    AdvanceRecipe();
}

bool cl_AlchemyRecipe::IsInCauldron(float x, float y) const
{
    return Ogre::Vector2((x - m_centreX) * m_aspect, y - m_centreY).length() < CAULDRON_RADIUS;
}

int cl_AlchemyRecipe::GetStirSector(float x, float y) const
{
    const Ogre::Vector2 v = Ogre::Vector2(x - m_centreX, y - m_centreY).normalisedCopy();
    float theta = Ogre::Radian(std::acos(Ogre::Math::Clamp(-v.y, -1.0f, 1.0f))).valueDegrees();
    if (v.x < 0.0f)
        theta = 360.0f - theta;
    if (theta >= 360.0f)
        theta -= 360.0f;
    return static_cast<int>(theta * SECTORS / 360.0f);
}

void cl_AlchemyRecipe::CountStirStep(int sector)
{
    const int p = m_previousSector;
    if (sector == (p + 1) % SECTORS || sector == (p + 2) % SECTORS)
    {
        const int steps = sector == (p + 1) % SECTORS ? 1 : 2;
        m_mixture.AddSpin(-0.07f * steps);
        m_clockwise += steps;
        m_counterClockwise = -1;
    }
    else if (sector == (p + SECTORS - 1) % SECTORS || sector == (p + SECTORS - 2) % SECTORS)
    {
        const int steps = sector == (p + SECTORS - 1) % SECTORS ? 1 : 2;
        m_mixture.AddSpin(0.07f * steps);
        m_counterClockwise += steps;
        m_clockwise = -1;
    }
    m_previousSector = sector;
}

void cl_AlchemyRecipe::Stir(float x, float y)
{
    CountStirStep(GetStirSector(x, y));
    m_mixture.SetStirRadiusTarget(2.0f * Ogre::Vector2(x - m_centreX, y - m_centreY).length());
}

void cl_AlchemyRecipe::SetSlotState(const std::string& itemId, int state)
{
    for (IngredientSlot& slot : m_slots)
    {
        if (slot.itemId == itemId)
        {
            ShowPanel(slot, state != IngredientSlot::HELD && state != IngredientSlot::USED);
            slot.state = state;
        }
        else if ((slot.state == IngredientSlot::HOVERED || slot.state == IngredientSlot::HELD) &&
                 slot.itemId != m_held)
        {
            slot.state = IngredientSlot::NORMAL;
        }
    }
}

void cl_AlchemyRecipe::Hover(int slot)
{
    if (slot >= 0 && slot < static_cast<int>(m_slots.size()))
        SetSlotState(m_slots[slot].itemId, IngredientSlot::HOVERED);
    else
        SetSlotState("", IngredientSlot::NORMAL);
}

void cl_AlchemyRecipe::PickUp(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_slots.size()))
        return;
    SetSlotState(m_held, IngredientSlot::NORMAL);
    m_held = m_slots[slot].itemId;
    SetSlotState(m_held, IngredientSlot::HELD);
}

std::string cl_AlchemyRecipe::ReleaseHeld()
{
    SetSlotState(m_held, IngredientSlot::NORMAL);
    std::string held;
    held.swap(m_held);
    return held;
}

void cl_AlchemyRecipe::DropIngredient(const std::string& itemId, const Ogre::Vector3& point)
{
    if (itemId.empty())
        return;
    m_lastDropped = itemId;
    if (itemId != m_expected)
    {
        // A chart that stops the minigame on "wrong" tears the mixture down under us.
        if (!m_host.OnWrong())
            return;
        AdvanceRecipe();
        return;
    }
    SetSlotState(itemId, IngredientSlot::USED);
    m_host.OnIngredientAccepted(point);
    AdvanceRecipe();
}

void cl_AlchemyRecipe::TellWrongWhile(bool wrong)
{
    // Told once while it lasts; once mended (a step the right way), the next one is a mistake of its own.
    if (!wrong)
    {
        m_wrongState = NO_STATE;
        return;
    }
    if (m_wrongState == m_state)
        return;
    m_wrongState = m_state;
    m_host.OnWrong();
}

void cl_AlchemyRecipe::SetColour(float red, float green, float blue)
{
    m_mixture.SetTargetColour(Ogre::ColourValue(red, green, blue, 1.0f));
}

void cl_AlchemyRecipe::AfterTimer(float red, float green, float blue, float nextTimer)
{
    if (m_stepTimer > 0.0f)
        return;
    SetColour(red, green, blue);
    m_stepTimer = nextTimer;
    ++m_state;
}

float cl_AlchemyRecipe::StirAngleDegrees() const
{
    return Ogre::Radian(m_mixture.GetStirAngle()).valueDegrees();
}

void cl_AlchemyRecipe::AdvanceRecipe()
{
    const bool arrived = !m_lastDropped.empty() && m_lastDropped == m_expected;
    const auto clear = [this]()
    {
        m_lastDropped.clear();
        m_expected.clear();
    };
    const float angle = StirAngleDegrees();
    const float spin = std::fabs(m_mixture.GetSpin());
    switch (m_state)
    {
    case -2:
        if (m_stepTimer > 0.0f)
        {
            const float e = Ease(2.0f * m_stepTimer / 3.0f);
            m_host.SetIntroZoom(1.2f * e + 0.94f * (1.0f - e));
            return;
        }
        m_stepTimer = 1.0f;
        m_state = -1;
        return;
    case -1:
        if (m_stepTimer > 0.0f)
        {
            const float e = Ease(2.0f * m_stepTimer);
            m_host.SetShelfX(e * m_columnHiddenX + (1.0f - e) * m_columnShownX);
            return;
        }
        m_host.SetShelfX(m_columnShownX);
        m_state = 0;
        return;
    case 0:
    case 3:
    case 25:
        if (!arrived)
            return;
        clear();
        m_mixture.SetStirAngle(0.0f);
        ++m_state;
        return;
    case 1:
        if (angle > 120.0f || angle < -120.0f)
        {
            SetColour(0, 1, 0);
            m_state = 2;
        }
        return;
    case 2:
        if (spin < 0.2f)
        {
            m_expected = SCHIMMELSCHLEIM;
            m_host.ShowInstructionStep(2);
            m_state = 3;
        }
        return;
    case 4:
    case 5:
        if (angle > 60.0f)
        {
            m_mixture.SetStirAngle(0.0f);
            if (m_state == 4)
                SetColour(0.25f, 0.2f, 0.15f);
            else
                SetColour(1, 1, 0);
            ++m_state;
        }
        return;
    case 6:
        if (angle > 60.0f)
        {
            SetColour(1, 0.4f, 1);
            m_expected = SCHWEISSAXERLN;
            m_host.ShowInstructionStep(3);
            m_state = 7;
        }
        return;
    case 7:
    case 11:
        if (!arrived)
            return;
        clear();
        m_stepTimer = 5.0f;
        ++m_state;
        return;
    case 8:
        if (m_stepTimer > 0.0f)
            return;
        SetColour(1, 1, 1);
        m_mixture.SetBubbleRate(20);
        m_stepTimer = 5.0f;
        m_state = 9;
        return;
    case 9:
        if (spin >= 1.0f)
        {
            m_mixture.SetBubbleRate(0);
            m_stepTimer = 4.0f;
            m_state = 10;
        }
        else
            TellWrongWhile(m_stepTimer <= 0.0f);
        return;
    case 10:
        if (m_stepTimer > 0.0f)
            return;
        SetColour(0.8f, 0.6f, 0.5f);
        m_host.ShowInstructionStep(4);
        m_expected = GEWEIHPULVER;
        m_state = 11;
        return;
    case 12:
        AfterTimer(0, 0, 1, 4.0f);
        return;
    case 13:
    case 16:
    case 18:
        AfterTimer(0, 1, 0, 1.0f);
        return;
    case 14:
    case 17:
        AfterTimer(1, 0, 0, 1.0f);
        return;
    case 15:
        AfterTimer(0, 0, 1, 1.0f);
        return;
    case 19:
        if (m_stepTimer > 0.0f)
            return;
        SetColour(0, 0, 1);
        m_expected = KNOCHENWUERMER;
        m_stepTimer = 3.0f;
        m_state = 20;
        return;
    case 20:
        if (arrived)
        {
            m_host.ShowInstructionStep(5);
            m_lastDropped.clear();
            m_expected = SPECKMADEN;
            m_state = 21;
        }
        else
            TellWrongWhile(m_stepTimer <= 0.0f);
        return;
    case 21:
        if (!arrived)
            return;
        clear();
        ResetCounts();
        m_state = 22;
        return;
    case 22:
    case 24:
        if (m_clockwise >= (m_state == 22 ? 4 * SECTORS - 2 : 3 * SECTORS - 1))
        {
            if (m_state == 22)
            {
                ResetCounts();
                SetColour(0.8f, 1, 0.8f);
            }
            else
            {
                m_host.ShowInstructionStep(6);
                SetColour(0, 1, 0);
                m_mixture.SetBubbleRate(20);
                m_lastDropped.clear();
                m_expected = PFEFFERMINZE;
            }
            ++m_state;
        }
        else
            TellWrongWhile(m_counterClockwise >= 3);
        return;
    case 23:
        if (m_counterClockwise >= 2 * SECTORS - 1)
        {
            ResetCounts();
            SetColour(0.5f, 1, 0.5f);
            m_mixture.SetBubbleRate(5);
            m_state = 24;
        }
        else
            TellWrongWhile(m_clockwise >= 3);
        return;
    case 26:
        if (std::fabs(angle) > 120.0f)
        {
            m_host.ShowInstructionStep(7);
            SetColour(1, 0.88f, 0);
            m_stepTimer = 6.0f;
            m_state = 27;
        }
        return;
    case 27:
        if (m_stepTimer <= 0.0f)
            m_state = DONE;
        return;
    default:
        return;
    }
}
