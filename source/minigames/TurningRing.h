#pragma once

#include <OgreQuaternion.h>

namespace Ogre
{
class SceneNode;
} // namespace Ogre

// A ring of symbols on a scene node that turns one symbol step at a time about the node's own Y axis.
// Its positions are counted in steps from a rest orientation; the animation and the final snap both work
// in the node's own space, so a ring mounted tilted stops where it turned to.
class TurningRing
{
public:
    // The angle of one step for a ring of count symbols (none: no step).
    void SetSymbolCount(size_t count);
    // Takes the node (may be null: nothing moves) and its orientation now as showing steps from the rest
    // orientation.
    void Attach(Ogre::SceneNode* node, float steps);
    // A turn of one step begins: yawSign +1 turns positive, -1 negative.
    void StartTurn(int yawSign);
    // Turns by stepsPerSecond * dt steps; the last piece is clipped so the step ends exactly. True when
    // the turn ended in this call.
    bool Advance(float stepsPerSecond, float dt);
    // The node is set to the orientation at steps from rest, so rounding cannot pile up.
    void Snap(float steps) const;
    // The orientation steps from rest, in the node's own space.
    Ogre::Quaternion OrientationAt(float steps) const;
    // Ends a turn in progress where it stands.
    void Stop();
    // Turns the node (may be null: nothing moves) in place of the one it had, from the same rest
    // orientation: for a node made anew. A turn in progress ends; Snap sets the new node.
    void SetNode(Ogre::SceneNode* node);

    bool IsTurning() const { return m_turning; }
    float GetStepAngle() const { return m_stepAngle; }
    Ogre::SceneNode* GetNode() const { return m_node; }
    const Ogre::Quaternion& GetRestOrientation() const { return m_rest; }
    // The yaw of the orientation in whole degrees, truncated toward zero.
    static int YawDegrees(const Ogre::Quaternion& orientation);

private:
    Ogre::SceneNode* m_node = nullptr;
    Ogre::Quaternion m_rest = Ogre::Quaternion::IDENTITY;
    float m_stepAngle = 0.0f;
    float m_turnedAngle = 0.0f;
    int m_yawSign = 1;
    bool m_turning = false;
};
