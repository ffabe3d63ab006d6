/*
 * Switches the visual states of the torch and the door in a running hall and checks that patches,
 * effects and a trigger follow. The action comes from XML through an ActionProbe, while the game
 * supplies the frames and the scene that is looked at.
 */
#include "assets/sequences/cl_VisualStateSeqAction.h"

#include "graphics/backdrop/cl_Patch.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/effects/cl_BaseEffect.h"
#include "graphics/effects/cl_EffectManager.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/triggers/cl_Trigger.h"
#include "graphics/triggers/cl_TriggerManager.h"
#include "support/ActionProbe.h"
#include "support/HallGame.h"

#include <gtest/gtest.h>

#include <string>

TEST(VisualStatesOfTheHall, TheTorchGoesOutAndComesBackAndTheOpenDoorRaisesItsDust)
{
    HallGame game;
    game.Frames(2);
    const cl_Scene& hall = *cl_Camera::CurrentScene();
    const cl_EffectManager& effects = *cl_EffectManager::GetInstance();
    const cl_TriggerManager& triggers = *cl_TriggerManager::GetInstance();
    // The rows build on each other in one game: the door rows expect the fire because the second
    // row has lit the torch again, and the last expects the dust of the third to be gone.
    const struct
    {
        const char* item;
        const char* state;
        bool fire; // the torch's flame, its glow, its fire effect and its trigger
        bool dust; // the door's
    } cases[] = {
        {"items_torch", "out", false, false},
        {"items_torch", "default", true, false},
        {"items_door", "open", true, true},
        {"items_door", "closed", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.item) + " " + c.state);
        ActionProbe action(std::string("<action type='VisualStateAction' assetid='") + c.item +
                           "' visualstate='" + c.state + "'/>");
        action.Start();
        // Only the game is advanced here; the probe gets no frames of its own and must still have
        // finished.
        game.Frames(1);
        EXPECT_EQ(action.trace, "SD");
        EXPECT_EQ(hall.GetPatch("torch")->IsVisible(), c.fire);
        // The burnt-out torch is a patch of its own, shown exactly when the burning one is hidden.
        EXPECT_EQ(hall.GetPatch("torch_out")->IsVisible(), !c.fire);
        EXPECT_EQ(hall.GetPatch("torch_glow")->IsVisible(), c.fire);
        EXPECT_EQ(effects.FindEffect("hall_torch_fire")->IsActive(), c.fire);
        EXPECT_EQ(triggers.GetTrigger("torch_near")->IsEnabled(), c.fire);
        EXPECT_EQ(effects.FindEffect("hall_door_dust")->IsActive(), c.dust);
    }
}
