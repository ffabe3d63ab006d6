#include "support/StandInDancer.h"

#include "assets/ISyncedActionInitiator.h"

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
    initiator = told;
}

void StandInDancer::Finish()
{
    initiator->OnDone(ISyncedActionInitiator::RESULT_FINISHED);
}
