#include "minigames/cl_MinigameManager.h"

#include "common/DataElementKey.h"
#include "common/LogCall.h"
#include "common/cl_GameTime.h"
#include "minigames/MinigameFactory.h"
#include "minigames/cl_Minigame.h"

#include <tinyxml.h>

#include <utility>

namespace
{
const char* const MINIGAME_TIME_GROUP = "minigame";
constexpr float MINIGAME_MAX_STEP = 0.1f;
} // namespace

cl_MinigameManager::cl_MinigameManager()
    : m_timeRegistration(cl_GameTime::GetInstance(), this, MINIGAME_TIME_GROUP, 0),
      m_minigameParser("minigame", this)
{
    for (auto& builtIn : MinigameFactory::CreateBuiltIns())
        RegisterMinigame(builtIn.first, std::move(builtIn.second));
    if (cl_GameTime* time = cl_GameTime::GetInstance())
    {
        TimeGroup& group = time->GetTimeGroup(MINIGAME_TIME_GROUP);
        group.timeFlow = 1.0f;
        group.maxCap = MINIGAME_MAX_STEP;
    }
}

cl_MinigameManager::~cl_MinigameManager()
{
    StopMinigame();
    // In name order, while the game time and the data-file loader still know this manager.
    for (auto& entry : m_registry)
        entry.second.reset();
}

void cl_MinigameManager::ParseElement(const TiXmlElement* element, const std::string& group, bool skip)
{
    if (skip || !element)
        return;
    const std::string key = DataElementKey(*element, "name");
    if (key.empty())
        return;
    const char* name = key.c_str();
    if (cl_Minigame* known = FindMinigame(name))
    {
        known->Reset();
        known->LoadFromXml(element);
        return;
    }
    const std::string typeWord = DataElementKey(*element, "type");
    if (typeWord.empty())
        return;
    const char* type = typeWord.c_str();
    if (cl_Minigame* created = CreateMinigame(type, name))
    {
        created->LoadFromXml(element);
        return;
    }
    if (MinigameFactory::IsTypeWord(type))
        LOG_WARNING("The minigame '%s' (group '%s') is of type '%s', which this program cannot play yet",
                    name, group.c_str(), type);
    else
        LOG_WARNING("The minigame '%s' (group '%s') has the unknown type '%s' and was passed over", name,
                    group.c_str(), type);
}

void cl_MinigameManager::UnloadGroup(const std::string&) {}

cl_Minigame* cl_MinigameManager::RegisterMinigame(const std::string& name,
                                                  std::unique_ptr<cl_Minigame> minigame)
{
    if (!minigame)
        return nullptr;
    std::unique_ptr<cl_Minigame>& slot = m_registry[name];
    if (slot)
    {
        LOG_ERROR("A Minigame with the name '%s' is already registered.", name.c_str());
        return nullptr;
    }
    slot = std::move(minigame);
    return slot.get();
}

cl_Minigame* cl_MinigameManager::CreateMinigame(const std::string& type, const std::string& name)
{
    std::unique_ptr<cl_Minigame> minigame = MinigameFactory::Create(type);
    return minigame ? RegisterMinigame(name, std::move(minigame)) : nullptr;
}

void cl_MinigameManager::ReplaceMinigame(const std::string& name, std::unique_ptr<cl_Minigame> minigame)
{
    std::unique_ptr<cl_Minigame>& slot = m_registry[name];
    if (slot && slot.get() == m_current)
        StopMinigame();
    slot = std::move(minigame);
}

bool cl_MinigameManager::IsRegistered(const std::string& name) const
{
    return FindMinigame(name) != nullptr;
}

cl_Minigame* cl_MinigameManager::FindMinigame(const std::string& name) const
{
    const auto found = m_registry.find(name);
    return found == m_registry.end() ? nullptr : found->second.get();
}

void cl_MinigameManager::StartMinigame(const std::string& name, cl_AssetLogic* logic)
{
    if (m_startsRefused)
    {
        LOG_ERROR("The minigame '%s' cannot be started before the game's window is open.", name.c_str());
        return;
    }
    // Data whose start starts a minigame again, itself or one that starts it in turn, would nest without
    // end, until Lua refused to go deeper and the minigames' own Lua failed with it.
    const NestingCap::Call start(m_nestedStarts);
    // Data that does so does it again at every turn (a panel's stepping pegs, every frame): once is enough,
    // until a start goes through whole.
    if (start.Cuts() && m_cutStartsTold.insert(name).second)
        LOG_WARNING("The minigame '%s' is not started: minigames keep starting from inside their starts, %i "
                    "deep. The one running goes on.",
                    name.c_str(), MAX_START_DEPTH);
    if (!start.Runs())
        return;
    StopMinigame();
    cl_Minigame* minigame = FindMinigame(name);
    if (!minigame)
    {
        // The empty default scene in its place would leave an author guessing why.
        LOG_WARNING("There is no minigame '%s'; the default minigame runs in its place.", name.c_str());
        minigame = FindMinigame("default");
    }
    if (!minigame)
        return;
    m_currentLogic = logic;
    m_current = minigame;
    minigame->SetStartingLogic(logic);
    minigame->CountStart();
    minigame->Start(name);
    minigame->ResetCheat();
    if (!m_nestedStarts.IsCut())
        m_cutStartsTold.clear();
}

void cl_MinigameManager::StopMinigame()
{
    // The last events of an ending minigame may stop it, which it is doing already, or start another, which
    // is ended too: none runs afterwards.
    while (m_current && m_current != m_ending)
        EndCurrent();
}

void cl_MinigameManager::StopMinigameOfClosingGame()
{
    // Going back would build that game's scene at once behind a black curtain, or leave the change pending.
    if (m_current)
        m_current->KeepClosingGameAtEnd();
    StopMinigame();
}

void cl_MinigameManager::EndCurrent()
{
    cl_Minigame* ending = m_current;
    cl_Minigame* const outer = std::exchange(m_ending, ending);
    ending->End();
    m_ending = outer;
    ending->SetStartingLogic(nullptr);
    // End may have started another minigame through its last event: that one stays.
    if (m_current == ending)
    {
        m_current = nullptr;
        m_currentLogic = nullptr;
    }
    if (m_hiddenTimeFlow >= 0.0f && !m_current)
    {
        if (cl_GameTime* time = cl_GameTime::GetInstance())
            time->GetTimeGroup(MINIGAME_TIME_GROUP).timeFlow = m_hiddenTimeFlow;
        m_hiddenTimeFlow = -1.0f;
    }
}

void cl_MinigameManager::HideCurrent()
{
    if (!m_current || m_hiddenTimeFlow >= 0.0f)
        return;
    if (cl_GameTime* time = cl_GameTime::GetInstance())
    {
        TimeGroup& group = time->GetTimeGroup(MINIGAME_TIME_GROUP);
        m_hiddenTimeFlow = group.timeFlow;
        group.timeFlow = 0.0f;
    }
    m_current->Hide();
}

void cl_MinigameManager::ShowCurrent()
{
    if (m_hiddenTimeFlow >= 0.0f)
    {
        if (cl_GameTime* time = cl_GameTime::GetInstance())
            time->GetTimeGroup(MINIGAME_TIME_GROUP).timeFlow = m_hiddenTimeFlow;
        m_hiddenTimeFlow = -1.0f;
    }
    if (m_current)
        m_current->Show();
}

void cl_MinigameManager::Update(float dt)
{
    cl_Minigame* updated = m_current;
    if (!updated)
        return;
    // The minigame may end itself, or another may start, through its events: only the one that said it is
    // done is ended, and only while it is still the current one.
    if (!updated->Update(dt) && m_current == updated)
        EndCurrent();
}
