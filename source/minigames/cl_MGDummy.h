#pragma once

#include "graphics/camera/cl_Shot.h"
#include "gui/OverlayResourceCheck.h"
#include "minigames/cl_Minigame.h"

#include <string>
#include <vector>

namespace Ogre
{
class Overlay;
class OverlayContainer;
class OverlayElement;
} // namespace Ogre

// Stands in for a minigame not built yet: shows its name and the event words its data lists, each under a
// number key (1..9, then 0), and fires the word of a pressed key, so that the charts can be played through.
// Tab hides and shows the text. With both a backdrop and a shot in its data it shows them while it runs.
class cl_MGDummy : public cl_Minigame
{
public:
    // Tab toggles the text; the number keys of the listed events.
    static constexpr int TAB_KEY = 15;       // OIS::KC_TAB
    static constexpr size_t MAX_EVENTS = 10; // keys 1..9 and 0

    struct Event
    {
        std::string word;
        std::string label; // the key as the list shows it
        int keyCode = 0;   // OIS; 0 for an event beyond the keys, which no key fires
    };

    ~cl_MGDummy() override;

    void LoadFromXml(const TiXmlElement* element) override;
    // Forgets the configuration, so that reading the element again (a chapter read anew) does not list its
    // events twice.
    void Reset() override;
    void Start(const std::string& name) override;
    void End() override;
    void KeyPressed(int key) override;
    // The text goes while the main menu is shown and comes back as it was.
    void Hide() override;
    void Show() override;

    const std::vector<Event>& GetEvents() const { return m_events; }
    // The two captions as Start builds them.
    std::string HeaderText() const;
    std::string ListText() const;
    bool IsTextHidden() const { return m_textHidden; }

private:
    // The key code and label of the event at index (from 0); past the last key, 0 and "\0" with a warning.
    static int GetKeycodeForIndex(size_t index);
    static std::string GetStringForIndex(size_t index);

    void BuildOverlay(const std::string& name);
    void DestroyOverlay();
    void ShowText(bool shown);

    bool m_textHidden = false;
    std::string m_backdrop;
    std::string m_shot;
    std::string m_previousBackdrop;
    cl_Shot m_previousShot;
    std::string m_displayName;
    std::vector<Event> m_events;
    OverlayResourceCheck m_fonts;

    // Owned by OGRE's overlay manager; made in Start, destroyed in End.
    Ogre::Overlay* m_overlay = nullptr;
    Ogre::OverlayContainer* m_container = nullptr;
    Ogre::OverlayElement* m_header = nullptr;
    Ogre::OverlayElement* m_list = nullptr;
};
