/*
 * Builds a finished patch from one XML element: Load picks a kind from the element's name, Create
 * makes the matching patch type, and the helpers then fill it in stage by stage. The kind is
 * passed along because it decides both the defaults and which type the later casts may assume. The
 * texture has to come before the drawing settings, since UpdateMaterial writes only into a
 * material the patch made itself. An unknown name or an unusable size yields null; trouble found
 * after that still leaves a patch. The loader's only state is the backdrop, used for logging,
 * construction and render-queue placement.
 */
#include "graphics/backdrop/cl_PatchLoader.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_LightPatch.h"
#include "graphics/backdrop/cl_MultitextureAnimatedPatch.h"
#include "graphics/backdrop/cl_TexturePane.h"

#include <tinyxml.h>

#include <cstdint>

namespace
{
// Defaults of the kinds as well as values of the words in a `renderqueue` text. No kind defaults
// to the shadow group; it is reached only through its word or a number.
const uint8_t PATCH_BACKGROUND_GROUP = 0;
const uint8_t PATCH_SCENE_GROUP = 70;
const uint8_t PATCH_LIGHT_GROUP = 75;
const uint8_t PATCH_SHADOW_GROUP = 80;
const uint8_t PATCH_FOREGROUND_GROUP = 90;
// Visibility bits of the views that show reflections and refractions.
const uint32_t REFLECTION_BIT = 2;
const uint32_t REFRACTION_BIT = 4;
// More frame textures than any picture needs: a count past it is data gone wrong, not a patch.
const long long MAX_FRAME_TEXTURES = 1024;

// The number after the first occurrence of sign; 0 when none follows it.
int NumberAfter(const std::string& text, size_t sign)
{
    // sign must be a found position: npos + 1 would be 0 and read the whole text. A sign at the
    // very end is fine, as substr then gives an empty string.
    int number = 0;
    ReadInteger(text.substr(sign + 1), number);
    return number;
}
} // namespace

std::unique_ptr<cl_Patch> cl_PatchLoader::Load(const TiXmlElement& element) const
{
    const std::string& name = element.ValueStr();
    Kind kind = Kind::Plain;
    // Animated is chosen only when the `framelayout` child exists. Create, LoadTexture and
    // LoadAnimation rely on this and dereference the child without testing it.
    if (name == "animatedpatch")
        kind = element.FirstChildElement("framelayout") ? Kind::Animated : Kind::Plain;
    else if (name == "foregroundpatch")
        kind = Kind::Foreground;
    else if (name == "scenepatch")
        kind = Kind::Scene;
    else if (name == "lightpatch")
        kind = Kind::Light;
    else if (name != "patch")
    {
        LOG_WARNING("Backdrop '%s': '%s' is no patch element.", m_backdrop.GetName().c_str(), name.c_str());
        return nullptr;
    }

    const std::string* widthText = Text(element, "width");
    const std::string* heightText = Text(element, "height");
    float width = 0.0f;
    float height = 0.0f;
    // The null tests come first so that neither pointer is dereferenced when its attribute is
    // absent. A size of 0 is a number and passes; LoadRectangle guards its divisions against it.
    if (!widthText || !heightText || !ReadNumber(*widthText, width) || !ReadNumber(*heightText, height))
    {
        LOG_WARNING("Backdrop '%s': a %s without a width and a height makes no patch.",
                    m_backdrop.GetName().c_str(), name.c_str());
        return nullptr;
    }

    // From here on kind and the patch's real type agree, which is what makes the static_casts to
    // cl_AnimatedPatch and cl_LightPatch below valid.
    std::unique_ptr<cl_Patch> patch = Create(kind, element, width, height);
    LoadTexture(*patch, element);
    patch->SetPosition(Number(element, "x", 0.0f), Number(element, "y", 0.0f));
    LoadRectangle(*patch, element, width, height);
    LoadDrawing(*patch, kind, element);
    if (kind == Kind::Animated)
        LoadAnimation(static_cast<cl_AnimatedPatch&>(*patch), element);
    // Runs after LoadDrawing, so a light's `alpha` attribute replaces a `manualalpha` read there.
    if (kind == Kind::Light)
        LoadLight(static_cast<cl_LightPatch&>(*patch), element);
    // The child element `alpha` names a value source and is separate from the attribute `alpha`.
    // When the source does not exist, the patch is still returned and keeps the alpha set so far.
    if (const TiXmlElement* alpha = element.FirstChildElement("alpha"))
    {
        const std::string source = TextAttribute(*alpha, "src", "");
        if (!patch->SetAlphaSource(source))
            LOG_WARNING("Backdrop '%s': the alpha source '%s' of a %s does not exist.",
                        m_backdrop.GetName().c_str(), source.c_str(), name.c_str());
    }
    return patch;
}

// Works in two steps, a base group and then an offset: "scene+5" gives 70 + 5 = 75, and "-5" with
// fallback 70 matches no number in range and no word, so it gives 70 - 5 = 65.
uint8_t cl_PatchLoader::ReadRenderQueue(const std::string& text, uint8_t fallback)
{
    int group = fallback;
    int number = 0;
    // A number outside 0 to 255 is not clamped; it falls through to the words and, matching none,
    // leaves the fallback.
    if (ReadInteger(text, number) && number >= 0 && number <= 255)
        group = number;
    else if (StartsWith(text, "foreground"))
        group = PATCH_FOREGROUND_GROUP;
    else if (StartsWith(text, "scene"))
        group = PATCH_SCENE_GROUP;
    else if (StartsWith(text, "light"))
        group = PATCH_LIGHT_GROUP;
    else if (StartsWith(text, "shadow"))
        group = PATCH_SHADOW_GROUP;
    else if (StartsWith(text, "background"))
        group = PATCH_BACKGROUND_GROUP;

    // Unsigned, so that the sum wraps instead of overflowing; so does the negation, which would overflow
    // for the lowest int.
    unsigned offset = 0;
    const size_t plus = text.find('+');
    const size_t minus = text.find('-');
    // A plus wins wherever it stands: in "scene-2+5" the minus is ignored and the result is 75.
    if (plus != std::string::npos)
        offset = static_cast<unsigned>(NumberAfter(text, plus));
    else if (minus != std::string::npos)
        offset = 0u - static_cast<unsigned>(NumberAfter(text, minus));
    // The cast keeps the low eight bits: "background-1" gives 255, and "foreground+200" gives 290
    // - 256 = 34.
    return static_cast<uint8_t>(static_cast<unsigned>(group) + offset);
}

// Treating an empty attribute as absent lets it take the default without a warning in Number,
// Integer and Flag.
const std::string* cl_PatchLoader::Text(const TiXmlElement& element, const char* name)
{
    const std::string* text = FindAttribute(element, name);
    return text && !text->empty() ? text : nullptr;
}

float cl_PatchLoader::Number(const TiXmlElement& element, const char* name, float fallback) const
{
    return Parsed(element, name, fallback, &ReadNumber, "number");
}

int cl_PatchLoader::Integer(const TiXmlElement& element, const char* name, int fallback) const
{
    return Parsed(element, name, fallback, &ReadInteger, "integer");
}

// value starts as fallback and is also what a refused text returns, so read must leave it
// untouched when it fails. The template can stay in this source file because only Number and
// Integer use it.
template <class Value>
Value cl_PatchLoader::Parsed(const TiXmlElement& element, const char* name, Value fallback,
                             bool (*read)(const std::string&, Value&), const char* kind) const
{
    const std::string* text = Text(element, name);
    Value value = fallback;
    if (text && !read(*text, value))
        LOG_WARNING("Backdrop '%s': the %s of a %s is no %s: '%s'.", m_backdrop.GetName().c_str(), name,
                    element.Value(), kind, text->c_str());
    return value;
}

// Any text other than "true" is false, even where fallback is true: depthcheck="1" on a
// `scenepatch` switches the check off, without a warning.
bool cl_PatchLoader::Flag(const TiXmlElement& element, const char* name, bool fallback)
{
    const std::string* text = Text(element, name);
    return text ? *text == "true" : fallback;
}

// Plain, foreground and scene patches share the type cl_Patch; they differ only in the defaults
// LoadDrawing gives them.
std::unique_ptr<cl_Patch> cl_PatchLoader::Create(Kind kind, const TiXmlElement& element, float width,
                                                 float height) const
{
    if (kind == Kind::Light)
        return std::make_unique<cl_LightPatch>(m_backdrop, width, height);
    if (kind != Kind::Animated)
        return std::make_unique<cl_Patch>(m_backdrop, width, height);
    if (Flag(*element.FirstChildElement("framelayout"), "multitexture", false))
        return std::make_unique<cl_MultitextureAnimatedPatch>(m_backdrop, width, height);
    return std::make_unique<cl_AnimatedPatch>(m_backdrop, width, height);
}

void cl_PatchLoader::LoadTexture(cl_Patch& patch, const TiXmlElement& element) const
{
    // Without a source the patch keeps the pane's first, shared material, which UpdateMaterial
    // does not change. A multitexture patch then gets no frame materials either.
    const std::string* source = Text(element, "src");
    if (!source)
    {
        LOG_WARNING("Backdrop '%s': a %s without src shows no texture.", m_backdrop.GetName().c_str(),
                    element.Value());
        return;
    }
    std::string texture = *source;
    // CreateMaterial cuts the last four characters off to name the material, so a name needs its
    // extension: "wall" becomes "wall.dds". A dot anywhere in the name counts as having one.
    if (texture.find('.') == std::string::npos)
        texture += ".dds";

    // Asks the patch itself, as kind does not tell the two animated types apart. One with several
    // textures gets a material per texture instead of a single SetTexture.
    auto* frames = dynamic_cast<cl_MultitextureAnimatedPatch*>(&patch);
    if (!frames)
    {
        patch.SetTexture(texture);
        return;
    }
    const TiXmlElement& layout = *element.FirstChildElement("framelayout");
    int perTexture = Integer(layout, "framesPerTexture", 1);
    if (perTexture < 1)
    {
        LOG_WARNING("Backdrop '%s': %i frames per texture count as 1.", m_backdrop.GetName().c_str(),
                    perTexture);
        perTexture = 1;
    }
    // Wider than int, so that adding perTexture - 1 below cannot overflow for large counts.
    const long long count = Integer(layout, "count", 1);
    // Rounds up, so a partly filled last texture is included: 10 frames at 4 per texture give 13 /
    // 4 = 3 textures. perTexture is at least 1 here; a count of 0 or less gives no textures.
    long long textures = count > 0 ? (count + perTexture - 1) / perTexture : 0;
    if (textures > MAX_FRAME_TEXTURES)
    {
        LOG_WARNING("Backdrop '%s': %lld frame textures are too many; the patch takes the first %lld.",
                    m_backdrop.GetName().c_str(), textures, MAX_FRAME_TEXTURES);
        textures = MAX_FRAME_TEXTURES;
    }
    frames->CreateFrameMaterials(texture, static_cast<int>(textures));
    frames->SetFramesPerTexture(perTexture);
}

void cl_PatchLoader::LoadRectangle(cl_Patch& patch, const TiXmlElement& element, float width,
                                   float height) const
{
    // The region defaults to the patch's own size, one texel per backdrop unit. With `width` 200
    // and `texWidth` 100 the scale becomes 0.5. A zero size takes scale 1 instead of dividing by
    // zero.
    const float textureWidth = Number(element, "texWidth", width);
    const float textureHeight = Number(element, "texHeight", height);
    patch.SetSize(textureWidth, textureHeight);
    patch.SetTexelScale(width != 0.0f ? textureWidth / width : 1.0f,
                        height != 0.0f ? textureHeight / height : 1.0f);
    patch.SetTextureRect(Number(element, "offsetX", 0.0f), Number(element, "offsetY", 0.0f), textureWidth,
                         textureHeight);
}

void cl_PatchLoader::LoadDrawing(cl_Patch& patch, Kind kind, const TiXmlElement& element) const
{
    uint8_t group = PATCH_BACKGROUND_GROUP;
    if (kind == Kind::Scene)
        group = PATCH_SCENE_GROUP;
    else if (kind == Kind::Foreground)
        group = PATCH_FOREGROUND_GROUP;
    else if (kind == Kind::Light)
        group = PATCH_LIGHT_GROUP;
    // The kind's group is the fallback, so a text with only an offset, such as "-5", shifts the
    // patch relative to its kind's default.
    if (const std::string* queue = Text(element, "renderqueue"))
        group = ReadRenderQueue(*queue, group);
    const int priority = Integer(element, "depthBias", kind == Kind::Light || kind == Kind::Animated ? 1 : 0);
    m_backdrop.PlaceInRenderQueue(patch, group, priority);
    patch.SetDepthWrite(Flag(element, "depthwrite", false));
    patch.SetDepthCheck(Flag(element, "depthcheck", kind == Kind::Scene || kind == Kind::Light));
    // The setters only store their values; each UpdateMaterial call here is what brings them into
    // the material.
    patch.UpdateMaterial();

    // On a light `alpha` is a number, read by LoadLight; on the other kinds it is a flag that
    // makes the material blend by alpha.
    if (kind != Kind::Light)
    {
        patch.SetManualAlpha(Flag(element, "alpha", kind == Kind::Foreground || kind == Kind::Scene));
        patch.UpdateMaterial();
    }
    if (Text(element, "manualalpha"))
    {
        patch.SetAlpha(Number(element, "manualalpha", patch.GetAlpha()));
        patch.UpdateMaterial();
    }
    // The mere presence of `camDist` switches to mode 0, where the distance counts from the eye.
    // The node has to be placed again because SetPosition placed it with the old distance and
    // mode.
    if (Text(element, "camDist"))
    {
        patch.SetCameraDistance(Number(element, "camDist", 0.0f));
        patch.SetDistanceMode(0);
        patch.UpdatePosition();
    }
    if (const std::string* visible = Text(element, "visible"))
    {
        if (*visible != "true")
            patch.Hide();
    }
    // Bit 1 is set for every patch, so reflection gives 3, refraction 5 and both 7. The flags are
    // written whole, which also replaces those of a pane that served another patch before.
    uint32_t flags = 1;
    if (Flag(element, "reflection", false))
        flags |= REFLECTION_BIT;
    if (Flag(element, "refraction", false))
        flags |= REFRACTION_BIT;
    patch.GetPane().setVisibilityFlags(flags);
}

void cl_PatchLoader::LoadAnimation(cl_AnimatedPatch& patch, const TiXmlElement& element) const
{
    const float duration = Number(element, "duration", 1.0f);
    // Written as a test for a positive value, so that zero, negative values and NaN all end in the
    // 1 second branch.
    if (duration > 0.0f)
        patch.SetDuration(duration);
    else
    {
        LOG_WARNING("Backdrop '%s': an animation of %f seconds plays in 1 second.",
                    m_backdrop.GetName().c_str(), static_cast<double>(duration));
        patch.SetDuration(1.0f);
    }
    const TiXmlElement& layout = *element.FirstChildElement("framelayout");
    patch.SetFrameLayout(Integer(layout, "count", 1), Integer(layout, "framesPerLine", 1));
    if (const std::string* enabled = Text(element, "enabled"))
        patch.SetPlaying(*enabled == "true");
    // Other words leave the mode the patch was constructed with, without a warning.
    if (const std::string* loop = Text(element, "loop"))
    {
        if (*loop == "bounce")
            patch.SetMode(cl_AnimatedPatch::MODE_BOUNCE);
        else if (*loop == "none")
            patch.SetMode(cl_AnimatedPatch::MODE_NONE);
    }
    // Applied last, once duration, frame layout and mode are set.
    if (Text(element, "timePosition"))
        patch.SetTimePosition(Number(element, "timePosition", 0.0f));
}

void cl_PatchLoader::LoadLight(cl_LightPatch& patch, const TiXmlElement& element) const
{
    if (Text(element, "alpha"))
        patch.SetAlpha(Number(element, "alpha", 1.0f));
    if (const std::string* mode = Text(element, "mode"))
    {
        if (*mode == "darken")
            patch.SetLightMode(cl_LightPatch::LIGHT_DARKEN);
    }
    if (const TiXmlElement* colour = element.FirstChildElement("color"))
    {
        // A part that is missing keeps its 1; one that is there but no number is 0.
        Ogre::ColourValue value = Ogre::ColourValue::White;
        // names and parts belong together by index. With r="0.5", g="x" and no b, the loop gives
        // 0.5, 0 and 1.
        float* parts[] = {&value.r, &value.g, &value.b};
        const char* names[] = {"r", "g", "b"};
        for (int part = 0; part < 3; ++part)
        {
            // Uses FindAttribute instead of Text, so an empty part counts as present and goes to
            // ReadNumber.
            if (const std::string* text = FindAttribute(*colour, names[part]))
            {
                if (!ReadNumber(*text, *parts[part]))
                    *parts[part] = 0.0f;
            }
        }
        value.a = NumberAttribute(*colour, "a", 1.0f);
        patch.SetColor(value);
    }
    // The mode and the alpha take effect also without a colour.
    patch.UpdateMaterial();
}
