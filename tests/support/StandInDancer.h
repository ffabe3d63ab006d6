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
    void StopAnimation() override {}
    void AbortAll() override {}
    // The running animation ends normally.
    void Finish();

    std::vector<std::string> played;
    std::vector<std::string> lacking;
    ISyncedActionInitiator* initiator = nullptr;
};
