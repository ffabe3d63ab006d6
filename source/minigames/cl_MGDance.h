#pragma once

#include "assets/ISyncedActionInitiator.h"
#include "minigames/cl_Minigame.h"

#include <OgreMaterial.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ogre
{
class Overlay;
class OverlayContainer;
class OverlayElement;
} // namespace Ogre

class cl_SceneObject;

// One arrow the data defines: its key and its picture (a rectangle of the image material's texture).
struct DanceArrowDef
{
    std::string ID;
    int key = 0; // OIS key code
    float U0 = 0.0f, V0 = 0.0f, U1 = 0.0f, V1 = 0.0f;
    float Width = 0.0f, Height = 0.0f; // fractions of the strip's width and height
    std::string image;                 // material name
};

// One step of the dance: a pair of arrows, the Lua run on its hit and the events of its outcome.
struct DanceStep
{
    std::string script;
    std::vector<std::string> arrwos; // arrow ids, the data's own spelling; the first two count
    std::string right_event;
    std::string wrong_event;
    float timeToWait = 0.0f; // after the previous step's pair
};

// A spawned pair scrolling down the strip, then retiring (shrinking and fading) for a second.
struct DancePart
{
    const DanceArrowDef* first = nullptr;
    const DanceArrowDef* second = nullptr;
    float x = 0.0f, y = 0.0f; // of the first picture, in strip coordinates
    Ogre::OverlayElement* elements[2] = {nullptr, nullptr};
    Ogre::MaterialPtr material; // a clone of the first arrow's image
    float fade = 1.0f;
    size_t step = 0;
    float retired = 0.0f; // seconds since it retired
};

// A rhythm game over the running scene: pairs of arrows scroll down a strip while a dancer plays its
// animations; the player presses a pair's two arrow keys together while it is in the hit zone. Misses are
// marked; too many make the dance fail. Each step's outcome and the end ("win" or "wrong", when the
// dancer's last animation ended) go to the starting chart; _globals.mg_dance_fail_count makes the next
// attempt easier. The overlay "Minigame/Tanzen" and its children come from the data.
class cl_MGDance : public cl_Minigame, public ISyncedActionInitiator
{
public:
    enum class Verdict
    {
        Hit,
        Miss
    };

    cl_MGDance();
    ~cl_MGDance() override;
    cl_MGDance(const cl_MGDance&) = delete;
    cl_MGDance& operator=(const cl_MGDance&) = delete;

    // A missing picture, or a speed that is no number above 0, is logged (a speed that is no number keeps the
    // earlier one); so are a U or V of 0 and an arrow that would show nothing or one line of its picture.
    void LoadFromXml(const TiXmlElement* element) override;
    // Forgets the arrows and steps and destroys the pairs.
    void Reset() override;
    void Start(const std::string& name) override;
    bool Update(float dt) override;
    void KeyPressed(int key) override;
    void KeyReleased(int key) override;
    // Stops the dancer's move that still plays for the run, unheard.
    void End() override;

    // The dancer's animation ended (0: normally). One it could not play or stopped before its end (aborted)
    // is logged and judges the dance wrong at the next update.
    void OnDone(int result) override;
    void OnStarted() override {}
    void TimeOut(float /*seconds*/) override {}
    std::string GetName() const override { return "dance minigame"; }

    // Misses a dance may have after that many failed attempts.
    static int AllowedMisses(int failCount);
    // A chord of the held keys on a pair at y, whose keys are first and second: too early (y at the hit
    // zone's top or above) or a key of neither arrow is a miss.
    static Verdict Judge(const std::vector<int>& held, int firstKey, int secondKey, float y, float zoneTop);
    // An element's left and width, as the data gives them for 4:3, fitted to the window's aspect (width /
    // height): the strip keeps its right margin, the bars inside it scale with it.
    struct Span
    {
        float left;
        float width;
    };
    static Span FitToAspect(const Span& original, bool isStrip, float aspect);
    // The key code of "left", "right", "up", "down"; 0 for another word.
    static int KeyOfWord(const std::string& word);

    const std::vector<DanceArrowDef>& GetArrows() const { return m_arrows; }
    const std::vector<DanceStep>& GetSteps() const { return m_steps; }
    int GetHits() const { return m_hits; }
    int GetMisses() const { return m_misses; }
    int GetAllowedMisses() const { return m_allowedMisses; }
    int GetFailCount() const { return m_failCount; }
    bool HasFailed() const { return m_ended; }
    // The pairs on the strip still to be judged, oldest first.
    const std::deque<std::unique_ptr<DancePart>>& GetActivePairs() const { return m_active; }
    size_t GetRetiringPairs() const { return m_retiring.size(); }
    const std::vector<std::string>& GetAnimationQueue() const { return m_queue; }

protected:
    // The scene object named as the dancer, loaded as an item when needed; null when there is none.
    virtual cl_SceneObject* FindDancer(const std::string& name) const;

private:
    // An arrow's image read without a size above 0 (its pairs show nothing) or without a stretch of its
    // texture (one line of it fills the arrow) is logged.
    static void LogInvisibleArrow(const std::string& name, const DanceArrowDef& arrow);
    bool SetUpOverlay();
    void CreateBackgroundMaterial();
    // The strip's and its bars' widths and lefts for the window's aspect, from the data's own values.
    void FitOverlayToWindow();
    // Gives the shared elements their data's lefts and widths back, so that no run (of this dance or
    // another on the same overlay) fits them twice.
    void RestoreOverlay();
    // Spawns the pair of the step (nothing when its arrows are not both defined).
    void Spawn(size_t step);
    void PlacePair(DancePart& pair) const;
    // A judged pair shows its verdict's colour; one the failed dance retires unjudged keeps its own.
    static void Tint(const DancePart& pair, const Ogre::ColourValue& colour);
    void Retire(std::unique_ptr<DancePart> pair);
    // Hit and Miss fire events: false when that ended the minigame.
    bool Hit(std::unique_ptr<DancePart> pair);
    bool Miss(std::unique_ptr<DancePart> pair);
    void FailOut();
    void ShowMark(int number, bool shown) const;
    bool EvaluateChord();
    void UpdateRetiring(float dt);
    void DestroyPairs();
    void DestroyPair(DancePart& pair) const;
    // Fires a step's word, when it names one; whether this run goes on (not when the chart ended the dance
    // on it or started it afresh).
    bool FireIfAny(const std::string& word);
    void StartAnimation(const std::string& animation);

    // Configuration.
    std::string m_picture;
    float m_U = 1.0f, m_V = 1.0f;
    float m_speed = 0.0f;
    float m_fadeIn = 0.0f, m_fadeOut = 0.0f;
    std::string m_sceneObject;
    float m_zoneTop = 0.0f, m_zoneHeight = 0.0f;
    float m_sequenceInterval = 0.0f;
    std::vector<DanceArrowDef> m_arrows;
    std::vector<DanceStep> m_steps;
    std::string m_startAnimation, m_failAnimation;
    std::vector<std::string> m_animations;

    // Run state.
    std::string m_name; // the one it was started under, for the log
    int m_hits = 0, m_misses = 0;
    int m_allowedMisses = 3;
    int m_failCount = 0;
    size_t m_stepIndex = 0;
    float m_spawnTime = 0.0f, m_spawnInterval = 0.0f;
    int m_elementCounter = 0;
    bool m_ended = false, m_armed = false;
    std::vector<int> m_held;
    std::vector<std::string> m_queue;
    cl_SceneObject* m_dancer = nullptr; // not owned
    std::string m_animation;            // the one the dancer was asked for last
    bool m_dancerMissing = false;       // "wrong" is due at the next update
    bool m_replacing = false;           // the dancer is being asked for an animation
    float m_musicTimer = -1.0f;         // negative: the music was asked for
    std::deque<std::unique_ptr<DancePart>> m_active;
    std::vector<std::unique_ptr<DancePart>> m_retiring;

    Ogre::Overlay* m_overlay = nullptr;        // null while the dance does not run (or lacks its overlay)
    Ogre::OverlayContainer* m_strip = nullptr; // "Minigame/Tanzen/BG"
    float m_stripWidth = 0.0f, m_stripHeight = 0.0f;
    std::map<std::string, Span> m_originals; // the data's lefts and widths while a run has fitted them
};
