/*
 * Turns XML entries into patch switches and applies them to the patches of the loaded scene.
 * AddEntry already looks at the patch, since "max" and frame numbers become seconds by its
 * duration. Activate finds the patch again by name, so no pointer is kept between the two and the
 * scene may change meanwhile.
 */
#include "graphics/scene/cl_PatchStateActivator.h"

#include "common/LogCall.h"
#include "common/XmlNumbers.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"

#include <tinyxml.h>

namespace
{
// The loaded scene's patch of that name; null without one.
cl_Patch* FindPatch(const std::string& name)
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    const cl_Scene* scene = scenes ? scenes->GetLoadedScene() : nullptr;
    return scene ? scene->GetPatch(name) : nullptr;
}

bool IsTrue(const TiXmlElement& element, const char* attribute)
{
    const char* value = element.Attribute(attribute);
    // Just the exact text "true" counts; an absent attribute or another spelling is false.
    return value && std::string(value) == "true";
}

// The time an entry's `time` or `frame` gives on the patch: "max" its duration; 0 for neither.
float TimePosition(const TiXmlElement& entry, const cl_AnimatedPatch& patch)
{
    float number = 0.0f;
    // The time attribute wins: when it is present, frame is not read.
    if (const char* time = entry.Attribute("time"))
    {
        if (std::string(time) == "max")
            return patch.GetDuration();
        ReadNumber(time, number);
        return number;
    }
    if (const char* frame = entry.Attribute("frame"))
    {
        if (std::string(frame) == "max")
            return patch.GetDuration();
        ReadNumber(frame, number);
        // A frame number becomes its share of the duration: frame 5 of a patch with 10 frames
        // lasting 2 s is 5 * 2 / 10 = 1 s.
        return number * patch.GetDuration() / static_cast<float>(patch.GetFrameCount());
    }
    return 0.0f;
}
} // namespace

bool cl_PatchStateActivator::AddEntry(const TiXmlElement& entry)
{
    const char* name = entry.Attribute("name");
    if (!name || !*name)
        return false;
    st_PatchSwitch patchSwitch;
    patchSwitch.name = name;
    patchSwitch.visible = IsTrue(entry, "visible");
    // Without an animated patch of that name at this moment the time position stays -1, by which
    // Activate knows to leave the animation alone.
    if (const auto* patch = dynamic_cast<const cl_AnimatedPatch*>(FindPatch(name)))
    {
        patchSwitch.timePosition = TimePosition(entry, *patch);
        patchSwitch.animated = IsTrue(entry, "animated");
        const std::string mode = TextAttribute(entry, "mode", "");
        // A mode that is none of the three keeps the default of st_PatchSwitch, 1.
        if (mode == "bounce")
            patchSwitch.mode = cl_AnimatedPatch::MODE_BOUNCE;
        else if (mode == "loop")
            patchSwitch.mode = cl_AnimatedPatch::MODE_LOOP;
        else if (mode == "none")
            patchSwitch.mode = cl_AnimatedPatch::MODE_NONE;
        patchSwitch.loopDelay = NumberAttribute(entry, "delay", 0.0f);
    }
    m_entries.push_back(patchSwitch);
    return true;
}

void cl_PatchStateActivator::Activate(cl_VisualStateHolder&)
{
    for (const st_PatchSwitch& entry : m_entries)
    {
        cl_Patch* patch = FindPatch(entry.name);
        if (!patch)
        {
            LOG_ERROR("Patch with the id '%s' could not be found!", entry.name.c_str());
            return;
        }
        if (!entry.visible)
        {
            patch->Hide();
            continue;
        }
        patch->Show();
        auto* animated = dynamic_cast<cl_AnimatedPatch*>(patch);
        // An entry read while the patch was not animated only shows it.
        if (!animated || entry.timePosition < 0.0f)
            continue;
        animated->SetMode(entry.mode);
        animated->SetLoopDelay(entry.loopDelay);
        // A pause left from earlier play is set to 0, so that it does not carry over into the
        // entry's settings.
        animated->SetRemainingPause(0.0f);
        animated->SetPlaying(entry.animated);
        animated->SetTimePosition(entry.timePosition);
    }
}
