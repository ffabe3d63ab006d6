/*
 * Stands in for an animated object without playing anything: it notes each request and holds the
 * initiator to be told when the test ends the animation. Both ways of starting one go through
 * StartAnimation.
 */
#include "support/StandInDancer.h"

#include "assets/ISyncedActionInitiator.h"

#include <algorithm>

StandInDancer::StandInDancer(Ogre::SceneManager& sceneManager)
    : cl_SceneObject(sceneManager, nullptr, "dancer")
{
}

void StandInDancer::PlayAnimation(const std::string& animation, const std::string& /*position*/,
                                  const Ogre::Vector3& /*offset*/, const Ogre::Quaternion& /*rotation*/,
                                  ISyncedActionInitiator* told)
{
    StartAnimation(animation, told);
}

void StandInDancer::StartAnimation(const std::string& animation, ISyncedActionInitiator* told)
{
    played.push_back(animation);
    // This comes before the check for lacking animations, so even a request that fails ends the
    // running one.
    if (replacesRunning && initiator)
        EndWith(ISyncedActionInitiator::RESULT_ABORTED);
    if (std::find(lacking.begin(), lacking.end(), animation) != lacking.end())
    {
        told->OnDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    initiator = told;
}

void StandInDancer::StopAnimation()
{
    if (initiator)
        EndWith(ISyncedActionInitiator::RESULT_ABORTED_BY_ABORT_ALL);
}

void StandInDancer::Finish()
{
    EndWith(ISyncedActionInitiator::RESULT_FINISHED);
}

void StandInDancer::EndWith(int result)
{
    // Cleared before the call, so an animation started from within OnDone is kept. An animation
    // must be running here.
    ISyncedActionInitiator* running = initiator;
    initiator = nullptr;
    running->OnDone(result);
}
