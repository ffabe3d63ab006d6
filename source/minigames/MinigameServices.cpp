/*
 * Gives minigames short calls for Lua, sounds and music that do nothing, or report false, while
 * the system behind them does not exist. The two readers run a chunk and search its results, which
 * the list holds in reverse order.
 */
#include "minigames/MinigameServices.h"

#include "common/cl_ArgList.h"
#include "common/cl_Argument.h"
#include "common/cl_ScriptSystem.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int MINIGAME_SOUND_CHANNEL = 2;
}

// Takes the first returned value only; value is left untouched whenever the result is false.
bool MinigameServices::ReadLuaInteger(const std::string& chunk, int& value)
{
    cl_ScriptSystem* script = cl_ScriptSystem::GetInstance();
    cl_ArgList results;
    if (!script || !script->ExecuteString(chunk, results))
        return false;
    // The last entry in the list is the first value the chunk returned.
    const cl_Argument* first = results.GetArg(results.GetSize() - 1);
    if (!first)
        return false;
    if (first->GetType() == cl_Argument::TYPE_INT)
    {
        value = first->GetInt();
        return true;
    }
    if (first->GetType() != cl_Argument::TYPE_DOUBLE)
        return false;
    // Cuts toward zero: 3.9 gives 3 and -3.9 gives -3.
    const double number = std::trunc(first->GetDouble());
    // Written as a negated test so that NaN fails too; casting NaN or a number beyond int's range
    // would be undefined.
    if (!(std::fabs(number) <= std::numeric_limits<int>::max()))
        return false;
    value = static_cast<int>(number);
    return true;
}

bool MinigameServices::ReadLuaBool(const std::string& chunk)
{
    cl_ScriptSystem* script = cl_ScriptSystem::GetInstance();
    cl_ArgList results;
    if (!script || !script->ExecuteString(chunk, results))
        return false;
    // The list holds the last returned value first: the first boolean returned is the last in it.
    for (int index = results.GetSize() - 1; index >= 0; --index)
    {
        const cl_Argument* result = results.GetArg(index);
        // Values of other types are passed over: "return 1, false, true" gives false.
        if (result->GetType() == cl_Argument::TYPE_BOOL)
            return result->GetBool();
    }
    return false;
}

void MinigameServices::RunLua(const std::string& chunk)
{
    if (cl_ScriptSystem* script = cl_ScriptSystem::GetInstance())
        script->ExecuteString(chunk);
}

void MinigameServices::PlaySound(const std::string& id)
{
    if (cl_Sound* sound = cl_Sound::GetInstance())
        sound->GetMixer().PlaySound(id, nullptr, MINIGAME_SOUND_CHANNEL, 1.0f);
}

void MinigameServices::PlayMusic(const std::string& name, float fadeOut)
{
    if (cl_Sound* sound = cl_Sound::GetInstance())
        sound->GetMixer().PlayMusic(name, fadeOut, false, false);
}
