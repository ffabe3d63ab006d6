#pragma once

#include "graphics/scene/cl_SceneObject.h"

#include <string>
#include <vector>

// A scene object that notes the animations it is asked to play and whose running animation the test ends.
// An animation it lacks fails at once, as a character's does.
class StandInDancer : public cl_SceneObject
{
public:
    explicit StandInDancer(Ogre::SceneManager& sceneManager);

    void PlayAnimation(const std::string& animation, const std::string& position, const Ogre::Vector3& offset,
                       const Ogre::Quaternion& rotation, ISyncedActionInitiator* initiator) override;
    void StartAnimation(const std::string& animation, ISyncedActionInitiator* initiator) override;
    // As a character's: the running animation, if any, ends with result 3.
    void StopAnimation() override;
    void AbortAll() override {}
    // The running animation ends normally.
    void Finish();
    // The running animation ends with that result: an abort comes from a new action, a deactivation, the
    // dancer's deletion or its abort operations.
    void EndWith(int result);

    std::vector<std::string> played;
    std::vector<std::string> lacking;
    // Whether a new animation aborts the running one, as a character's does; its initiator must still live.
    bool replacesRunning = false;
    ISyncedActionInitiator* initiator = nullptr;
};
