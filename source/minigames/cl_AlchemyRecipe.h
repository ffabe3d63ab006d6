#pragma once

#include <OgreVector.h>

#include <string>
#include <vector>

namespace Ogre
{
class OverlayElement;
}

class cl_Mixture;

// One place on the alchemy shelf.
struct IngredientSlot
{
    enum State
    {
        NORMAL = 0,
        HOVERED = 1,
        HELD = 2, // hangs at the pointer
        USED = 3, // went into the cauldron
    };

    std::string itemId;
    // Relative to the shelf panel; the size at scale 1.
    float centreX = 0.0f;
    float centreY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int state = NORMAL;
    // 1.0 to 1.3, the hover zoom.
    float scale = 1.0f;
    // Owned by the overlay manager; null without overlays.
    Ogre::OverlayElement* panel = nullptr;
};

// The rules of the alchemy minigame: the shelf, the cauldron's geometry, the stirring counts and the
// recipe as a table of states (-2 the intro zoom, -1 the shelf sliding in, 0 to 27 the steps, 28 done).
// The scene, sounds and events are its host's.
class cl_AlchemyRecipe
{
public:
    static constexpr int DONE = 28;

    class Host
    {
    public:
        virtual ~Host() = default;
        // Instruction step 1 to 7 is shown and spoken.
        virtual void ShowInstructionStep(int step) = 0;
        // The player went wrong (wrong ingredient, time out, stirred the wrong way). False when that ended
        // the minigame or started it afresh: the recipe (freed then) touches nothing more.
        virtual bool OnWrong() = 0;
        // The expected ingredient went into the cauldron at point (world).
        virtual void OnIngredientAccepted(const Ogre::Vector3& point) = 0;
        // The intro: the backdrop's zoom, then the shelf's left edge (relative).
        virtual void SetIntroZoom(float zoom) = 0;
        virtual void SetShelfX(float x) = 0;
    };

    // The mixture lives as long as the recipe.
    cl_AlchemyRecipe(Host& host, cl_Mixture& mixture);

    // Lays the shelf column and the cauldron out for a viewport of aspect width / height.
    void Layout(float aspect);
    // Layout, then fills the shelf and starts the intro.
    void Start(float aspect);
    // Step 1 again, without the intro: shelf, colour, counts and held ingredient reset; an intro cut short
    // leaves the shelf in.
    void ResetRecipe();
    // Mixture, step timer, hover zoom, then the recipe's current state.
    void Update(float dt);
    void AdvanceRecipe();

    // The pointer (normalised, 0..1) inside the cauldron circle (round on screen).
    bool IsInCauldron(float x, float y) const;
    // 0 to 7, clockwise on screen from the top, 45 degrees each.
    int GetStirSector(float x, float y) const;
    // The pointer moved into sector: one or two sectors either way count and spin the liquid; a larger
    // jump only moves the previous sector.
    void CountStirStep(int sector);
    // The pointer stirs at (x, y) inside the cauldron: counts the step and sets the stir radius target.
    void Stir(float x, float y);

    // Hover marks: slot index over which the pointer is; -1 for none.
    void Hover(int slot);
    // The slot's ingredient is taken to the pointer; the one held before goes back to the shelf.
    void PickUp(int slot);
    // The held ingredient goes back to the shelf; it is given back (empty when none was held).
    std::string ReleaseHeld();
    // An ingredient into the cauldron at point (world); nothing for an empty id.
    void DropIngredient(const std::string& itemId, const Ogre::Vector3& point);

    int GetState() const { return m_state; }
    float GetStepTimer() const { return m_stepTimer; }
    const std::string& GetHeld() const { return m_held; }
    const std::string& GetExpected() const { return m_expected; }
    std::vector<IngredientSlot>& GetSlots() { return m_slots; }
    const std::vector<IngredientSlot>& GetSlots() const { return m_slots; }
    float GetCentreX() const { return m_centreX; }
    float GetCentreY() const { return m_centreY; }
    float GetColumnHiddenX() const { return m_columnHiddenX; }
    float GetColumnShownX() const { return m_columnShownX; }
    // Relative width of the shelf column.
    float GetColumnWidth() const { return m_columnWidth; }
    int GetClockwiseCount() const { return m_clockwise; }
    int GetCounterClockwiseCount() const { return m_counterClockwise; }

private:
    void SetSlotState(const std::string& itemId, int state);
    // Calls the host's OnWrong when a timed or counted mistake begins, not again while it lasts in the
    // same state. The caller returns right after: the minigame may have ended.
    void TellWrongWhile(bool wrong);
    // Waits for timer <= 0 with a colour change.
    void AfterTimer(float red, float green, float blue, float nextTimer);
    void SetColour(float red, float green, float blue);
    void ResetCounts();
    float StirAngleDegrees() const;

    Host& m_host;
    cl_Mixture& m_mixture;
    int m_state = 0;
    float m_stepTimer = 0.0f;
    std::string m_lastDropped;
    std::string m_expected;
    std::string m_held;
    float m_aspect = 4.0f / 3.0f;
    float m_centreX = 0.5f;
    float m_centreY = 0.5f;
    float m_columnWidth = 0.25f;
    float m_columnHiddenX = 1.0f;
    float m_columnShownX = 0.75f;
    int m_previousSector = 0;
    int m_clockwise = -1;
    int m_counterClockwise = -1;
    // The state whose timed or counted "wrong" was told already; none after a reset.
    int m_wrongState;
    std::vector<IngredientSlot> m_slots;
};
