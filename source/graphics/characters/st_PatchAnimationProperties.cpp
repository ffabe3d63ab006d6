/*
 * Turns an `animation` element into the frames, speed and duration with which an animated patch
 * plays. LoadFromXml finds the patch first, since its frame count and duration give the time of
 * one frame. The frames then come either from a list read by ParseFrameSequence or from a start
 * and an end, and the speed follows from the natural duration and the wanted one.
 */
#include "graphics/characters/st_PatchAnimationProperties.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/characters/cl_PatchItem.h"

#include <tinyxml.h>

#include <cstdlib>
#include <sstream>

namespace
{
// The longest range a frame sequence expands; data asking for more is cut there.
const long MAX_SEQUENCE_LENGTH = 100000;

int ReadFrame(const std::string& text)
{
    // The frame stays 0 if ReadInteger stores nothing.
    int frame = 0;
    ReadInteger(text, frame);
    return frame;
}
} // namespace

std::vector<int> st_PatchAnimationProperties::ParseFrameSequence(const std::string& text)
{
    std::vector<int> frames;
    std::istringstream tokens(text);
    std::string token;
    while (std::getline(tokens, token, ','))
    {
        // The first dash makes a token a range, so "4-6,2" gives 4, 5, 6, 2.
        const size_t dash = token.find('-');
        if (dash == std::string::npos)
        {
            frames.push_back(ReadFrame(token));
            continue;
        }
        const int first = ReadFrame(token.substr(0, dash));
        const int last = ReadFrame(token.substr(dash + 1));
        // The limit counts the whole list, not this range: with 99998 frames collected, "1-5" adds
        // only 1 and 2.
        for (long frame = first; frame <= last && static_cast<long>(frames.size()) < MAX_SEQUENCE_LENGTH;
             ++frame)
            frames.push_back(static_cast<int>(frame));
    }
    return frames;
}

void st_PatchAnimationProperties::LoadFromXml(const TiXmlElement& element,
                                              st_PatchAnimationProperties& properties)
{
    const char* patchName = element.Attribute("patch");
    if (!patchName)
        return;
    properties.patch = patchName;
    const cl_AnimatedPatch* patch = cl_PatchItem::FindAnimatedPatch(properties.patch);
    if (!patch)
        return;
    if (element.Attribute("mode"))
        LOG_WARNING("Looped Animations aren't supported anymore! Use VisualStates...");

    const int frameCount = patch->GetFrameCount();
    float direction = 1.0f;
    size_t count = 0;
    const std::string sequence = AttributeOrEmpty(element, "framesequence");
    if (!sequence.empty())
    {
        // Set by the attribute's text, not by its result: "5-2" leaves an empty list, a count of 0
        // and the former start and end.
        properties.hasSequence = true;
        properties.frameSequence = ParseFrameSequence(sequence);
        if (!properties.frameSequence.empty())
        {
            properties.startFrame = properties.frameSequence.front();
            properties.endFrame = properties.frameSequence.back();
        }
        count = properties.frameSequence.size();
    }
    else
    {
        properties.hasSequence = false;
        // With start "max" and end 0 the whole patch plays backward.
        properties.startFrame = AttributeOrEmpty(element, "start") == "max"
                                    ? frameCount - 1
                                    : IntegerAttribute(element, "start", 0);
        properties.endFrame = IntegerAttribute(element, "end", frameCount - 1);
        direction = properties.startFrame <= properties.endFrame ? 1.0f : -1.0f;
        // Both ends count: from 10 to 4 are 7 frames.
        count =
            static_cast<size_t>(std::labs(static_cast<long>(properties.endFrame) - properties.startFrame)) +
            1;
    }
    const float frameTime = patch->GetDuration() / static_cast<float>(frameCount);
    const float natural = frameTime * static_cast<float>(count);
    properties.duration = natural;
    float duration = 0.0f;
    // A duration of 0 or less would make the speed infinite: the natural one stays.
    if (ReadNumber(AttributeOrEmpty(element, "duration"), duration) && duration > 0.0f)
        properties.duration = duration;
    // A patch of 20 frames in 2 seconds has 0.1 seconds a frame, so frames 10 to 4 naturally take
    // 0.7 seconds; with a `duration` of 1.4 the speed is -0.5.
    properties.speed = properties.duration > 0.0f ? natural / properties.duration * direction : direction;
    properties.followup = AttributeOrEmpty(element, "followup");
}
