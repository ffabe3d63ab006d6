#pragma once

#include "minigames/cl_SceneMinigame.h"

#include <OgreVector.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Ogre
{
class Entity;
class SceneNode;
class TextureUnitState;
} // namespace Ogre

class cl_AnimatedPatch;

// A disc turning by one step of 40 degrees. Each update turns the disc entity the scene has now (none: the
// turn is still counted, so that its end comes); a load of the scene under the run makes it anew.
struct TableDiscAnimation
{
    int disc;
    bool positive;
    float turned;
    float rate;
};

// A button's frames running towards the target frame, on the patch the scene has now (none, or one made anew
// that does not play: the animation ends at the next update on the target frame).
struct TableButtonAnimation
{
    int button;
    bool forward;
    int target;
};

// The cylinder rising along its node's local axis, the node of the cylinder the scene has now (none: the
// move is still counted).
struct TableCylinderMove
{
    Ogre::Vector3 direction;
    float speed;
    float distance;
    float moved;
};

// The cylinder's texture scrolling; unit null when the cylinder has no texture to scroll.
struct TableCylinderScroll
{
    Ogre::TextureUnitState* unit;
    Ogre::Vector2 direction;
    float speed;
    float amount;
    float scrolled;
};

// The altar table (type word "table"), played in a scene of its own: three discs turning in steps of 40
// degrees, ten buttons (frame-animated patches) and a mirror cylinder. Stage 0 wants the first set of
// buttons pressed and every disc at home; then the transition (stage 1) switches the buttons to their second
// look and raises the cylinder by itself; in stage 2 the discs turn together, the cylinder can be taken or
// used as the candle holder allows, and the second set of buttons fires "win". All progress lives in Lua as
// `_globals.mg_table_<key>`, so a new start restores the table.
class cl_MGTable : public cl_SceneMinigame
{
public:
    static constexpr int BUTTON_COUNT = 10;
    static constexpr int DISC_COUNT = 3;

    cl_MGTable() = default;
    ~cl_MGTable() override;

    // Advances disc, button and cylinder animations; each end evaluates the table. A load of the scene under
    // the run shows the table as it stands first. Always true.
    bool Update(float dt) override;
    // The pointer shows leave in the border, take/use over the cylinder, use over what a press would act on.
    void MouseMoved(float x, float y) override;
    // Skips a foreground sequence; else acts on the object under the point (ClickObject), or fires "lose"
    // when nothing is hit in the border.
    void MousePressed(float x, float y, int button) override;
    // Debug builds only: keys 1, 2, 3 put the table into stage 0, the transition, stage 2 (not into Lua).
    void KeyPressed(int key) override;
    // The attribute `scene` and the eight sound ids of the `sounds` element (none without it).
    void LoadFromXml(const TiXmlElement* element) override;
    // Goes to the table's scene; when it is current already, sets the table up at once. A transition left
    // half way starts again from its first step.
    void Start(const std::string& name) override;
    // Drops every running animation (their objects go with the scene), restores the inventory row, the party
    // view and the pointer, and goes back to the scene it came from.
    void End() override;
    // Fires "start" and sets buttons, discs and cylinder up from Lua, then evaluates.
    void OnSceneReady(const std::string& name) override;

    // What a press on the named object does (a hit of the ray query); unknown names do nothing.
    void ClickObject(const std::string& object);
    // Turns disc 1..3 (stage 0) or all discs (stage 2) by one step, counting in Lua.
    void RotateDisc(int disc);
    // Toggles button 1..10 in Lua and animates its patch.
    void PressButton(int button);
    // Waits for every disc and button animation, then acts on the stage (events, transition step).
    void Evaluate(bool first);

    bool CanTurnDisc(int disc) const;
    bool CanPressButton(int button) const;
    // False once it was taken in this visit: hidden, it still lies under the pointer.
    bool CanTakeCylinder() const;
    bool CanUseCylinder() const;
    bool IsFirstCombination() const;
    bool IsSecondCombination() const;
    // Whether every disc is at home; on the easy difficulty the discs light up as they get home and the
    // events "wheel1"/"wheel2" tell the progress.
    bool CheckDiscs();

    int GetGameState() const { return m_gameState; }
    int GetTransitionStep() const { return m_transitionStep; }
    bool IsAnimating() const;

private:
    // The frame button 1..10 shows, pressed or not, in a stage.
    static int ButtonFrame(int button, bool pressed, int gameState);
    // Hangs up the buttons' click objects and shows buttons, discs and cylinder as Lua has them.
    void ShowTable();
    // After a load of the scene under the run: the table shown again, the animations under way going on
    // from where they stood on the objects made anew.
    void ShowSceneBuiltAnew();
    void SetupButtons();
    void SetupDiscs();
    void SetupCylinder();
    void RunTransitionStep();
    void SwitchButtonPair(int first, int from, int to, bool glow);
    void ClickCylinder();
    // The stage Lua holds; one outside 0..2 (an author's script, a save) is logged and set back to 0.
    void ReadGameState();
    void SetGameState(int state);
    void AddDiscAnimation(int disc, bool positive, float duration);
    // A patch that cannot play to the frame is logged once each time the table is shown.
    void StartButtonAnimation(int button, int from, int to);
    void SetButtonGlow(int button, bool on) const;
    void StartCylinderMove(float duration, const Ogre::Vector3& direction, float distance);
    void StartCylinderScroll(float duration, float amount, const Ogre::Vector2& direction);
    void SetDiscMaterials(const char* outer, const char* middle, const char* inner);
    void PlaySound(const std::string& id) const;
    // Each finished animation is dropped and evaluates the table; they stop when that ended the minigame.
    void AdvanceButtons();
    void AdvanceDiscs(float dt);
    void AdvanceCylinder(float dt);
    void ClearAnimations();

    Ogre::Entity* GetDiscObject(int disc) const;
    Ogre::Entity* FindObject(const std::string& name) const;
    // The button's patch in the loaded scene; a missing one is logged once each time the table is shown.
    cl_AnimatedPatch* FindButtonPatch(int button);
    // The same, unlogged.
    cl_AnimatedPatch* ButtonPatch(int button) const;
    // The node of the cylinder entity; null for none.
    Ogre::SceneNode* CylinderNode() const;
    Ogre::TextureUnitState* CylinderTextureUnit() const;
    // Turns the disc by that many steps from where the scene placed it.
    void RotateDiscNode(const std::string& object, int steps) const;
    // Shows the material and keeps it for a new build of the scene.
    void SetSubEntityMaterial(const std::string& object, const std::string& material, unsigned index);
    // Whether the sub-entity shows the material now.
    bool ShowMaterial(const std::string& object, const std::string& material, unsigned index) const;
    static bool AssetInState(const std::string& state, const std::string& asset);

    static int GetTableInt(const std::string& key);
    // A disc count in Lua as the step 0..8 the disc shows; a count outside (an author's script) is logged.
    int GetDiscPosition(const std::string& key) const;
    static void SetTableInt(const std::string& key, int value);
    static bool GetTableBool(const std::string& key);
    static void SetTableBool(const std::string& key, bool value);
    static std::string ButtonKey(int button);
    // Whether each button is pressed (1) or released (0) as wanted; -1 takes either.
    static bool ButtonsMatch(const int (&wanted)[BUTTON_COUNT]);

    std::string m_wheelSounds[DISC_COUNT];
    std::string m_wheelsSound;
    std::string m_buttonOnSound;
    std::string m_buttonOffSound;
    std::string m_buttonSwitchSound;
    std::string m_cylinderSound;

    int m_gameState = 0;
    int m_transitionStep = 0;
    bool m_firstCombinationSeen = false;
    bool m_cylinderTaken = false;
    std::vector<TableDiscAnimation> m_discAnimations;
    std::vector<TableButtonAnimation> m_buttonAnimations;
    std::unique_ptr<TableCylinderMove> m_cylinderMove;
    std::unique_ptr<TableCylinderScroll> m_cylinderScroll;
    // Whether the run showed the table, and on which build of the scene.
    bool m_shown = false;
    std::uint64_t m_sceneSerial = 0;
    // The material the table gave each object's sub-entity (object, index), for the objects a new build makes
    // as the files have them: the looks of an evaluation cannot come from evaluating again, which would fire
    // its events again.
    std::map<std::pair<std::string, unsigned>, std::string> m_shownMaterials;
    // The buttons whose patch was logged as missing or too short since the table was last shown, not to log
    // it at every press.
    std::set<int> m_buttonPatchesLogged;
    // How far the cylinder rises, in its node's units.
    const float m_cylinderLift = 24.934f;
};
