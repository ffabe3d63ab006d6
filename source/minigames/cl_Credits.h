#pragma once

#include "minigames/cl_FullscreenMinigame.h"

#include <OgreVector.h>

#include <string>
#include <vector>

namespace Ogre
{
class Overlay;
class OverlayContainer;
class TextureUnitState;
} // namespace Ogre

// One background picture of the credits.
struct CreditsImage
{
    std::string texture;
    float time = 0.0f;     // seconds shown fully
    float fadeTime = 0.0f; // seconds of its fade into the next
    float width = 1.0f;    // proportions; only their ratio counts
    float height = 1.0f;
};

// The closing credits: a tall texture of the credits text scrolls up through a column in the middle while
// background pictures, each fitted whole into the screen, cross-fade one into the next and music plays. Fires
// "done" once the text has scrolled through (and ends), "cancel" on Escape.
class cl_Credits : public cl_FullscreenMinigame
{
public:
    // Replaces the pictures (a chapter read again does not add them twice). A duration that is no number
    // above 0 is logged and the scroll speed kept; a picture whose width or height is not above 0 is logged
    // and fitted as a square.
    void LoadFromXml(const TiXmlElement* element) override;
    // Fewer than two pictures or a texture that cannot be found or that OGRE cannot read: refused (logged),
    // it ends at its first update.
    void Start(const std::string& name) override;
    bool Update(float dt) override;
    void KeyPressed(int key) override;
    void End() override;

    // The picture fitted whole into a viewport of vw x vh pixels, its proportions kept; and its place,
    // centred.
    static Ogre::Vector2 ImageSize(const CreditsImage& image, float vw, float vh);
    static Ogre::Vector2 ImagePosition(const CreditsImage& image, float vw, float vh);

    const std::vector<CreditsImage>& GetImages() const { return m_images; }
    int GetCurrentIndex() const { return m_currentIndex; }
    float GetImageAlpha() const { return m_imageAlpha; }
    float GetScroll() const { return m_scroll; }
    bool IsMusicStarted() const { return m_musicStarted; }

protected:
    // Back to the first picture and the text's start, the music asked for when no other plays; false, logged
    // with the name, with fewer than two pictures.
    bool Rewind(const std::string& name);

private:
    void NextImage(int index);
    void SetFade(float alpha);
    // Starts the credits' music when the mixer plays none.
    void StartMusicWhenFree();
    // Fades whatever music plays out over 3 s.
    static void FadeMusicOut();
    // Fires "done"; the result for Update: whether this run goes on after the chart's reaction.
    bool EndWithDone();
    // Loads the texture into "GAMEDATA" when OGRE does not know it yet; false (logged) when there is none
    // or OGRE cannot read its file.
    bool EnsureTexture(const std::string& texture) const;
    // The material showing the texture with a manual alpha (made afresh for each run, removed at End).
    Ogre::TextureUnitState* CreateCreditsMaterial(const std::string& material, const std::string& texture);
    Ogre::OverlayContainer* CreateCreditsPanel(const std::string& name, const Ogre::Vector2& size,
                                               const Ogre::Vector2& position);
    void PlaceImage(Ogre::OverlayContainer* panel, const CreditsImage& image);

    std::string m_music;
    bool m_musicStarted = false;
    bool m_refused = false;
    std::string m_name;
    Ogre::Overlay* m_overlay = nullptr;
    Ogre::OverlayContainer* m_nextPanel = nullptr;
    Ogre::OverlayContainer* m_imagePanel = nullptr;
    Ogre::OverlayContainer* m_textPanel = nullptr;
    Ogre::TextureUnitState* m_nextUnit = nullptr;
    Ogre::TextureUnitState* m_imageUnit = nullptr;
    Ogre::TextureUnitState* m_textUnit = nullptr;
    std::string m_creditsTexture;
    float m_textWidth = 0.0f;
    float m_textHeight = 0.0f;
    float m_offset = 0.0f;
    float m_speed = 0.0f;
    float m_scroll = 0.0f;
    std::vector<CreditsImage> m_images;
    CreditsImage m_currentImage;
    int m_currentIndex = 0;
    float m_imageClock = 0.0f;
    float m_imageAlpha = 1.0f;
    float m_viewportWidth = 800.0f;
    float m_viewportHeight = 600.0f;
};
