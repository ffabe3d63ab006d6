/*
 * Puts a film on the screen in place of the game and hands the screen back afterwards. Play calls
 * Begin, which builds the scene and the video manager on first use, then creates the clip, sizes
 * texture and quad for it, blackens the picture and starts it. From then on Update moves the
 * clip's time on and CopyFrameToTexture brings the frame now due into m_texture, which the quad's
 * material shows. m_clip is the state they share: it is set by a successful Play and cleared by
 * Stop, which then calls End. Begin and End must stay paired, since End relies on what Begin noted
 * in m_menuWasShown.
 */
#include "gamecomponents/cl_VideoPlayer.h"

#include "TarqApp.h"
#include "common/LogCall.h"
#include "common/cl_GameTime.h"
#include "gamecomponents/OgreTheoraDataStream.h"
#include "gamecomponents/SoundPlaybackInterfaceFactory.h"
#include "gamecomponents/cl_DialogSystem.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/scene/cl_Curtain.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/OverlayViewport.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "platform/TheoraVideoClip.h"
#include "platform/TheoraVideoFrame.h"
#include "platform/TheoraVideoManager.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundChannel.h"

#include <OgreCamera.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <Overlay/OgreOverlaySystem.h>

#include <algorithm>
#include <cstring>

namespace
{
const char* const MATERIAL = "video_material";
// The sounds a video pauses: game sounds and music.
const int PAUSED_CHANNELS[] = {2, 0};

// The video library's messages.
void ogrevideo_log(std::string message)
{
    // The message goes in as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    LOG_INFO("OgreVideo '%s'", message.c_str());
}

// Null when there is no application or it is not a TarqApp; Begin and End then leave the camera
// alone.
TarqApp* PlayerApplication()
{
    return dynamic_cast<TarqApp*>(BaseApplication::GetInstance());
}

cl_IngameMenu* PlayerIngameMenu()
{
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    return gui ? &gui->GetIngameMenu() : nullptr;
}

// Shows or hides the curtain's overlay at once.
void ShowCurtain(bool shown)
{
    cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    if (cl_Curtain* curtain = scenes ? scenes->GetCurtain() : nullptr)
    {
        curtain->SetShown(shown);
        curtain->Update(0.0f);
    }
}

// Begin and End go through the same list, so what one pauses the other resumes. The speech
// channel, which carries the video's own sound, must stay out of the list or the film would fall
// silent.
void PauseSounds(bool paused)
{
    cl_Sound* sound = cl_Sound::GetInstance();
    if (!sound)
        return;
    for (int channel : PAUSED_CHANNELS)
    {
        if (paused)
            sound->GetChannel(channel).PauseAll();
        else
            sound->GetChannel(channel).ResumeAll();
    }
}

// 2 to the power of (the index of the highest bit set + 1): 640 gives 1024, 512 gives 1024.
int TextureSide(int clipSide)
{
    // A side of 0 or less skips the loop and gives 1. The result is always larger than a positive
    // clip side, so the picture never fills the texture completely and PrepareTexture has to scale
    // it.
    int side = 1;
    while (clipSide > 0)
    {
        side *= 2;
        clipSide /= 2;
    }
    return side;
}
} // namespace

// m_frames is the last member declared, so everything Update uses is already set up when the
// registration is made, and the registration is the first member to go on destruction.
cl_VideoPlayer::cl_VideoPlayer() : m_frames(cl_GameTime::GetInstance(), this, TIME_GROUP, 999) {}

// The manager stops its worker, then destroys the clip, whose sound stops with it; the sound factory goes
// after the manager.
cl_VideoPlayer::~cl_VideoPlayer() = default;

void cl_VideoPlayer::Update(float dt)
{
    if (m_waiting && TimeFlows())
    {
        // A copy, because Play takes its name by reference and clears m_waiting itself: a
        // reference into m_waiting would dangle before the file is opened.
        const std::string fileName = *m_waiting;
        m_waiting.reset();
        Play(fileName);
        return;
    }
    // Checked before the time moves on, so the last picture stays up until the update after the
    // one that reached the end.
    if (m_clip && m_clip->getDuration() <= m_clip->getTimePosition())
        Stop();
    if (!m_clip)
        return;
    // The time has to move on before the copy, because the clip picks its next frame by its time
    // position.
    m_videoManager->update(dt);
    CopyFrameToTexture();
}

void cl_VideoPlayer::CopyFrameToTexture()
{
    // Without a frame that is due, the texture is left untouched and the previous picture stays on
    // the screen.
    TheoraVideoFrame* frame = m_clip->getNextFrame();
    if (!frame)
        return;
    Ogre::HardwarePixelBuffer& buffer = *m_texture->getBuffer();
    const Ogre::PixelBox& target = buffer.lock(Ogre::Box(0, 0, buffer.getWidth(), buffer.getHeight()),
                                               Ogre::HardwareBuffer::HBL_DISCARD);
    // Row by row: a frame's row (a power of two at least as wide as the picture) may be narrower than the
    // texture's, as for a 512 pixel wide video in a 1024 wide texture.
    const size_t rowBytes =
        static_cast<size_t>(std::min<uint32_t>(static_cast<uint32_t>(frame->getStride()), target.rowPitch)) *
        4;
    // The smaller of the two heights, so that the loop neither reads past the frame nor writes
    // past the texture.
    const int rows = std::min(frame->getHeight(), static_cast<int>(buffer.getHeight()));
    const unsigned char* source = frame->getBuffer();
    auto* destination = static_cast<unsigned char*>(target.data);
    for (int row = 0; row < rows; ++row)
    {
        std::memcpy(destination, source, rowBytes);
        // Source and target step by their own row lengths, counted in pixels of 4 bytes. With a
        // stride of 512 and a pitch of 1024, 2048 bytes are copied a row, while the source moves
        // on by 2048 and the target by 4096.
        source += static_cast<size_t>(frame->getStride()) * 4;
        destination += static_cast<size_t>(target.rowPitch) * 4;
    }
    buffer.unlock();
    // The frame is handed back last: its buffer is read by the loop above and may be reused once
    // it is popped.
    m_clip->popFrame();
}

void cl_VideoPlayer::Play(const std::string& fileName)
{
    // The start-up Lua runs before OGRE is up: there is no screen to show a video on yet.
    if (!Ogre::Root::getSingletonPtr())
    {
        LOG_ERROR("The video '%s' cannot be played before the game's window is open.", fileName.c_str());
        return;
    }
    m_waiting.reset();
    // Stopping the old video first runs End, which shows the menu again. Without that, Begin would
    // find the menu hidden by the old video, note it as not shown, and the menu would stay away
    // for good.
    if (m_clip)
        Stop();
    // Begin has to come before the clip is created, because the first call makes m_videoManager.
    // That is why a file that fails to open needs the End below.
    Begin();
    TheoraVideoManager::setLogFunction(&ogrevideo_log);
    // A missing file is the data's mistake, not the game's end.
    std::unique_ptr<OgreTheoraDataStream> stream =
        OgreTheoraDataStream::Open(fileName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    const bool found = stream != nullptr;
    // TH_XRGB gives 4 bytes a pixel, matching the PF_X8R8G8B8 texture and the factor 4 in
    // CopyFrameToTexture.
    if (found)
        m_clip = m_videoManager->createVideoClip(std::move(stream), TH_XRGB, 0, true);
    if (!m_clip)
    {
        LOG_ERROR("The video '%s' cannot be played: %s", fileName.c_str(),
                  found ? "it holds no Theora video" : "there is no such file");
        End();
        return;
    }
    PrepareTexture(m_clip->getWidth(), m_clip->getHeight());
    FitQuad(m_clip->getWidth(), m_clip->getHeight());
    // The texture may be left from an earlier video of the same rounded size and would show that
    // video's last picture. PrepareTexture must have set m_texture by now.
    ClearTexture();
    m_clip->restart();
    m_clip->play();
}

void cl_VideoPlayer::PlayWhenTimeFlows(const std::string& fileName)
{
    if (TimeFlows())
        Play(fileName);
    else
        m_waiting = fileName;
}

bool cl_VideoPlayer::TimeFlows()
{
    // Without a game time nothing can stand still, so the time counts as flowing and a video is
    // never left waiting.
    cl_GameTime* time = cl_GameTime::GetInstance();
    return !time || time->GetTimeGroupOrDefault(TIME_GROUP).timeFlow > 0.0f;
}

bool cl_VideoPlayer::HasVideo(const std::string& fileName)
{
    // The stream is opened just for the answer and closed again at the end of the expression.
    return !Ogre::ResourceGroupManager::getSingletonPtr() ||
           OgreTheoraDataStream::Open(fileName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

void cl_VideoPlayer::PrepareTexture(int clipWidth, int clipHeight)
{
    const int width = TextureSide(clipWidth);
    const int height = TextureSide(clipHeight);
    // The name carries the rounded sizes, so clips that round alike share one texture: 640 x 480
    // and 600 x 400 both use "video_tex_1024_512". The scale below therefore has to be set anew
    // for each clip.
    const std::string name = "video_tex_" + std::to_string(width) + "_" + std::to_string(height);
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    m_texture = textures.getByName(name);
    if (!m_texture)
        m_texture = textures.createManual(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME,
                                          Ogre::TEX_TYPE_2D, static_cast<Ogre::uint>(width),
                                          static_cast<Ogre::uint>(height), 1, 0, Ogre::PF_X8R8G8B8,
                                          Ogre::TU_DYNAMIC_WRITE_ONLY);

    const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(MATERIAL);
    Ogre::Technique* technique = material ? material->getTechnique(0) : nullptr;
    Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
    // m_texture is already set here, so ClearTexture and the frame copies still work and the sound
    // plays on without a picture.
    if (!pass)
    {
        LOG_ERROR("The material '%s' is missing or has no pass: videos show no picture.", MATERIAL);
        return;
    }
    Ogre::TextureUnitState* unit =
        pass->getNumTextureUnitStates() > 0 ? pass->getTextureUnitState(0) : pass->createTextureUnitState();
    unit->setTexture(m_texture);
    unit->setTextureFiltering(Ogre::FO_LINEAR, Ogre::FO_LINEAR, Ogre::FO_NONE);
    unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    // Only the clip's part of the texture is picture; scaled from the corner, not the centre.
    Ogre::Matrix4 scale = Ogre::Matrix4::IDENTITY;
    // For a 640 x 480 clip in a 1024 x 512 texture the scales are 0.625 and 0.9375, so the quad's
    // coordinate 1 lands on the clip's edge.
    scale[0][0] = static_cast<float>(clipWidth) / static_cast<float>(width);
    scale[1][1] = static_cast<float>(clipHeight) / static_cast<float>(height);
    unit->setTextureTransform(scale);
}

void cl_VideoPlayer::FitQuad(int clipWidth, int clipHeight)
{
    // With no screen size at all (no window) the picture fills the screen.
    const OverlayViewport screen = OverlayViewport::Current();
    // How much wider the clip is than the screen: above 1 the bars lie above and below, below 1 at
    // the sides. A 16:9 clip on a 4:3 screen gives r = 1.33, so x = 1 and y = 0.75; a 4:3 clip on
    // a 16:9 screen gives r = 0.75, so x = 0.75 and y = 1.
    const float r = screen.IsKnown()
                        ? static_cast<float>(clipWidth) / static_cast<float>(clipHeight) / screen.Aspect()
                        : 1.0f;
    const float x = std::min(r, 1.0f);
    const float y = r > 1.0f ? 1.0f / r : 1.0f;
    const struct
    {
        float x, y, u, v;
    } corners[] = {{x, -y, 1, 1}, {x, y, 1, 0}, {-x, y, 0, 0}, {-x, y, 0, 0}, {x, -y, 1, 1}, {-x, -y, 0, 1}};
    // The material comes with the game data, in a group of its own.
    const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(MATERIAL);
    // Drops the previous clip's section; without it each video would add another quad to the
    // object.
    m_quad->clear();
    m_quad->begin(MATERIAL, Ogre::RenderOperation::OT_TRIANGLE_LIST,
                  material ? material->getGroup() : Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    for (const auto& corner : corners)
    {
        m_quad->position(corner.x, corner.y, 0.0f);
        m_quad->textureCoord(corner.u, corner.v);
    }
    m_quad->end();
}

void cl_VideoPlayer::ClearTexture()
{
    Ogre::HardwarePixelBuffer& buffer = *m_texture->getBuffer();
    void* pixels = buffer.lock(Ogre::HardwareBuffer::HBL_DISCARD);
    // Zero bytes are black in this pixel format.
    std::memset(pixels, 0, buffer.getSizeInBytes());
    buffer.unlock();
}

void cl_VideoPlayer::Stop()
{
    m_waiting.reset();
    if (!m_clip)
        return;
    m_videoManager->destroyVideoClip(m_clip);
    // Cleared before End, so that whatever End sets off already finds IsPlaying false.
    m_clip = nullptr;
    End();
}

void cl_VideoPlayer::CreateScene()
{
    Ogre::Root& root = Ogre::Root::getSingleton();
    m_sceneManager = root.createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, "video_");
    // With the listener the overlays are drawn in this scene as well, not just in the game's.
    if (const BaseApplication* application = BaseApplication::GetInstance())
        m_sceneManager->addRenderQueueListener(application->GetOverlaySystem());
    m_camera = m_sceneManager->createCamera("video_cam");
    m_camera->setFOVy(Ogre::Degree(45.0f));
    m_camera->setNearClipDistance(5.0f);
    Ogre::SceneNode* eye =
        m_sceneManager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, -100));
    eye->attachObject(m_camera);
    eye->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);

    // Drawn in screen coordinates from -1 to 1, wherever the camera looks.
    m_quad = m_sceneManager->createManualObject("video_quad");
    m_quad->setUseIdentityProjection(true);
    m_quad->setUseIdentityView(true);
    // Without a view or projection the quad has no meaningful place in the world; the infinite box
    // keeps it from being culled.
    Ogre::AxisAlignedBox everywhere;
    everywhere.setInfinite();
    m_quad->setBoundingBox(everywhere);
    m_sceneManager->getRootSceneNode()->createChildSceneNode("video_root")->attachObject(m_quad);

    m_videoManager = std::make_unique<TheoraVideoManager>(1);
    m_soundFactory = std::make_unique<SoundPlaybackInterfaceFactory>();
    // The manager gets a plain pointer, so the factory must outlive it. The order of the two
    // members in the class ensures that.
    m_videoManager->setAudioInterfaceFactory(m_soundFactory.get());
}

void cl_VideoPlayer::Begin()
{
    if (!m_sceneManager)
        CreateScene();
    cl_IngameMenu* menu = PlayerIngameMenu();
    // Noted before the menu is hidden below, as End reads it to decide whether to show the menu
    // again.
    m_menuWasShown = menu && menu->IsShown();
    if (TarqApp* application = PlayerApplication())
        application->SetCamera(m_camera);
    ShowCurtain(false);
    if (const cl_GameComponents* hub = cl_GameComponents::GetInstance())
        hub->GetDialogSystem().ExitDialog();
    if (menu)
    {
        if (m_menuWasShown)
            menu->Hide();
        // A wait pointer left from before would stay on through the video.
        menu->m_pointerFlags.wait = false;
        menu->UpdateMousePointer();
    }
    PauseSounds(true);
}

void cl_VideoPlayer::End()
{
    PauseSounds(false);
    ShowCurtain(true);
    cl_IngameMenu* menu = PlayerIngameMenu();
    if (m_menuWasShown && menu)
        menu->Show();
    if (TarqApp* application = PlayerApplication())
        application->GiveBackCamera(m_camera);
}
