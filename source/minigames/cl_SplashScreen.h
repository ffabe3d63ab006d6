#pragma once

#include "minigames/PictureHelpers.h"
#include "minigames/cl_FullscreenMinigame.h"

#include <optional>
#include <string>
#include <vector>

namespace Ogre
{
class Overlay;
class OverlayElement;
class TextureUnitState;
} // namespace Ogre

// One picture of a splash screen: its texture and the part of it that the picture fills.
struct SplashImage
{
    std::string texture;
    PictureExtent extent;
};

// A picture's place on the screen, in viewport-relative units.
struct SplashLayout
{
    float left = 0.0f;
    float top = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

// How each picture of a splash screen comes and goes, as the data sets it (seconds).
struct SplashTiming
{
    float fadeIn = 1.0f;
    float hold = 5.0f;
    float fadeOut = 1.0f;
    float minimum = 0.0f; // after the fade-in, before input may cut the hold short
    bool skipOnInput = false;

    // The picture's alpha t seconds after it came; none once its fade-out is over.
    std::optional<float> AlphaAt(float t) const;
    // The picture's clock after an input at t: an input may only shorten the hold.
    float SkipFrom(float t) const;
};

// Still pictures shown full-screen one after the other, each fading in, staying and fading out; ends after
// the last. The application shows "startsplash" before the main menu and "endsplash" when the player quits.
class cl_SplashScreen : public cl_FullscreenMinigame
{
public:
    // Replaces the timing and the pictures (a chapter read again does not add them twice).
    void LoadFromXml(const TiXmlElement* element) override;
    void Start(const std::string& name) override;
    bool Update(float dt) override;
    void End() override;
    void MousePressed(float /*x*/, float /*y*/, int /*button*/) override { Skip(); }
    void KeyPressed(int /*key*/) override { Skip(); }

    // Where a picture of that aspect lies on a viewport of that aspect: the whole height of a wide screen,
    // the width of a 4:3 frame on a narrower one; centred.
    static SplashLayout LayoutOf(float pictureAspect, float viewportAspect);

    const SplashTiming& GetTiming() const { return m_timing; }
    const std::vector<SplashImage>& GetImages() const { return m_images; }
    float GetTimer() const { return m_timer; }
    float GetAlpha() const { return m_alpha; }
    // The picture on the screen; -1 before the first.
    int GetShownIndex() const { return m_nextIndex - 1; }

protected:
    // Back to the first picture; Start does so once the overlay is built. A splash screen without pictures
    // keeps its clock, so started again after it ended it ends at once.
    void Rewind();

private:
    // False, with nothing changed, past the last picture.
    bool ShowImage(int index);
    void Skip();
    void SetAlpha(float alpha);

    float m_viewportAspect = 4.0f / 3.0f;
    float m_timer = 0.0f;
    float m_alpha = 0.0f;
    SplashTiming m_timing;
    int m_nextIndex = 0;
    std::vector<SplashImage> m_images;
    bool m_refused = false;
    bool m_shownLogged = false; // "splash shown", the start-up's milestone, is written once a start
    Ogre::Overlay* m_overlay = nullptr;
    Ogre::OverlayElement* m_panel = nullptr;
    Ogre::TextureUnitState* m_unit = nullptr;
};
