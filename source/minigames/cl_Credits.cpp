/*
 * Scrolls a tall text texture by moving its V coordinate while two stacked panels behind it
 * cross-fade the background pictures. LoadFromXml fills the picture list, the texture name and the
 * speed that Start needs. Start then checks and loads the textures, makes one material and one
 * panel for each of the three layers, and calls Rewind to set the clocks. Update moves picture and
 * text on separate clocks, and the text alone decides when the roll is over. A Start that returns
 * early leaves m_refused set, and the next Update then ends the run. End takes the overlay,
 * panels, materials and scene down again.
 */
#include "minigames/cl_Credits.h"

#include "common/ExceptionDescription.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "minigames/MinigameResources.h"
#include "minigames/PictureHelpers.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>
#include <tinyxml.h>

namespace
{
const char* const CREDITS_GROUP = "GAMEDATA";
const char* const CREDITS_OVERLAY = "credits_overlay";
const char* const NEXT = "credits_background_next";
const char* const IMAGE = "credits_background";
const char* const TEXT = "credits_text";
const float MUSIC_FADE_OUT = 3.0f;

cl_SoundMixer* CreditsMixer()
{
    cl_Sound* sound = cl_Sound::GetInstance();
    return sound ? &sound->GetMixer() : nullptr;
}
} // namespace

void cl_Credits::LoadFromXml(const TiXmlElement* element)
{
    if (!element)
        return;
    const std::string name = AttributeOrEmpty(*element, "name");
    float duration = 0.0f;
    // The speed is counted in texture heights per second, since one V unit is the whole texture: a
    // duration of 40 gives 0.025, so the scroll of 1.0 that Update waits for takes 40 seconds.
    if (ReadNumber(AttributeOrEmpty(*element, "duration"), duration) && duration > 0.0f)
        m_speed = 1.0f / duration;
    else
        LOG_ERROR("Minigame '%s' needs a duration above 0, or its text never scrolls through", name.c_str());
    m_music = ChildText(*element, "music");
    if (const TiXmlElement* credits = element->FirstChildElement("credits"))
    {
        m_creditsTexture = credits->GetText() ? credits->GetText() : "";
        m_textWidth = NumberAttribute(*credits, "width", m_textWidth);
        m_textHeight = NumberAttribute(*credits, "height", m_textHeight);
        m_offset = NumberAttribute(*credits, "offset", m_offset);
    }
    m_images.clear();
    for (const TiXmlElement* image = element->FirstChildElement("image"); image;
         image = image->NextSiblingElement("image"))
    {
        // The size is read before the push, so the first picture gets number 1. The sizes are
        // tested below with negated comparisons, which a NaN fails as well as zero and negative
        // values.
        CreditsImage read{PictureHelpers::ReadTexture(*image, name, m_images.size() + 1),
                          NumberAttribute(*image, "time", 0.0f), NumberAttribute(*image, "fadetime", 0.0f),
                          NumberAttribute(*image, "width", 1.0f), NumberAttribute(*image, "height", 1.0f)};
        // Their ratio would be no number or infinite, and the picture's panel would show nothing.
        if (!(read.width > 0.0f) || !(read.height > 0.0f))
        {
            LOG_ERROR(
                "Minigame '%s': the picture '%s' needs a width and a height above 0, has %g and %g; it is "
                "fitted as a square",
                name.c_str(), read.texture.c_str(), static_cast<double>(read.width),
                static_cast<double>(read.height));
            read.width = 1.0f;
            read.height = 1.0f;
        }
        m_images.push_back(read);
    }
}

Ogre::Vector2 cl_Credits::ImageSize(const CreditsImage& image, float vw, float vh)
{
    // A 4:3 picture in 1920 x 1080 has a = 1.333 and s = 1.778, so the height limits it and it
    // becomes 1440 x 1080. A 2:1 picture there is limited by the width and becomes 1920 x 960.
    const float a = image.width / image.height;
    const float s = vw / vh;
    if (s > a)
        return {vw * a / s, vh};
    return {vw, vh * s / a};
}

Ogre::Vector2 cl_Credits::ImagePosition(const CreditsImage& image, float vw, float vh)
{
    const Ogre::Vector2 size = ImageSize(image, vw, vh);
    // Half of the space left over goes to each side: 1440 x 1080 in 1920 x 1080 is placed at x =
    // 240, y = 0.
    return {(vw - size.x) * 0.5f, (vh - size.y) * 0.5f};
}

void cl_Credits::Start(const std::string& name)
{
    // Set before any check, so that every early return below leaves the run refused; only the last
    // line can clear it.
    m_refused = true;
    m_name = name;
    CreateScene(name);
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    int viewportWidth = 0;
    int viewportHeight = 0;
    MinigameResources::ViewportSize(viewportWidth, viewportHeight);
    m_viewportWidth = static_cast<float>(viewportWidth);
    m_viewportHeight = static_cast<float>(viewportHeight);
    if (m_images.size() < 2)
    {
        LOG_ERROR("Minigame '%s' needs two pictures at least", name.c_str());
        return;
    }
    // All textures are loaded before the first material is made, so NextImage only has to switch
    // names while the roll is running.
    for (const CreditsImage& image : m_images)
        if (!EnsureTexture(image.texture))
            return;
    if (!EnsureTexture(m_creditsTexture))
        return;
    // OGRE throws when an overlay name is created twice, so a taken name refuses the run instead.
    if (overlays.getByName(CREDITS_OVERLAY))
    {
        LOG_ERROR("Minigame '%s': the overlay '%s' exists already", name.c_str(), CREDITS_OVERLAY);
        return;
    }
    // The materials come before the panels, because CreateCreditsPanel looks its material up under
    // the panel's own name.
    m_nextUnit = CreateCreditsMaterial(NEXT, m_images[1].texture);
    m_imageUnit = CreateCreditsMaterial(IMAGE, m_images[0].texture);
    m_textUnit = CreateCreditsMaterial(TEXT, m_creditsTexture);
    // OGRE divides the V coordinate by this scale. A text 3000 high in a viewport of 600 gets the
    // scale 5, so the panel shows a fifth of the texture at a time and the text is not squeezed.
    m_textUnit->setTextureVScale(m_textHeight / m_viewportHeight);

    m_overlay = overlays.create(CREDITS_OVERLAY);
    m_nextPanel = CreateCreditsPanel(NEXT, ImageSize(m_images[1], m_viewportWidth, m_viewportHeight),
                                     ImagePosition(m_images[1], m_viewportWidth, m_viewportHeight));
    m_imagePanel = CreateCreditsPanel(IMAGE, ImageSize(m_images[0], m_viewportWidth, m_viewportHeight),
                                      ImagePosition(m_images[0], m_viewportWidth, m_viewportHeight));
    // The column is as high as the viewport and centred across it: a width of 400 in 800 starts at
    // x = 200.
    m_textPanel = CreateCreditsPanel(TEXT, {m_textWidth, m_viewportHeight},
                                     {(m_viewportWidth - m_textWidth) * 0.5f, 0.0f});
    // Elements added later are drawn over earlier ones. The next picture must lie under the
    // current one to show through as that fades, and the text must lie over both.
    m_overlay->add2D(m_nextPanel);
    m_overlay->add2D(m_imagePanel);
    m_overlay->add2D(m_textPanel);
    m_overlay->show();
    m_refused = !Rewind(name);
}

bool cl_Credits::Rewind(const std::string& name)
{
    // Tested here as well as in Start, because derived classes can call this directly and the
    // first picture is read below.
    if (m_images.size() < 2)
    {
        LOG_ERROR("Minigame '%s' needs two pictures at least", name.c_str());
        return false;
    }
    m_currentIndex = 0;
    m_imageClock = 0.0f;
    m_currentImage = m_images[0];
    m_imageAlpha = 1.0f;
    // The offset is where the scroll starts, and Update lets it run to the offset plus 1, so an
    // offset of -0.2 ends at 0.8.
    m_scroll = m_offset;
    if (m_textUnit)
        m_textUnit->setTextureVScroll(m_scroll);
    // Clearing the flag lets the music be asked for again. When other music is still playing,
    // Update repeats the request each frame.
    m_musicStarted = false;
    StartMusicWhenFree();
    return true;
}

bool cl_Credits::EnsureTexture(const std::string& texture) const
{
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    if (textures.resourceExists(texture))
        return true;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (texture.empty() || !groups.resourceGroupExists(CREDITS_GROUP) ||
        !groups.resourceExists(CREDITS_GROUP, texture))
    {
        LOG_ERROR("Minigame '%s': no texture '%s' in %s", m_name.c_str(), texture.c_str(), CREDITS_GROUP);
        return false;
    }
    // OGRE reports a file it cannot read by throwing; caught here, that refuses the run and does
    // not leave Start as an exception.
    try
    {
        textures.load(texture, CREDITS_GROUP, Ogre::TEX_TYPE_2D, Ogre::MIP_DEFAULT, 1.0f);
    }
    catch (const std::exception& exception)
    {
        LOG_ERROR("Minigame '%s' cannot load the texture '%s': %s", m_name.c_str(), texture.c_str(),
                  ExceptionDescription(exception).c_str());
        return false;
    }
    return true;
}

Ogre::TextureUnitState* cl_Credits::CreateCreditsMaterial(const std::string& material,
                                                          const std::string& texture)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // Creating a material under a name that the group already holds would throw, so one left there
    // is removed first.
    if (materials.resourceExists(material, CREDITS_GROUP))
        materials.remove(material, CREDITS_GROUP);
    // A new OGRE material already has one technique with one pass, copied from the default
    // settings, so index 0 exists for both.
    Ogre::Pass* pass = materials.create(material, CREDITS_GROUP)->getTechnique(0)->getPass(0);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    Ogre::TextureUnitState* unit = pass->createTextureUnitState();
    unit->setTextureName(texture, Ogre::TEX_TYPE_2D);
    PictureHelpers::SetManualAlpha(*unit, 1.0f);
    return unit;
}

Ogre::OverlayContainer* cl_Credits::CreateCreditsPanel(const std::string& name, const Ogre::Vector2& size,
                                                       const Ogre::Vector2& position)
{
    // OGRE's "Panel" elements are containers, which the cast relies on and add2D requires.
    auto* panel = static_cast<Ogre::OverlayContainer*>(
        Ogre::OverlayManager::getSingleton().createOverlayElement("Panel", name));
    // The metrics mode is set before the dimensions, so that these are taken as pixels, the unit
    // ImageSize and ImagePosition work in.
    panel->setMetricsMode(Ogre::GMM_PIXELS);
    panel->setMaterialName(name);
    panel->setDimensions(size.x, size.y);
    panel->setPosition(position.x, position.y);
    panel->show();
    return panel;
}

void cl_Credits::PlaceImage(Ogre::OverlayContainer* panel, const CreditsImage& image)
{
    if (!panel)
        return;
    const Ogre::Vector2 size = ImageSize(image, m_viewportWidth, m_viewportHeight);
    const Ogre::Vector2 position = ImagePosition(image, m_viewportWidth, m_viewportHeight);
    panel->setDimensions(size.x, size.y);
    panel->setPosition(position.x, position.y);
}

void cl_Credits::StartMusicWhenFree()
{
    cl_SoundMixer* mixer = CreditsMixer();
    // Once the music has been started the flag blocks another start, even after the track has
    // stopped playing.
    if (m_musicStarted || !mixer || mixer->GetMusicPlayback())
        return;
    mixer->PlayMusic(m_music, 0.0f, true, false);
    m_musicStarted = true;
}

void cl_Credits::FadeMusicOut()
{
    if (cl_SoundMixer* mixer = CreditsMixer())
        mixer->PlayMusic("", MUSIC_FADE_OUT, true, false);
}

bool cl_Credits::Update(float dt)
{
    // A roll that cannot show ends as one that has scrolled through: a chart waiting for its word goes on.
    if (m_refused)
        return EndWithDone();
    StartMusicWhenFree();
    // With time 5 and fadetime 2, a picture is opaque up to 5 s, has alpha 0.5 at 6 s and is
    // replaced at 7 s.
    m_imageClock += dt;
    if (m_imageClock >= m_currentImage.time)
    {
        // Testing the end of the fade first also keeps a fadetime of 0 away from the division
        // below: such a picture is switched as soon as its time is up.
        if (m_imageClock >= m_currentImage.time + m_currentImage.fadeTime)
            NextImage(m_currentIndex + 1);
        else
            SetFade(1.0f - (m_imageClock - m_currentImage.time) / m_currentImage.fadeTime);
    }
    // The test uses the scroll of the previous frame, so the frame that reaches the end still
    // returns true and the following one fades the music and fires the event.
    if (m_scroll < m_offset + 1.0f)
    {
        m_scroll += m_speed * dt;
        if (m_textUnit)
            m_textUnit->setTextureVScroll(m_scroll);
        return true;
    }
    FadeMusicOut();
    return EndWithDone();
}

// When FireEventAndGoOn returns true, the result is false and the run ends. Otherwise IsRunning
// decides, which keeps a newly started run alive.
bool cl_Credits::EndWithDone()
{
    // A roll the chart started afresh on the word is not this one's to end.
    return !FireEventAndGoOn("done") && IsRunning();
}

void cl_Credits::SetFade(float alpha)
{
    m_imageAlpha = alpha;
    if (m_imageUnit)
        PictureHelpers::SetManualAlpha(*m_imageUnit, alpha);
}

// The front panel takes over the picture that already shows behind it, at full alpha, so the
// switch is not seen; the back panel then gets the one after. With three pictures, index 1 puts 1
// in front and 2 behind, index 2 hides the back panel, and index 3 leaves the front as it is.
void cl_Credits::NextImage(int index)
{
    const int count = static_cast<int>(m_images.size());
    if (index < count)
    {
        const CreditsImage& image = m_images[static_cast<size_t>(index)];
        if (m_imageUnit)
            m_imageUnit->setTextureName(image.texture, Ogre::TEX_TYPE_2D);
        SetFade(1.0f);
        PlaceImage(m_imagePanel, image);
        m_imageClock = 0.0f;
        // Update reads the times from this copy, so it has to change together with the clock.
        m_currentImage = image;
        m_currentIndex = index;
    }
    if (index + 1 < count)
    {
        const CreditsImage& next = m_images[static_cast<size_t>(index + 1)];
        if (m_nextUnit)
            m_nextUnit->setTextureName(next.texture, Ogre::TEX_TYPE_2D);
        PlaceImage(m_nextPanel, next);
    }
    else if (m_nextPanel)
        m_nextPanel->hide();
}

void cl_Credits::KeyPressed(int key)
{
    // A refused run ignores Escape, because its next Update already reports "done".
    if (key != KEY_ESCAPE || m_refused)
        return;
    FadeMusicOut();
    // Fired last, since the chart may end the run in response.
    FireEvent("cancel");
}

void cl_Credits::End()
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // The overlay goes before its panels, so it does not hold elements that are already destroyed.
    PictureHelpers::DestroyOverlay(m_overlay);
    // After a refused Start the panels may never have been made, hence the test of each.
    for (Ogre::OverlayContainer* panel : {m_nextPanel, m_imagePanel, m_textPanel})
        if (panel)
            overlays.destroyOverlayElement(panel);
    m_nextPanel = nullptr;
    m_imagePanel = nullptr;
    m_textPanel = nullptr;
    // The materials go with the run, so the next run makes them afresh.
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    for (const char* material : {NEXT, IMAGE, TEXT})
        if (materials.resourceExists(material, CREDITS_GROUP))
            materials.remove(material, CREDITS_GROUP);
    // The units belonged to the passes of the materials just removed, so their pointers must not
    // outlive them.
    m_nextUnit = nullptr;
    m_imageUnit = nullptr;
    m_textUnit = nullptr;
    DestroyScene();
}
