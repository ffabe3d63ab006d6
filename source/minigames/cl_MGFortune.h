#pragma once

#include "minigames/cl_Minigame.h"

#include <OgreQuaternion.h>

#include <string>

namespace Ogre
{
class SceneNode;
}

// A wheel of fortune in the running scene: a scene node rolled around its local z axis until it stands on
// a field of the colour the game's scripts chose before (_globals.gluecksrad). It turns some full rounds,
// slows down with the fields still to go, ticks at each field it passes and fires "gameDone" when it
// stands. Keys 1 to 4 spin again to colour 0 to 3; Escape stops the minigame. The node is looked up by name
// at each turn, so a load of the scene under the run (the quality changed) goes on with the node made anew.
class cl_MGFortune : public cl_Minigame
{
public:
    // What one update did to the wheel.
    struct Step
    {
        float delta = 0.0f;  // radians turned
        bool ticked = false; // a field was counted
        bool done = false;   // the spin ended
    };

    // <wheelnode nodename= rounds= speed= startfield= maxfieldspeed=><colors/><repeatcolors/></wheelnode>;
    // a wheel without colours or repeats, without speeds above 0, with rounds below 0 or without a node name
    // is refused with an error line. A startfield off the wheel is taken around it, with a warning.
    void LoadFromXml(const TiXmlElement* element) override;
    void Reset() override { m_captureOrientation = true; }
    // Finds the node (an unknown one is logged and the minigame ends at its first update; one that goes with
    // its scene later is logged and the spin counts on without it to its gameDone), reads the
    // answer from Lua and spins to it; an answer off the colours 1 to colors is taken around them, with a
    // warning.
    void Start(const std::string& name) override;
    bool Update(float dt) override;
    void KeyPressed(int key) override;

    // Sets the wheel back to its start field and spins it from there to a field of colour (0-based), also
    // while it turns.
    void Spin(int colour);
    // Turns the wheel's count for dt seconds; the node is not touched.
    Step Advance(float dt);

    bool IsConfigured() const { return m_fieldAngle > 0.0f; }
    bool IsSpinning() const { return m_spinning; }
    int GetFieldsToGo() const { return m_fieldsToGo; }
    int GetFieldCount() const { return m_colours * m_repeats; }
    float GetFieldAngle() const { return m_fieldAngle; }
    // The angle of the pointer on the wheel, 0 up to two pi.
    float GetWheelAngle() const { return m_wheelAngle; }
    // The pointer's angle at the middle of the start field.
    float StartAngle() const;

private:
    void ReadWheel(const TiXmlElement& wheel);
    // The node of that name as the scene stands now; null for none.
    Ogre::SceneNode* CurrentWheel() const;
    // Shows m_rolled on the current node.
    void ShowRoll();

    std::string m_name; // the minigame's, for the log
    std::string m_nodeName;
    int m_rounds = 0;
    float m_speed = 0.0f;
    int m_startField = 0;
    float m_maxFieldSpeed = 0.0f;
    int m_colours = 0;
    int m_repeats = 0;
    float m_fieldAngle = 0.0f; // 0: no usable configuration

    bool m_wheelFound = false; // at the start; false: the run cannot go on
    bool m_wheelGone = false;  // the node went with its scene in this run (logged)
    // How far the node stands rolled from its start orientation, 0 up to two pi: set on the node as a whole,
    // a node made anew at its start orientation shows the same.
    float m_rolled = 0.0f;
    Ogre::Quaternion m_initialOrientation = Ogre::Quaternion::IDENTITY;
    bool m_captureOrientation = true;

    float m_wheelAngle = 0.0f;
    int m_fieldsToGo = 0;
    float m_partialAngle = 0.0f;
    bool m_spinning = false;
};
