#pragma once

#include "minigames/PictureHelpers.h"
#include "minigames/cl_FullscreenMinigame.h"

#include <string>
#include <vector>

class cl_TarqTextAreaOverlayElement;

namespace Ogre
{
class Overlay;
class OverlayContainer;
class TextureUnitState;
} // namespace Ogre

// One picture of the screensaver with its caption line.
struct ScreensaverImage
{
    std::string texture;
    std::string caption;
    float duration = 10.0f; // seconds before its cross-fade to the next begins
    PictureExtent extent;
};

// A slideshow in a 16:10 frame: each picture stays for its time, then cross-fades into the next, a caption
// line under it; without loop it ends when the last picture has become fully visible.
class cl_Screensaver : public cl_FullscreenMinigame
{
public:
    // Replaces the pictures (a chapter read again does not add them twice); durations and fade time keep
    // their earlier values where the element gives none.
    void LoadFromXml(const TiXmlElement* element) override;
    // A screensaver without pictures is refused (logged) and ends at its first update.
    void Start(const std::string& name) override;
    bool Update(float dt) override;
    void End() override;

    // The width of a 16:10 frame relative to the viewport's width.
    static float FrameWidth(float viewportWidth, float viewportHeight);

    const std::vector<ScreensaverImage>& GetImages() const { return m_images; }
    int GetCurrentIndex() const { return m_currentIndex; }
    // The picture behind the current one (shown through its fade); past the end without loop.
    int GetNextIndex() const { return m_nextIndex; }
    const std::string& GetCaption() const { return m_caption; }
    float GetImageAlpha() const { return m_imageAlpha; }

protected:
    // Back to the first picture; false, logged with the name, when there are none.
    bool Rewind(const std::string& name);

private:
    // On to the next picture; false when the show is over.
    bool NextImage();
    void SetImageAlpha(float alpha);

    Ogre::Overlay* m_overlay = nullptr;
    Ogre::OverlayContainer* m_framePanel = nullptr;
    Ogre::OverlayContainer* m_imagePanel = nullptr;
    cl_TarqTextAreaOverlayElement* m_captionText = nullptr;
    Ogre::TextureUnitState* m_frameUnit = nullptr;
    Ogre::TextureUnitState* m_imageUnit = nullptr;
    std::vector<ScreensaverImage> m_images;
    int m_currentIndex = 0;
    int m_nextIndex = 0;
    bool m_loop = false;
    bool m_refused = false;
    float m_defaultDuration = 10.0f;
    float m_fadeTime = 1.0f;
    float m_remaining = 0.0f;
    float m_imageAlpha = 1.0f;
    std::string m_caption;
};
