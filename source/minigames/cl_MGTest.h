#pragma once

#include "gui/OverlayResourceCheck.h"
#include "minigames/cl_FullscreenMinigame.h"

#include <OgreColourValue.h>
#include <OgreMaterial.h>
#include <OgreResourceManager.h>
#include <OgreVector.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class Entity;
class Overlay;
class OverlayContainer;
class OverlayElement;
} // namespace Ogre
class cl_TarqTextAreaOverlayElement;

// A developer's viewer of the game's looks: one object at a time in an empty scene with a movable light;
// pages through every material and texture OGRE knows (optionally of one resource group only) and puts the
// chosen one on the object, a texture on a plane over a chessboard. Its objects are the meshes of its
// element's `object objfile` entries; its chessboard and light pictures come from the data's "test"
// folder. It never ends by itself: Escape or its "EXIT" button stop it.
class cl_MGTest : public cl_FullscreenMinigame
{
public:
    // Rows of the list; also the unit of the list's layout.
    static constexpr uint16_t PAGE_SIZE = 10;
    // The caption of the group button that filters nothing.
    static const char* const ALL;

    ~cl_MGTest() override;

    // False (the manager ends it) when Start could not build the viewer: it would take every key, Escape
    // too, and show nothing.
    bool Update(float dt) override;
    void MouseMoved(float x, float y) override;
    void MousePressed(float x, float y, int button) override;
    void MouseReleased(float x, float y, int button) override;
    void KeyPressed(int key) override;
    // No cheat here.
    void KeyReleased(int key) override;
    // Appends the object files of the element, also when it is read again (a file named twice is shown
    // once); an entry without objfile is logged and passed over.
    void LoadFromXml(const TiXmlElement* element) override;
    void Start(const std::string& name) override;
    void End() override;

    const std::vector<std::string>& GetObjectFiles() const { return m_objectFiles; }
    uint16_t GetPage() const { return m_page; }
    bool IsMaterialMode() const { return m_materialMode; }

    // Pages of count items, the last one possibly part full.
    static uint16_t PageCount(uint32_t count);
    // The first of the five page numbers shown (1-based) on the 0-based page of pages: the page itself
    // leads while four pages follow it, then the last five pages stay.
    static int FirstPageNumber(uint16_t page, uint16_t pages);
    // The manager's resources of the group named by caption; all of them for ALL or an empty caption.
    static uint32_t CountResources(Ogre::ResourceManager& manager, const std::string& caption);
    // One step of the ambient light's grey, brighter or darker, within black and white. False when the end
    // is reached and nothing changed.
    static bool StepAmbient(Ogre::ColourValue& ambient, bool brighter);
    // The object a numpad key chooses (0 to 9); -1 for any other key.
    static int NumpadObject(int key);

private:
    using ResourceCursor = Ogre::ResourceManager::ResourceMapIterator;

    cl_TarqTextAreaOverlayElement* CreateText(const std::string& name, float left, float top,
                                              const std::string& caption, const Ogre::ColourValue* colour,
                                              bool fitToText);
    void CreateMaterials();
    void CreateObjects();
    void CreateLight();
    void ShowObject();
    void ShowMaterial(const std::string& name, bool filtered);
    void ShowTexture(const std::string& name, bool filtered);
    // Shows the next item of the cursor (that passes the filter when filtered); restarts the cursor after
    // the last item.
    void ShowNext(std::unique_ptr<ResourceCursor>& cursor, Ogre::ResourceManager& manager, bool filtered);
    void ShowNamed(std::unique_ptr<ResourceCursor>& cursor, Ogre::ResourceManager& manager,
                   const std::string& name);
    void ApplyItem(const Ogre::Resource& item);
    void MarkShownEntry();
    void ApplyAlphaMode();
    void ApplyBrowseMode();
    void MoveObject(const Ogre::Vector3& d);
    void MoveLight(const Ogre::Vector3& d);
    void SetLightMarkerVisible(bool visible);
    void ChooseObject(int index);
    void CreateListButtons();
    void CreatePageNumberButtons();
    void CreateGroupButtons();
    void DestroyButtons();
    void FillPage();
    void UpdatePageButtons();
    void OnPageButton(Ogre::OverlayElement* button);
    void SelectGroup(Ogre::OverlayElement* button);
    Ogre::OverlayElement* GetListButtonAt(float x, float y) const;
    Ogre::OverlayElement* GetPageButtonAt(float x, float y) const;
    Ogre::OverlayElement* GetGroupButtonAt(float x, float y) const;
    Ogre::ResourceManager& CurrentManager() const;
    bool PassesFilter(const Ogre::Resource& item) const;
    std::string GroupFilter() const;
    uint32_t CurrentCount() const;

    Ogre::Overlay* m_overlay = nullptr;
    Ogre::OverlayContainer* m_panel = nullptr;
    cl_TarqTextAreaOverlayElement* m_infoText = nullptr;
    cl_TarqTextAreaOverlayElement* m_toggleText = nullptr;
    cl_TarqTextAreaOverlayElement* m_exitText = nullptr;
    cl_TarqTextAreaOverlayElement* m_alphaText = nullptr;
    Ogre::MaterialPtr m_testMaterial;
    std::vector<cl_TarqTextAreaOverlayElement*> m_listButtons;
    std::vector<cl_TarqTextAreaOverlayElement*> m_pageButtons;
    std::vector<cl_TarqTextAreaOverlayElement*> m_groupButtons;
    Ogre::OverlayElement* m_hoveredButton = nullptr;
    Ogre::OverlayElement* m_selectedGroupButton = nullptr;
    uint16_t m_page = 0;
    uint32_t m_textureCount = 0;
    uint32_t m_materialCount = 0;
    std::vector<std::string> m_objectFiles;
    std::vector<Ogre::Entity*> m_objects;
    uint16_t m_currentObject = 0;
    std::unique_ptr<ResourceCursor> m_materialCursor;
    std::unique_ptr<ResourceCursor> m_textureCursor;
    bool m_materialMode = true;
    bool m_alphaMode = false;
    bool m_dragging = false;
    float m_lastMouseX = 0.0f;
    float m_lastMouseY = 0.0f;
    bool m_lightMarkerVisible = true;
    OverlayResourceCheck m_resources;
};
