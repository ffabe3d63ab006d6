#pragma once

#include "common/cl_FloatSourceLink.h"
#include "minigames/cl_AlchemyRecipe.h"
#include "minigames/cl_FullscreenMinigame.h"

#include <memory>
#include <string>

namespace Ogre
{
class Entity;
class Overlay;
class OverlayContainer;
class OverlayElement;
} // namespace Ogre

class cl_Backdrop;
class cl_LightPatch;
class cl_Mixture;

// The potion brewing at the cauldron: a painted cauldron with the liquid (cl_Mixture) in it, a shelf of
// seven ingredients and spoken instructions. Ingredients are dragged from the shelf into the cauldron and
// the liquid is stirred with the pointer; the recipe's rules are cl_AlchemyRecipe's. It fires "wrong" for
// a mistake and "right" for every click once the potion is done; the starting logic stops it.
class cl_MGAlchemy : public cl_FullscreenMinigame, private cl_AlchemyRecipe::Host
{
public:
    cl_MGAlchemy();
    ~cl_MGAlchemy() override;

    void Hide() override;
    void Show() override;
    bool Update(float dt) override;
    void MouseMoved(float x, float y) override;
    void MouseReleased(float x, float y, int button) override;
    void Start(const std::string& name) override;
    void End() override;

    // The recipe while the minigame runs; null otherwise.
    const cl_AlchemyRecipe* GetRecipe() const { return m_recipe.get(); }

private:
    void ShowInstructionStep(int step) override;
    bool OnWrong() override;
    void OnIngredientAccepted(const Ogre::Vector3& point) override;
    void SetIntroZoom(float zoom) override;
    void SetShelfX(float x) override;

    void BuildScene();
    void BuildOverlay(const std::string& name);
    Ogre::OverlayElement* AddPanel(const std::string& name, const std::string& material, float width,
                                   float height, float x, float y);
    void BuildIngredientSlots();
    // The slot under the pointer, -1 for none.
    int HitTestSlots(float x, float y) const;
    // Where the pointer's ray meets the liquid's plane; false when it misses.
    bool RayToLiquid(float x, float y, Ogre::Vector3& point) const;
    void UpdateStirSound();
    void StopStirring();
    void SetNoise(float min, float max, float period);

    float m_flashTimer = 0.0f;
    bool m_stirring = false;
    Ogre::Entity* m_liquid = nullptr;
    std::unique_ptr<cl_Mixture> m_mixture;
    std::unique_ptr<cl_AlchemyRecipe> m_recipe;
    cl_LightPatch* m_potionLight = nullptr;
    std::unique_ptr<cl_Backdrop> m_backdrop;
    // The noises this run registered as "mixture_noise" and "topf_noise"; each empty once another source
    // took its name (the manager deletes the noise then), so that a source of the author's under that name
    // is left alone.
    cl_FloatSourceLink m_mixtureNoise;
    cl_FloatSourceLink m_potNoise;
    Ogre::SceneNode* m_mixtureNode = nullptr;
    Ogre::Overlay* m_overlay = nullptr;
    Ogre::OverlayContainer* m_container = nullptr;
    Ogre::OverlayElement* m_endScreen = nullptr;
    Ogre::OverlayContainer* m_itemContainer = nullptr;
    Ogre::OverlayElement* m_activeStep = nullptr;
    Ogre::OverlayElement* m_inactiveStep = nullptr;
    float m_aspect = 4.0f / 3.0f;
    int m_waterSound = 0;
    int m_stirSound = -1;
};
