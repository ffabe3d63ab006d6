#pragma once

#include "gui/ILoadingProgress.h"

#include <OgreResourceGroupManager.h>

#include <chrono>
#include <string>

namespace Ogre
{
class RenderWindow;
}

// A screen shown while OGRE parses and loads resource groups and a chapter's data loads: it turns OGRE's
// resource-group notifications and the data loader's items into one progress from 0 to 1 and a caption,
// and renders the window after a step, since the main loop does not run while loading: at most one frame in
// FRAME_GAP, as a frame costs more than most steps, and none sooner than LOADING_PER_FRAME times the last
// frame's time after it, so that a slow renderer (software GL) does not spend most of the loading drawing.
// The drawing is the subclasses'.
//
// The loader sets the window and the shares, calls OnStart and renders the window once, listens with the
// screen while it loads, then calls OnEnd and sets the window back to null before deleting the screen.
class cl_LoadingScreen : public Ogre::ResourceGroupListener, public ILoadingProgress
{
public:
    // The part of a group's share spent on parsing its scripts; loading its resources gets the rest.
    static constexpr float SCRIPT_SHARE = 0.7f;
    // The least time from the end of one frame of the screen to the next.
    static constexpr std::chrono::milliseconds FRAME_GAP{50};
    // How many times as long as the last frame took the loading goes on before the next frame.
    static constexpr int LOADING_PER_FRAME = 2;

    ~cl_LoadingScreen() override = default;

    // The window rendered after the steps (not owned); null renders nothing.
    void SetRenderWindow(Ogre::RenderWindow* window) { m_renderWindow = window; }
    // How the bar is shared out: dataShare is the part for the items reported through ILoadingProgress;
    // the rest goes to scriptGroups groups parsed and loadGroups groups loaded (none: the groups move
    // nothing); dataLoads data loads report.
    void SetShares(float dataShare, int scriptGroups, int loadGroups, int dataLoads);
    // From 0 to 1: steps beyond those the shares foresaw leave it at 1.
    float GetProgress() const { return static_cast<float>(m_progress); }
    // The time from the end of the last frame before a step is drawn: FRAME_GAP, or LOADING_PER_FRAME
    // times the last frame's time when that is longer.
    std::chrono::steady_clock::duration GetFrameGap() const;
    const std::string& GetCaption() const { return m_caption; }

    void resourceGroupScriptingStarted(const Ogre::String& groupName, size_t scriptCount) override;
    void scriptParseStarted(const Ogre::String& scriptName, bool& skipThisScript) override;
    void scriptParseEnded(const Ogre::String& scriptName, bool skipped) override;
    void resourceGroupScriptingEnded(const Ogre::String& groupName) override;
    void resourceGroupLoadStarted(const Ogre::String& groupName, size_t resourceCount) override;
    // A null resource leaves the caption empty.
    void resourceLoadStarted(const Ogre::ResourcePtr& resource) override;
    void resourceLoadEnded() override;
    void worldGeometryStageStarted(const Ogre::String& description) override;
    void worldGeometryStageEnded() override;
    void resourceGroupLoadEnded(const Ogre::String& groupName) override;

    // A screen configured without data loads takes one (logged). No items (count 0 or less) step by 0.
    // The only notification that renders nothing.
    void OnDataLoadStarted(int count) override;
    void OnDataLoaded() override;
    void OnDataLoadEnded() override {}

    // Builds the screen with the progress as set.
    virtual void OnStart() = 0;
    virtual void OnProgress() = 0;
    virtual void OnCaptionChanged() = 0;
    // Takes the screen down.
    virtual void OnEnd() = 0;

private:
    // Adds the step to the progress, at most up to 1, then OnProgress and a render.
    void Advance();
    // Sets the caption, then OnCaptionChanged and a render.
    void ChangeCaption(const std::string& caption);
    void Render();

    Ogre::RenderWindow* m_renderWindow = nullptr;
    std::chrono::steady_clock::time_point m_frameEnded;
    std::chrono::steady_clock::duration m_frameTime{};
    bool m_rendered = false;
    // Summed in double: the float sum of a group's many small steps falls short of the group's share, and a
    // finished load would stand at 99%.
    double m_step = 0.0;
    double m_progress = 0.0;
    std::string m_caption;
    float m_dataShare = 0.0f;
    int m_scriptGroups = 0;
    int m_loadGroups = 0;
    int m_dataLoads = 0;
};
