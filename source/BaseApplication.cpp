/*
 * Brings OGRE and OIS up in a fixed order, serves their callbacks during the run and takes
 * everything down again. setup() is the spine: root, overlay system, script guards, resource
 * locations, render settings and window, then scene manager, camera, viewport, game, input devices
 * and resource loading, each step using what earlier ones left in the members. Failures meet in
 * the exit code, which setup() checks last. Once running, frameStarted() polls the devices and
 * frameEnded() refreshes the statistics; closing the window drops the input manager, and its null
 * pointer is what ends the frame loop.
 */
#include "BaseApplication.h"

#include "common/LogCall.h"
#include "common/OgreConfigFile.h"
#include "common/OgreResources.h"
#include "common/ScriptImportGuard.h"
#include "common/ScriptVariableGuard.h"
#include "common/StringHelpers.h"
#include "platform/Desktop.h"
#include "platform/FatalError.h"
#include "platform/HardwareCursor.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreStringConverter.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayElement.h>
#include <Overlay/OgreOverlayManager.h>
#include <Overlay/OgreOverlaySystem.h>

#include <cstdlib>

const char* const BaseApplication::RENDER_SYSTEM = "OpenGL Rendering Subsystem";
const char* const BaseApplication::WINDOW_TITLE = "The Quillmere";
const char* const BaseApplication::DEFAULT_VIDEO_MODE = "800 x 600 @ 32-bit colour";
const char* const BaseApplication::STARTUP_FAILED = "The Quillmere can't start";

namespace
{
// "1280 x 1024 @ 32-bit colour" and "1280 x 1024" name the same mode.
std::string ModeSize(const std::string& mode)
{
    // "1280 x 1024 @ 32-bit colour" is cut to "1280 x 1024 " and the trim removes the last blank,
    // so it equals a mode listed without colour depth.
    const size_t at = mode.find('@');
    std::string size = at == std::string::npos ? mode : mode.substr(0, at);
    Ogre::StringUtil::trim(size);
    return size;
}

// Returns the first match as a pointer into the caller's list, valid only while that list lives,
// or null when no entry has the wanted size.
const std::string* FindMode(const std::vector<std::string>& modes, const std::string& wanted)
{
    for (const std::string& mode : modes)
    {
        if (ModeSize(mode) == ModeSize(wanted))
            return &mode;
    }
    return nullptr;
}
} // namespace

BaseApplication::BaseApplication() = default;

BaseApplication::~BaseApplication()
{
    // Still set after the window was closed, so the listener and the message pump's entry are
    // removed here in either case, before the root's shutdown takes the window.
    if (m_window)
    {
        OgreBites::WindowEventUtilities::removeWindowEventListener(m_window, this);
        OgreBites::WindowEventUtilities::_removeRenderWindow(m_window);
    }
    // Does nothing when windowClosed() already released the devices.
    DestroyInput();
    if (m_root)
        m_root->shutdown();
    // The overlay system and both guards go while the root object still exists. The root is a
    // plain pointer and is deleted by hand; deleting null is harmless when setup stopped before
    // making it.
    m_overlaySystem.reset();
    m_scriptGuard.reset();
    m_importGuard.reset();
    delete m_root;
}

void BaseApplication::DestroyInput()
{
    // Makes a second call harmless: both the closing of the window and the destructor come here.
    if (!m_inputManager)
        return;
    m_inputManager->destroyInputObject(m_mouse);
    m_inputManager->destroyInputObject(m_keyboard);
    OIS::InputManager::destroyInputSystem(m_inputManager);
    // The nulls are read elsewhere: windowResized() checks the mouse and frameStarted() the input
    // manager before touching a device.
    m_mouse = nullptr;
    m_keyboard = nullptr;
    m_inputManager = nullptr;
}

void BaseApplication::ReportFatalError(const std::string& caption, const std::string& text)
{
    platform::ShowFatalError(caption, text);
    MarkFailed();
}

std::string BaseApplication::DescribeException(const Ogre::Exception& exception)
{
    return exception.getDescription() + " in " + exception.getSource();
}

bool BaseApplication::setup()
{
    // Without a display OGRE's render system fails inside the root's constructor, with a message that
    // means nothing to a player.
    const std::string displayProblem = platform::DisplayProblem();
    if (!displayProblem.empty())
    {
        ReportFatalError(STARTUP_FAILED, displayProblem +
                                             ". The game needs a graphical desktop (an X server): start it "
                                             "from a desktop session.");
        return false;
    }
    platform::PrepareWindowClosing();
    createRoot();
    // Overlays need their system right after the root, whoever made the root.
    m_overlaySystem = std::make_unique<Ogre::OverlaySystem>();
    // Before the first script is parsed.
    m_scriptGuard = std::make_unique<ScriptVariableGuard>();
    m_importGuard = std::make_unique<ScriptImportGuard>();
    WriteToOgreLog("Setup Resources:");
    // Runs before there is a window, so this step is for naming locations; the groups are
    // initialised in loadResources(), once the render system can take textures and materials.
    setupResources();
    WriteToOgreLog("Configure:");
    if (!configure())
        return false;
    WriteToOgreLog("Init Ogre:");
    chooseSceneManager();
    createCamera();
    createViewports();
    // Set ahead of loadResources(), because a texture takes the default that holds when it is
    // created.
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);
    initGame();
    createFrameListener();
    createResourceListener();
    WriteToOgreLog("Load Resources:");
    loadResources();
    createScene();
    // Steps that return nothing can still fail the run through ReportFatalError() or MarkFailed();
    // this is where that turns into a false result.
    return m_exitCode == EXIT_SUCCESS;
}

void BaseApplication::createRoot()
{
    m_ogreConfigFile = OgreConfigFile::NAME;
    CreateRoot("plugins.cfg", "Ogre.log");
}

void BaseApplication::CreateRoot(const std::string& pluginsFile, const std::string& logFile)
{
    // OGRE's lines go to its log file only, from the first one on: the terminal is left to the program's own
    // messages. OGRE uses a log manager that exists before its root.
    m_logManager = std::make_unique<Ogre::LogManager>();
    // The flags make this the default log and keep its lines from being echoed to the debugger
    // output.
    m_logManager->createLog(logFile, true, false);
    m_root = new Ogre::Root(pluginsFile, m_ogreConfigFile, logFile);
}

std::string BaseApplication::ChooseVideoMode(const std::string& savedMode, bool configRestored,
                                             const std::string& desktopMode,
                                             const std::vector<std::string>& possibleModes)
{
    // Without a restored file the "saved" mode is merely the render system's current value, not a
    // kept choice, so it is passed over. With one, a saved "1280 x 1024 @ 32-bit colour" matches
    // an offered "1280 x 1024", and the offered wording is returned.
    if (configRestored && !savedMode.empty())
    {
        if (const std::string* mode = FindMode(possibleModes, savedMode))
            return *mode;
        LOG_WARNING("%s: the video mode '%s' is none the render system offers; another one is taken.",
                    OgreConfigFile::NAME, savedMode.c_str());
    }
    if (const std::string* mode = FindMode(possibleModes, desktopMode))
        return *mode;
    if (const std::string* mode = FindMode(possibleModes, DEFAULT_VIDEO_MODE))
        return *mode;
    // Reached when not even the default's size is offered, for example with an empty list.
    return DEFAULT_VIDEO_MODE;
}

bool BaseApplication::configure()
{
    const platform::ScreenSize desktop = platform::DesktopSize();
    const std::string desktopMode = Format("%i x %i @ 32-bit colour", desktop.width, desktop.height);

    Ogre::RenderSystem* renderSystem = m_root->getRenderSystemByName(RENDER_SYSTEM);
    if (!renderSystem)
    {
        ReportFatalError(STARTUP_FAILED,
                         Format("the render system '%s' is not available: plugins.cfg names no plug-in "
                                "that provides it, or the plug-in did not load (the log says why).",
                                RENDER_SYSTEM));
        return false;
    }
    m_root->setRenderSystem(renderSystem);
    // Settings that cannot be used are replaced by the ones written below.
    const bool restored = OgreConfigFile::Restore(*m_root, m_ogreConfigFile);

    const Ogre::ConfigOptionMap& options = renderSystem->getConfigOptions();
    // Copied as text before the options are changed below, since the map belongs to the render
    // system.
    const std::string savedMode = options.count("Video Mode") ? options.at("Video Mode").currentValue : "";
    renderSystem->setConfigOption("Full Screen", "Yes");

    // Looked up again after the full-screen change, so the list of modes is the one that goes with
    // it. A missing option gives an empty list, which ChooseVideoMode() accepts.
    const Ogre::ConfigOptionMap& current = renderSystem->getConfigOptions();
    const auto videoMode = current.find("Video Mode");
    const std::vector<std::string> possible =
        videoMode == current.end() ? std::vector<std::string>() : videoMode->second.possibleValues;
    renderSystem->setConfigOption("Video Mode", ChooseVideoMode(savedMode, restored, desktopMode, possible));
    OgreConfigFile::Save(*m_root, m_ogreConfigFile); // logs a file it cannot write

    // Passing true lets OGRE create the window itself from the options just set, so they must be
    // complete by now.
    m_window = m_root->initialise(true, WINDOW_TITLE);
    // The message pump serves only the windows it was told of.
    OgreBites::WindowEventUtilities::_addRenderWindow(m_window);
    unsigned long windowHandle = 0;
    m_window->getCustomAttribute("WINDOW", &windowHandle);
    platform::SetWindowIcon(windowHandle);
    platform::SetCursorWindow(windowHandle);
    return true;
}

void BaseApplication::chooseSceneManager()
{
    m_sceneManager =
        m_root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, "sm_game");
    // The overlay system adds its overlays to the render queue as a listener; a scene manager
    // without it would draw none.
    m_sceneManager->addRenderQueueListener(m_overlaySystem.get());
}

void BaseApplication::createCamera()
{
    m_camera = m_sceneManager->createCamera("PlayerCam");
}

void BaseApplication::createViewports()
{
    Ogre::Viewport* viewport = m_window->addViewport(m_camera);
    viewport->setBackgroundColour(Ogre::ColourValue(0, 0, 0));
    // Both sizes are converted before dividing: 800 by 600 gives about 1.33, where whole numbers
    // would give 1.
    m_camera->setAspectRatio(Ogre::Real(viewport->getActualWidth()) /
                             Ogre::Real(viewport->getActualHeight()));
}

void BaseApplication::createFrameListener()
{
    // Null when no overlay of that name is known yet, which the code below and updateStats() allow
    // for.
    m_debugOverlay = Ogre::OverlayManager::getSingleton().getByName("Core/DebugOverlay");
    WriteToOgreLog("*** Initializing OIS ***");

    size_t windowHandle = 0;
    m_window->getCustomAttribute("WINDOW", &windowHandle);
    OIS::ParamList parameters;
    parameters.insert(std::make_pair("WINDOW", std::to_string(windowHandle)));
    // OIS would otherwise grab and hide the pointer and keyboard of the whole desktop.
    parameters.insert(std::make_pair("x11_mouse_grab", "false"));
    parameters.insert(std::make_pair("x11_keyboard_grab", "false"));
    parameters.insert(std::make_pair("x11_mouse_hide", "false"));
    m_inputManager = OIS::InputManager::createInputSystem(parameters);
    // The true asks for buffered input, without which OIS would not call the key and mouse
    // listeners. The events arrive during capture() in frameStarted().
    m_keyboard = static_cast<OIS::Keyboard*>(m_inputManager->createInputObject(OIS::OISKeyboard, true));
    m_mouse = static_cast<OIS::Mouse*>(m_inputManager->createInputObject(OIS::OISMouse, true));

    m_mouse->setEventCallback(this);
    m_keyboard->setEventCallback(this);
    m_keyboard->setTextTranslation(OIS::Keyboard::Unicode);

    // Called by hand to give OIS the window's size at once, rather than waiting for a first resize
    // event.
    windowResized(m_window);
    OgreBites::WindowEventUtilities::addWindowEventListener(m_window, this);

    m_window->resetStatistics();
    if (m_debugOverlay)
        m_debugOverlay->hide();
    // Registered last, so that no frame callback comes before the devices exist.
    m_root->addFrameListener(this);
}

void BaseApplication::loadResources()
{
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
}

bool BaseApplication::frameStarted(const Ogre::FrameEvent&)
{
    // Returning false makes renderOneFrame() return false, which ends the main loop. The input
    // manager stands for both devices, as they are created and destroyed together with it.
    if (!m_window || m_window->isClosed() || !m_inputManager)
        return false;
    m_keyboard->capture();
    m_mouse->capture();
    return true;
}

bool BaseApplication::frameEnded(const Ogre::FrameEvent&)
{
    updateStats();
    return true;
}

void BaseApplication::updateStats()
{
    if (!m_debugOverlay)
        return;
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    const Ogre::RenderTarget::FrameStats& stats = m_window->getStatistics();
    const struct
    {
        const char* element;
        const char* prefix;
        std::string value;
    } lines[] = {
        {"Core/CurrFps", "Current FPS: ", Ogre::StringConverter::toString(stats.lastFPS)},
        {"Core/AverageFps", "Average FPS: ", Ogre::StringConverter::toString(stats.avgFPS)},
        {"Core/BestFps", "Best FPS: ", Ogre::StringConverter::toString(stats.bestFPS)},
        {"Core/WorstFps", "Worst FPS: ", Ogre::StringConverter::toString(stats.worstFPS)},
        {"Core/NumTris", "Triangle Count: ", Ogre::StringConverter::toString(stats.triangleCount)},
        {"Core/DebugText", "", m_debugText},
    };
    for (const auto& line : lines)
    {
        // Asked first because OGRE throws for an element it does not know; a line the overlay
        // lacks is just skipped.
        if (overlays.hasOverlayElement(line.element))
            overlays.getOverlayElement(line.element)->setCaption(line.prefix + line.value);
    }
}

void BaseApplication::windowResized(Ogre::RenderWindow* window)
{
    if (!m_mouse)
        return;
    // OIS hands the state out as const but declares width and height mutable, so that the window's
    // size can be written into it. Positions are scaled against these values.
    const OIS::MouseState& state = m_mouse->getMouseState();
    state.width = static_cast<int>(window->getWidth());
    state.height = static_cast<int>(window->getHeight());
}

void BaseApplication::windowClosed(Ogre::RenderWindow* window)
{
    // Events of other windows must not take the input devices away.
    if (window != m_window)
        return;
    // m_window is kept, as the destructor still needs it to unregister; the missing input manager
    // makes the next frameStarted() stop the loop.
    DestroyInput();
    platform::SetCursorWindow(0);
}
