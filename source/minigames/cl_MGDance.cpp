/*
 * Runs a dance in which arrow pairs slide down an overlay strip and the player presses a pair's
 * two keys while it is inside the hit zone. LoadFromXml supplies the arrows, steps and animations;
 * Start binds the overlay and spawns the first pair. Update moves the pairs, turns late ones into
 * misses and spawns the rest, while key presses judge the oldest pair. Judged pairs pass from
 * m_active to m_retiring, where they shrink and fade. Meanwhile the dancer's animations follow one
 * another, and the end of the last gives the verdict in OnDone. End clears the run away and stores
 * the fail count in Lua.
 */
#include "minigames/cl_MGDance.h"

#include "common/LogCall.h"
#include "common/MaterialParts.h"
#include "common/ResourceLocations.h"
#include "common/XmlNumbers.h"
#include "common/cl_Config.h"
#include "graphics/scene/cl_SceneObject.h"
#include "gui/OverlayViewport.h"
#include "minigames/MinigameResources.h"
#include "minigames/MinigameServices.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

namespace
{
// Holds the background material and each pair's cloned material, so destroying the group removes
// them together and frees their names for the next run.
const char* const DANCE_GROUP = "MGDance";
const char* const FOLDER = "mgdance";
const char* const DANCE_OVERLAY = "Minigame/Tanzen";
const char* const STRIP = "Minigame/Tanzen/BG";
const char* const BARS[] = {"Minigame/Tanzen/BG/oben", "Minigame/Tanzen/BG/overlay",
                            "Minigame/Tanzen/BG/unten"};
const char* const MARK = "Minigame/Tanzen/BG/unten/falsch%i";
// Equals the largest number AllowedMisses returns, so every miss up to the limit can have its
// mark. The marks are numbered from 1.
constexpr int MARKS = 5;
const char* const BACKGROUND = "dance_main_material";
const char* const HIT_SOUND = "chapter4\\part1\\tanz_ok_click";
const char* const MISS_SOUND = "chapter4\\part1\\tanz_fail_click";
const char* const MUSIC = "chapter4\\part1\\polka";
const char* const CRASH_MUSIC = "chapter4\\part1\\polka_crash";
// Yields no value while the global is unset, which is why Start presets the count to 0 before
// reading.
const char* const READ_FAILS =
    "if _globals.mg_dance_fail_count ~= nil then return _globals.mg_dance_fail_count end";
constexpr float MUSIC_DELAY = 2.0f;
constexpr float RETIRE_TIME = 1.0f;

// The pattern must take exactly one int; a result longer than 95 characters would be cut to fit
// the buffer.
std::string Format(const char* format, int number)
{
    char text[96];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// Builds the value text for OGRE's "uv_coords" parameter: {0, 0, 1, 0.5} gives "0 0 1 0.5". The
// classic locale keeps the decimal point a dot whatever the program's global locale is.
std::string FormatFloats(std::initializer_list<float> values)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    for (const float value : values)
        text << (text.tellp() > 0 ? " " : "") << value;
    return text.str();
}

// Drops blanks around an ID and anything after its first word. Steps split their ids at blanks
// too, so an ID containing one could not be matched. Empty text gives an empty word.
std::string FirstWord(const std::string& text)
{
    std::istringstream words(text);
    std::string word;
    words >> word;
    return word;
}

// "x y": split at the first blank, each part a number with default 0 (no blank: x 0, y the whole text).
std::pair<float, float> ReadPair(const std::string& text)
{
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return {0.0f, Ogre::StringConverter::parseReal(text, 0.0f)};
    return {Ogre::StringConverter::parseReal(text.substr(0, blank), 0.0f),
            Ogre::StringConverter::parseReal(text.substr(blank + 1), 0.0f)};
}

// OGRE throws when asked for an element it does not know, so existence is tested first and a
// missing one becomes null.
Ogre::OverlayElement* FindElement(const std::string& name)
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    return overlays.hasOverlayElement(name) ? overlays.getOverlayElement(name) : nullptr;
}

Ogre::TextureUnitState* FirstUnit(const Ogre::MaterialPtr& material)
{
    return material ? TextureUnitAt(*material, 0, 0) : nullptr;
}

// Multiplies the unit's alpha by a fixed value, 0 being invisible. A material without a texture
// unit is left as it is.
void SetAlpha(const Ogre::MaterialPtr& material, float alpha)
{
    if (Ogre::TextureUnitState* unit = FirstUnit(material))
        unit->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT, alpha);
}
} // namespace

cl_MGDance::cl_MGDance() = default;

// A running dance has been ended (its pairs destroyed) before it goes.
cl_MGDance::~cl_MGDance() = default;

// Makes the dance more lenient after repeated failures: 0 to 2 earlier fails allow 3 misses, 3 to
// 5 allow 4, and 6 or more allow 5. The miss that reaches the number loses the dance, so with 3
// allowed only two can be survived.
int cl_MGDance::AllowedMisses(int failCount)
{
    if (failCount < 3)
        return 3;
    return failCount < 6 ? 4 : 5;
}

// Only the zone's upper edge is tested, because Update takes away pairs that have passed the lower
// one. With a zone top of 0.7, a pair at exactly 0.7 is a miss and one at 0.71 can be hit. The
// order in which the keys were pressed does not matter, but one held key foreign to the pair
// spoils the chord.
cl_MGDance::Verdict cl_MGDance::Judge(const std::vector<int>& held, int firstKey, int secondKey, float y,
                                      float zoneTop)
{
    if (y <= zoneTop)
        return Verdict::Miss;
    const bool ofThePair =
        std::all_of(held.begin(), held.end(), [&](int key) { return key == firstKey || key == secondKey; });
    return ofThePair ? Verdict::Hit : Verdict::Miss;
}

// Returns 0 for an unknown or empty word, which LoadFromXml takes as an arrow without a usable
// key.
int cl_MGDance::KeyOfWord(const std::string& word)
{
    static const std::pair<const char*, int> KEYS[] = {
        {"left", 203}, {"right", 205}, {"up", 200}, {"down", 208}};
    for (const auto& key : KEYS)
        if (word == key.first)
            return key.second;
    return 0;
}

// Faulty data is logged but kept, so a dance with mistakes still loads. Arrows and steps are
// appended to what is there, so Reset has to come before a second load; the animations are
// replaced instead.
void cl_MGDance::LoadFromXml(const TiXmlElement* element)
{
    const std::string name = TextAttribute(*element, "name", "");
    m_picture = TextAttribute(*element, "picture", "");
    if (m_picture.empty())
        LOG_ERROR("The dance '%s' has no picture: its strip shows no background", name.c_str());
    m_U = NumberAttribute(*element, "U", m_U);
    m_V = NumberAttribute(*element, "V", m_V);
    if (!MinigameResources::ShowsTextureStretch(m_U, m_V))
        LOG_ERROR(
            "The dance '%s' shows no stretch of its picture (U %g, V %g): one line of it fills the strip",
            name.c_str(), static_cast<double>(m_U), static_cast<double>(m_V));
    float speed = 0.0f;
    // An unreadable speed leaves m_speed at its former value, while a readable one is taken over
    // even when it is 0 or negative and gets logged below.
    const bool speedRead = ReadNumber(TextAttribute(*element, "speed", ""), speed);
    if (speedRead)
        m_speed = speed;
    // Pairs that do not move down never reach the hit zone: no step could be hit and the dance never won.
    if (!speedRead || !(speed > 0.0f))
        LOG_ERROR("The dance '%s' needs a speed above 0, or its pairs never reach the hit zone",
                  name.c_str());
    m_fadeIn = NumberAttribute(*element, "fadeintimefaktor", m_fadeIn);
    m_fadeOut = NumberAttribute(*element, "fadeouttimefaktor", m_fadeOut);
    m_sceneObject = TextAttribute(*element, "scene_object", m_sceneObject);

    for (const TiXmlElement* arrow = element->FirstChildElement("arrow"); arrow;
         arrow = arrow->NextSiblingElement("arrow"))
    {
        DanceArrowDef def;
        def.ID = FirstWord(TextAttribute(*arrow, "ID", ""));
        if (const TiXmlElement* image = arrow->FirstChildElement("image"))
        {
            def.image = image->GetText() ? image->GetText() : "";
            def.U0 = NumberAttribute(*image, "U0", def.U0);
            def.V0 = NumberAttribute(*image, "V0", def.V0);
            def.U1 = NumberAttribute(*image, "U1", def.U1);
            def.V1 = NumberAttribute(*image, "V1", def.V1);
            def.Width = NumberAttribute(*image, "Width", def.Width);
            def.Height = NumberAttribute(*image, "Height", def.Height);
            def.key = KeyOfWord(TextAttribute(*image, "key", ""));
            LogInvisibleArrow(name, def);
        }
        if (def.key == 0)
            LOG_ERROR("The dance '%s': its arrow '%s' has no image with a key of left, right, up or down",
                      name.c_str(), def.ID.c_str());
        m_arrows.push_back(def);
    }

    if (const TiXmlElement* zone = element->FirstChildElement("hitbound"))
    {
        if (!zone->Attribute("Position") || !zone->Attribute("Size"))
            LOG_ERROR("The dance '%s': its hitbound needs Position and Size", name.c_str());
        // Only the vertical parts count: Position "0 0.7" and Size "1 0.15" give a zone from 0.7
        // to 0.85, in the same coordinates as a pair's y.
        m_zoneTop = ReadPair(TextAttribute(*zone, "Position", "")).second;
        m_zoneHeight = ReadPair(TextAttribute(*zone, "Size", "")).second;
    }

    if (const TiXmlElement* sequence = element->FirstChildElement("sequence"))
    {
        m_sequenceInterval = NumberAttribute(*sequence, "timeToWait", m_sequenceInterval);
        for (const TiXmlElement* stepElement = sequence->FirstChildElement("step"); stepElement;
             stepElement = stepElement->NextSiblingElement("step"))
        {
            DanceStep step;
            step.script = stepElement->GetText() ? stepElement->GetText() : "";
            // Any run of blanks separates the ids. Spawn uses the first two and ignores further
            // ones.
            std::istringstream ids(TextAttribute(*stepElement, "arrwos", ""));
            for (std::string id; ids >> id;)
                step.arrwos.push_back(id);
            if (step.arrwos.size() < 2)
                LOG_ERROR("The dance '%s': a step needs two arrow ids in arrwos, has '%s'", name.c_str(),
                          TextAttribute(*stepElement, "arrwos", "").c_str());
            step.right_event = TextAttribute(*stepElement, "right_event", "");
            step.wrong_event = TextAttribute(*stepElement, "wrong_event", "");
            step.timeToWait = NumberAttribute(*stepElement, "timeToWait", step.timeToWait);
            m_steps.push_back(step);
        }
    }

    if (const TiXmlElement* animations = element->FirstChildElement("animations"))
    {
        m_startAnimation = TextAttribute(*animations, "startanimation", "");
        m_failAnimation = TextAttribute(*animations, "failanimation", "");
        m_animations.clear();
        for (const TiXmlElement* animation = animations->FirstChildElement("animation"); animation;
             animation = animation->NextSiblingElement("animation"))
            m_animations.push_back(animation->GetText() ? animation->GetText() : "");
    }
}

void cl_MGDance::LogInvisibleArrow(const std::string& name, const DanceArrowDef& arrow)
{
    // The negated comparison also catches a NaN, which "<= 0" would let through.
    if (!(arrow.Width > 0.0f) || !(arrow.Height > 0.0f))
        LOG_ERROR("The dance '%s': its arrow '%s' has no Width and Height above 0 (Width %g, Height %g): its "
                  "pairs show nothing",
                  name.c_str(), arrow.ID.c_str(), static_cast<double>(arrow.Width),
                  static_cast<double>(arrow.Height));
    if (!MinigameResources::ShowsTextureStretch(arrow.U1 - arrow.U0, arrow.V1 - arrow.V0))
        LOG_ERROR(
            "The dance '%s': its arrow '%s' shows no stretch of its picture (U0 %g, V0 %g, U1 %g, V1 %g): "
            "one line of it fills the arrow",
            name.c_str(), arrow.ID.c_str(), static_cast<double>(arrow.U0), static_cast<double>(arrow.V0),
            static_cast<double>(arrow.U1), static_cast<double>(arrow.V1));
}

// The pairs go first because each keeps pointers into m_arrows and an index into m_steps, which
// clearing the vectors would leave dangling.
void cl_MGDance::Reset()
{
    DestroyPairs();
    m_arrows.clear();
    m_steps.clear();
}

// Sets every counter and timer back before anything can fire, then prepares the resources, the
// overlay and the dancer in that order. When the overlay is missing it stops early with m_overlay
// null, and the next Update returns false.
void cl_MGDance::Start(const std::string& name)
{
    m_name = name;
    m_hits = m_misses = 0;
    m_elementCounter = 0;
    m_stepIndex = 0;
    m_queue.clear();
    m_held.clear();
    m_spawnTime = 0.0f;
    m_spawnInterval = m_sequenceInterval;
    m_ended = m_armed = false;
    m_musicTimer = -1.0f;
    m_dancer = nullptr;
    m_dancerMissing = false;

    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // A group left over from an earlier run is removed, since OGRE throws when a group is created
    // under a name already in use.
    if (groups.resourceGroupExists(DANCE_GROUP))
        groups.destroyResourceGroup(DANCE_GROUP);
    groups.createResourceGroup(DANCE_GROUP, true);
    if (const cl_Config* config = cl_Config::GetInstance())
        ResourceLocations::Add(config->GetGameDataPath() + FOLDER, "FileSystem", DANCE_GROUP, "the dance");
    groups.initialiseResourceGroup(DANCE_GROUP);

    // Read before the overlay is looked up, so that a run stopping for lack of one still has End
    // write the stored count back unchanged.
    m_failCount = 0;
    MinigameServices::ReadLuaInteger(READ_FAILS, m_failCount);
    m_allowedMisses = AllowedMisses(m_failCount);

    CreateBackgroundMaterial();
    if (!SetUpOverlay())
    {
        LOG_ERROR("The dance '%s' finds no overlay '%s' with its strip '%s'", name.c_str(), DANCE_OVERLAY,
                  STRIP);
        return;
    }
    // Passing the whole interval makes the spawn timer due at once, so the first pair appears
    // without a wait. The music timer is still -1 here, so this artificial step does not eat into
    // the music's delay.
    Update(m_spawnInterval);
    m_musicTimer = 0.0f;

    m_dancer = FindDancer(m_sceneObject);
    if (m_dancer)
        StartAnimation(m_startAnimation);
    else
    {
        LOG_ERROR("The dance '%s' finds no dancer '%s': it is judged wrong", name.c_str(),
                  m_sceneObject.c_str());
        // The verdict is left to the next Update, so no event is fired while Start is still
        // running.
        m_dancerMissing = true;
    }
    m_queue = m_animations;
}

// Scrolls the picture vertically at 1.5 times the pairs' speed value; a speed of 0.2 gives a
// scroll of 0.3 texture heights per second.
void cl_MGDance::CreateBackgroundMaterial()
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(BACKGROUND, DANCE_GROUP);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    // OGRE throws for a texture without a name; LoadFromXml has logged the missing picture.
    if (!m_picture.empty())
        pass->createTextureUnitState(m_picture)->setScrollAnimation(0.0f, 1.5f * m_speed);
    material->load();
}

bool cl_MGDance::SetUpOverlay()
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    m_overlay = overlays.getByName(DANCE_OVERLAY);
    m_strip = dynamic_cast<Ogre::OverlayContainer*>(FindElement(STRIP));
    if (!m_overlay || !m_strip)
    {
        // Both pointers are cleared together, because the rest of the class tests only m_overlay
        // before relying on the strip.
        m_overlay = nullptr;
        m_strip = nullptr;
        return false;
    }
    m_overlay->show();
    m_strip->show();
    m_strip->setMaterialName(BACKGROUND, DANCE_GROUP);
    m_strip->setParameter("uv_coords", FormatFloats({0.0f, 0.0f, m_U, m_V}));
    for (int mark = 1; mark <= MARKS; ++mark)
        ShowMark(mark, false);
    // The strip is measured only after fitting, since pair sizes and positions are computed from
    // these two values and would otherwise miss the aspect correction.
    FitOverlayToWindow();
    m_stripWidth = m_strip->getWidth();
    m_stripHeight = m_strip->getHeight();
    return true;
}

// Narrows a layout made for 4:3 so that it keeps its shape on wider windows. At 16:9 k is 0.75: a
// strip at left 0.7 with width 0.3 moves to 0.775 with width 0.225, so its right edge stays at 1.
// Other elements scale from zero, a left of 0.2 becoming 0.15. At 4:3 nothing changes.
cl_MGDance::Span cl_MGDance::FitToAspect(const Span& original, bool isStrip, float aspect)
{
    const float k = (4.0f / 3.0f) / aspect;
    return {isStrip ? 1.0f - k * (1.0f - original.left) : original.left * k, original.width * k};
}

// Records the original spans before altering any element, so RestoreOverlay can put them back.
// Elements the overlay lacks are skipped.
void cl_MGDance::FitOverlayToWindow()
{
    std::vector<std::string> names = {STRIP, BARS[0], BARS[1], BARS[2]};
    for (int mark = 1; mark <= MARKS; ++mark)
        names.push_back(Format(MARK, mark));
    m_originals.clear();
    for (const std::string& name : names)
        if (const Ogre::OverlayElement* element = FindElement(name))
            m_originals.emplace(name, Span{element->getLeft(), element->getWidth()});

    const float aspect = OverlayViewport::Current().Aspect();
    for (const auto& [name, original] : m_originals)
    {
        Ogre::OverlayElement* element = FindElement(name);
        if (!element)
            continue;
        const Span fitted = FitToAspect(original, name == STRIP, aspect);
        element->setLeft(fitted.left);
        element->setWidth(fitted.width);
    }
}

// The order matters: pairs move before the check for late ones, and spawning comes last so that a
// new pair is not moved in its first frame. Whenever a fired event or script ends or restarts the
// run, the frame stops at once, because the lists may then belong to another run.
bool cl_MGDance::Update(float dt)
{
    CountCheat(false, dt);
    if (!m_overlay)
        return false;
    if (m_dancerMissing)
    {
        // Cleared before firing, so the verdict is given once and a run restarted by the event
        // keeps its own flag.
        m_dancerMissing = false;
        // A chart that ends the dance on its verdict, or starts it afresh, leaves nothing more to this frame.
        if (!FireEventAndGoOn("wrong"))
            return true;
    }
    // A negative timer means no music is pending; Start sets it to 0 and FailOut back to -1.
    if (m_musicTimer >= 0.0f)
    {
        m_musicTimer += dt;
        if (m_musicTimer >= MUSIC_DELAY)
        {
            MinigameServices::PlayMusic(MUSIC, 2.0f);
            m_musicTimer = -1.0f;
        }
    }

    for (const std::unique_ptr<DancePart>& pair : m_active)
    {
        pair->y += m_speed * dt;
        PlacePair(*pair);
        if (pair->fade > 0.0f)
        {
            // The fade runs down towards 0 and alpha is its complement: a fade of 0.25 gives an
            // alpha of 0.75.
            SetAlpha(pair->material, 1.0f - pair->fade);
            pair->fade = std::max(0.0f, pair->fade - m_fadeIn * dt);
        }
    }
    const float zoneBottom = m_zoneTop + m_zoneHeight;
    const auto late =
        std::find_if(m_active.begin(), m_active.end(),
                     [zoneBottom](const std::unique_ptr<DancePart>& pair) { return pair->y > zoneBottom; });
    if (late != m_active.end())
    {
        // The pair leaves m_active before Miss runs, because Miss may empty that list through
        // FailOut or through an event. At most one late pair is handled in a frame; another waits
        // for the next.
        std::unique_ptr<DancePart> pair = std::move(*late);
        m_active.erase(late);
        if (!Miss(std::move(pair)))
            return true;
    }

    UpdateRetiring(dt);

    if (!m_ended)
    {
        m_spawnTime += dt;
        if (m_spawnTime >= m_spawnInterval)
        {
            // Subtracting instead of zeroing carries the overshoot along: with an interval of 1
            // and a time of 1.05, the next wait starts at 0.05 and the rhythm does not drift.
            m_spawnTime -= m_spawnInterval;
            if (m_stepIndex < m_steps.size())
            {
                Spawn(m_stepIndex);
                // Advances even when Spawn made no pair, so a faulty step is logged once and the
                // sequence goes on. The next step's own timeToWait then becomes the wait before
                // it.
                ++m_stepIndex;
                if (m_stepIndex < m_steps.size())
                    m_spawnInterval = m_steps[m_stepIndex].timeToWait;
            }
        }
    }
    return true;
}

// Plays out judged pairs for RETIRE_TIME and then frees them. This goes on after the dance is
// lost, so the pairs retired by FailOut still fade away.
void cl_MGDance::UpdateRetiring(float dt)
{
    for (auto entry = m_retiring.begin(); entry != m_retiring.end();)
    {
        DancePart& pair = **entry;
        pair.retired += dt;
        if (pair.retired >= RETIRE_TIME)
        {
            // The overlay manager owns the elements and the pair only points to them, so they are
            // destroyed before the entry is erased.
            DestroyPair(pair);
            entry = m_retiring.erase(entry);
            continue;
        }
        // Grows with the time since judging: after 0.5 it is 0.025, so an arrow of relative width
        // 0.2 is drawn at 0.175. Both arrows take the first one's size.
        const float shrink = pair.retired * 0.05f;
        for (Ogre::OverlayElement* element : pair.elements)
        {
            const float oldWidth = element->getWidth();
            const float oldHeight = element->getHeight();
            element->setDimensions(m_stripWidth * (pair.first->Width - shrink),
                                   m_stripHeight * (pair.first->Height - shrink));
            // Each arrow contributes half its loss. When both lose 0.01 in width, x moves by 0.01,
            // half of the pair's total loss of 0.02, which keeps the pair centred. In height the
            // two halves add up to one arrow's whole loss, so the lower edge stays in place.
            pair.x += (oldWidth - element->getWidth()) / 2.0f;
            pair.y += (oldHeight - element->getHeight()) / 2.0f;
        }
        PlacePair(pair);
        if (pair.fade < 1.0f)
        {
            SetAlpha(pair.material, 1.0f - pair.fade);
            pair.fade += m_fadeOut * dt;
        }
        ++entry;
    }
}

// The second arrow starts where the first one ends, so the offset uses the first arrow's width.
void cl_MGDance::PlacePair(DancePart& pair) const
{
    for (int i = 0; i < 2; ++i)
        pair.elements[i]->setPosition(pair.x + static_cast<float>(i) * m_stripWidth * pair.first->Width,
                                      pair.y);
}

// Turns a step into an arrow pair, or logs why it cannot. A step without a pair is never judged,
// so hits and misses stay short of the step count and OnDone cannot count the dance as won.
void cl_MGDance::Spawn(size_t stepIndex)
{
    const DanceStep& step = m_steps[stepIndex];
    const std::string firstId = step.arrwos.size() > 0 ? step.arrwos[0] : "";
    const std::string secondId = step.arrwos.size() > 1 ? step.arrwos[1] : "";
    const DanceArrowDef* first = nullptr;
    const DanceArrowDef* second = nullptr;
    for (const DanceArrowDef& def : m_arrows)
    {
        // One definition fills only one place. A step naming the same id twice therefore needs two
        // arrows with that ID: the first match becomes the left arrow and the next one the right.
        if (!first && def.ID == firstId)
            first = &def;
        else if (!second && def.ID == secondId)
            second = &def;
        if (first && second)
            break;
    }
    const Ogre::MaterialPtr image =
        first ? Ogre::MaterialManager::getSingleton().getByName(first->image) : Ogre::MaterialPtr();
    if (!first || !second || !image)
    {
        LOG_ERROR("The dance '%s': its step %zu finds no arrows '%s' and '%s' with an image", m_name.c_str(),
                  stepIndex + 1, firstId.c_str(), secondId.c_str());
        return;
    }
    if (!PassAt(*image, 0))
    {
        LOG_ERROR("The dance '%s': the image '%s' of its arrow '%s' is a material without a pass",
                  m_name.c_str(), first->image.c_str(), first->ID.c_str());
        return;
    }

    auto pair = std::make_unique<DancePart>();
    pair->first = first;
    pair->second = second;
    pair->step = stepIndex;
    // Puts the seam between the arrows at the strip's middle: with a strip width of 0.2 and an
    // arrow width of 0.3, x is 0.04 and the second arrow starts at 0.1.
    pair->x = 0.5f * m_stripWidth - m_stripWidth * first->Width;
    // Each pair gets its own copy, since fading and tinting change the material and would
    // otherwise show on other pairs. Both arrows use the first arrow's image, each with its own
    // texture coordinates. The counter rises by two a pair, so the names run new_mat0, new_mat2
    // and so on.
    pair->material = image->clone(Format("new_mat%i", m_elementCounter), true, DANCE_GROUP);
    PassAt(*pair->material, 0)->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    SetAlpha(pair->material, 0.0f);

    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    const DanceArrowDef* defs[2] = {first, second};
    for (int i = 0; i < 2; ++i)
    {
        Ogre::OverlayElement* element =
            overlays.createOverlayElement("Panel", Format("_dance_part%i", m_elementCounter));
        ++m_elementCounter;
        element->setDimensions(m_stripWidth * defs[i]->Width, m_stripHeight * defs[i]->Height);
        element->setMaterialName(pair->material->getName(), DANCE_GROUP);
        element->setParameter("uv_coords",
                              FormatFloats({defs[i]->U0, defs[i]->V0, defs[i]->U1, defs[i]->V1}));
        element->show();
        m_strip->addChild(element);
        pair->elements[i] = element;
    }
    m_active.push_back(std::move(pair));
}

// Escape fires nothing itself: FailOut queues the fail animation, whose end brings the verdict.
// The key is then recorded like any other, but no active pair is left for it to judge.
void cl_MGDance::KeyPressed(int key)
{
    if (key == KEY_ESCAPE)
        FailOut();
    m_held.push_back(key);
    EvaluateChord();
}

void cl_MGDance::KeyReleased(int key)
{
    cl_Minigame::KeyReleased(key);
    const auto held = std::find(m_held.begin(), m_held.end(), key);
    if (held != m_held.end())
        m_held.erase(held);
    // Releasing everything cancels a half-made chord, so two keys tapped one after the other do
    // not count as one.
    if (m_held.empty())
        m_armed = false;
}

// The first press only arms the chord and the next one judges it. For a pair of left and up,
// pressing left changes nothing visible; pressing up while left is held judges both keys. Returns
// false when judging ended or restarted the run.
bool cl_MGDance::EvaluateChord()
{
    if (!m_armed)
    {
        m_armed = true;
        return true;
    }
    m_armed = false;
    if (m_active.empty())
        return true;
    // The front pair is the oldest and so the furthest down, as all pairs move at the same speed.
    // It is used up even if it is still above the zone, which makes a premature chord a miss.
    std::unique_ptr<DancePart> pair = std::move(m_active.front());
    m_active.pop_front();
    if (Judge(m_held, pair->first->key, pair->second->key, pair->y, m_zoneTop) == Verdict::Hit)
        return Hit(std::move(pair));
    return Miss(std::move(pair));
}

void cl_MGDance::Tint(const DancePart& pair, const Ogre::ColourValue& colour)
{
    // The colour is the first argument: the unit keeps one manual colour, whose red, green and blue the
    // alpha operation's manual first argument (SetAlpha) takes from the colour operation's first.
    if (Ogre::TextureUnitState* unit = FirstUnit(pair.material))
        unit->setColourOperationEx(Ogre::LBX_MODULATE, Ogre::LBS_MANUAL, Ogre::LBS_TEXTURE, colour,
                                   Ogre::ColourValue::White, 0.25f);
}

void cl_MGDance::Retire(std::unique_ptr<DancePart> pair)
{
    pair->retired = 0.0f;
    m_retiring.push_back(std::move(pair));
}

bool cl_MGDance::Hit(std::unique_ptr<DancePart> pair)
{
    // Only pairs still to be judged come here, and the fail-out retires them all.
    const DanceStep& step = m_steps[pair->step];
    Tint(*pair, Ogre::ColourValue::Green);
    Retire(std::move(pair));
    // A step whose Lua ends the dance or starts it afresh leaves no hit to count in any run.
    if (!RunLuaAndGoOn(step.script))
        return false;
    ++m_hits;
    MinigameServices::PlaySound(HIT_SOUND);
    return FireIfAny(step.right_event);
}

// Reached from a wrong or early chord and from a pair that left the zone. Below the limit a miss
// shows its mark and fires the step's right_event; wrong_event is kept for the miss that loses the
// dance.
bool cl_MGDance::Miss(std::unique_ptr<DancePart> pair)
{
    const DanceStep& step = m_steps[pair->step];
    Tint(*pair, Ogre::ColourValue::Red);
    Retire(std::move(pair));
    MinigameServices::PlaySound(MISS_SOUND);
    ++m_misses;
    if (m_misses >= m_allowedMisses)
    {
        if (m_ended)
            return true;
        FailOut();
        return FireIfAny(step.wrong_event);
    }
    ShowMark(m_misses, true);
    return FireIfAny(step.right_event);
}

// Loses the dance once a run, whether through misses or Escape, and is the only place that raises
// the fail count. It fires no verdict: the dancer first finishes the current move and then plays
// the fail animation.
void cl_MGDance::FailOut()
{
    if (m_ended)
        return;
    ++m_failCount;
    MinigameServices::PlayMusic(CRASH_MUSIC, 0.0f);
    // Cancels a start of the normal music that is still pending, which would otherwise replace the
    // crash music when the dance is lost within the first two seconds.
    m_musicTimer = -1.0f;
    // Raised to the limit so that OnDone cannot find the dance won, also when Escape came before
    // any miss.
    m_misses = m_allowedMisses;
    for (int mark = 1; mark <= m_allowedMisses; ++mark)
        ShowMark(mark, true);
    while (!m_active.empty())
    {
        std::unique_ptr<DancePart> pair = std::move(m_active.front());
        m_active.pop_front();
        Retire(std::move(pair));
    }
    m_ended = true;
    m_queue.assign(1, m_failAnimation);
}

void cl_MGDance::ShowMark(int number, bool shown) const
{
    Ogre::OverlayElement* mark = FindElement(Format(MARK, number));
    if (!mark)
        return;
    if (shown)
        mark->show();
    else
        mark->hide();
}

// An empty word means the step has no event, and the run simply goes on.
bool cl_MGDance::FireIfAny(const std::string& word)
{
    return word.empty() || FireEventAndGoOn(word);
}

cl_SceneObject* cl_MGDance::FindDancer(const std::string& name) const
{
    return cl_SceneObject::ResolveOrLoadByName(name);
}

// The flag is set just for the call, in which the dancer may report the stop of its previous
// animation to this same listener.
void cl_MGDance::StartAnimation(const std::string& animation)
{
    m_animation = animation;
    m_replacing = true;
    m_dancer->StartAnimation(animation, this);
    m_replacing = false;
}

// Drives the chain of moves: each finished animation starts the next in m_queue, and the one that
// finds the queue empty decides the dance. The animations' total length therefore limits the time
// for the steps.
void cl_MGDance::OnDone(int result)
{
    const bool aborted = result == RESULT_ABORTED || result == RESULT_ABORTED_BY_ABORT_ALL;
    // An abort while the dance asks for an animation is of the one the dancer played before, perhaps a
    // former run's.
    if (!m_dancer || (aborted && m_replacing))
        return;
    if (result == RESULT_FAILED || aborted)
    {
        // No later animation would come to give the verdict.
        LOG_ERROR("The dancer '%s' %s the dance's animation '%s': the dance is judged wrong",
                  m_sceneObject.c_str(),
                  aborted ? "stopped (by another action, a deactivation or its removal)" : "cannot play",
                  m_animation.c_str());
        m_dancer = nullptr;
        // Update fires the verdict later, because this can be called from within StartAnimation,
        // even while Start is still running.
        m_dancerMissing = true;
        return;
    }
    if (result != RESULT_FINISHED)
        return;
    if (!m_queue.empty())
    {
        // Copied because the erase destroys the string at the front.
        const std::string next = m_queue.front();
        m_queue.erase(m_queue.begin());
        StartAnimation(next);
        return;
    }
    // All steps must have been judged: with 10 steps and 3 misses allowed, 8 hits and 2 misses
    // win, while 7 hits and 2 misses leave a step open and lose.
    const bool won = static_cast<size_t>(m_hits + m_misses) == m_steps.size() && m_misses < m_allowedMisses;
    m_dancer = nullptr; // one verdict a run
    FireEvent(won ? "win" : "wrong");
}

// The element is taken out of the strip before it is destroyed, as the strip lives on and would
// keep a pointer to it. Nulling the pointer makes a second call do nothing.
void cl_MGDance::DestroyPair(DancePart& pair) const
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    for (Ogre::OverlayElement*& element : pair.elements)
    {
        if (!element)
            continue;
        if (Ogre::OverlayContainer* parent = element->getParent())
            parent->removeChild(element->getName());
        overlays.destroyOverlayElement(element);
        element = nullptr;
    }
}

void cl_MGDance::DestroyPairs()
{
    for (const std::unique_ptr<DancePart>& pair : m_active)
        DestroyPair(*pair);
    for (const std::unique_ptr<DancePart>& pair : m_retiring)
        DestroyPair(*pair);
    m_active.clear();
    m_retiring.clear();
}

// Without this the next run would take the narrowed spans as originals and narrow them again: at
// 16:9 a width of 0.3 would go to 0.225 and then to about 0.169.
void cl_MGDance::RestoreOverlay()
{
    for (const auto& [name, original] : m_originals)
    {
        if (Ogre::OverlayElement* element = FindElement(name))
        {
            element->setLeft(original.left);
            element->setWidth(original.width);
        }
    }
    m_originals.clear();
}

// The pairs go before the resource group, since their elements still use materials that live in
// it.
void cl_MGDance::End()
{
    DestroyPairs();
    m_queue.clear();
    m_held.clear();
    // A move still playing for the run would tell a dance that has ended, or that the game's end has deleted
    // before its dancer; forgotten first, the dance hears nothing of its stop.
    if (cl_SceneObject* dancer = std::exchange(m_dancer, nullptr))
        dancer->StopAnimation();
    m_dancerMissing = false;
    if (m_overlay)
        m_overlay->hide();
    RestoreOverlay();
    m_overlay = nullptr;
    m_strip = nullptr;
    // Keeps the count across runs, where Start turns it into the allowed misses: once a third fail
    // is stored, the next dance allows 4. A win leaves it unchanged.
    MinigameServices::RunLua(Format("_globals.mg_dance_fail_count = %i", m_failCount));
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (groups.resourceGroupExists(DANCE_GROUP))
        groups.destroyResourceGroup(DANCE_GROUP);
}
