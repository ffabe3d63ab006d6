#pragma once

#include <string>

// What the minigames over the game scene ask of the script system and the sound mixer. Both do nothing
// (and give nothing) when the service does not exist.
namespace MinigameServices
{
// Runs the Lua chunk; its first result, a number, as an int into value. False, value untouched, when the
// chunk fails or gives no number.
bool ReadLuaInteger(const std::string& chunk, int& value);
// Runs the Lua chunk; the first boolean it returns (false when it fails or returns none).
bool ReadLuaBool(const std::string& chunk);
// Runs the Lua chunk, results ignored.
void RunLua(const std::string& chunk);
// The sound definition on the game-sound channel at full volume, no callback.
void PlaySound(const std::string& id);
// The mixer's music switch (see cl_SoundMixer::PlayMusic), neither ducked under speech nor repeated: the
// music plays once, and the scene's own comes back when the data asks for it.
void PlayMusic(const std::string& name, float fadeOut);
} // namespace MinigameServices
