#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class cl_Minigame;

// Makes the minigames: the built-in ones, once, and those the data names by type word (tested in a fixed
// order, case-sensitive).
namespace MinigameFactory
{
// Whether the word is a type word at all, whether this program has its minigame or not.
bool IsTypeWord(const std::string& type);
// A new minigame of the type word; null for a word that names no minigame, or one this program lacks.
std::unique_ptr<cl_Minigame> Create(const std::string& type);
// The built-in minigames that this program has, each with its name, in their fixed order.
std::vector<std::pair<std::string, std::unique_ptr<cl_Minigame>>> CreateBuiltIns();
} // namespace MinigameFactory
