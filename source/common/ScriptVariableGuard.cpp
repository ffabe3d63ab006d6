#include "common/ScriptVariableGuard.h"

#include "common/LogCall.h"

#include <OgreString.h>

#include <iterator>
#include <utility>
#include <vector>

namespace
{
// In any letter case: a zip archive hands "A.FONTDEF" to the font manager as a font definition.
bool IsFontDefinition(const std::string& file)
{
    return Ogre::StringUtil::endsWith(file, ".fontdef", true);
}
} // namespace

ScriptVariableGuard::ScriptVariableGuard()
{
    Ogre::ScriptCompilerManager::getSingleton().setListener(this);
}

ScriptVariableGuard::~ScriptVariableGuard()
{
    if (Ogre::ScriptCompilerManager* compilers = Ogre::ScriptCompilerManager::getSingletonPtr())
        compilers->setListener(nullptr);
}

void ScriptVariableGuard::preConversion(Ogre::ScriptCompiler*, Ogre::ConcreteNodeListPtr nodes)
{
    if (!nodes)
        return;
    // Walked with a list of its own: the check must not overflow where OGRE would.
    // Taken from the back, so pushed in reverse: the first problem in the file is the one named.
    std::vector<std::pair<const Ogre::ConcreteNode*, int>> open;
    for (auto node = nodes->rbegin(); node != nodes->rend(); ++node)
        open.emplace_back(node->get(), 1);
    while (!open.empty())
    {
        const auto [node, depth] = open.back();
        open.pop_back();
        const char* problem = nullptr;
        if (depth > MAX_DEPTH)
            problem = "its blocks nest too deep";
        else if (node->type == Ogre::CNT_VARIABLE_ASSIGN && !node->children.empty())
        {
            // The children are the variable and its value.
            for (auto child = std::next(node->children.begin()); child != node->children.end() && !problem;
                 ++child)
            {
                if ((*child)->token.find('$') != Ogre::String::npos)
                    problem = "a variable takes its value from a variable";
            }
        }
        // OGRE's compiler follows dangling parents when it looks a variable up in a damaged font
        // definition; fonts need no variables.
        if (!problem && IsFontDefinition(node->file) &&
            (node->type == Ogre::CNT_VARIABLE || node->type == Ogre::CNT_VARIABLE_ASSIGN))
            problem = "font definitions take no variables";
        if (problem)
        {
            LOG_ERROR("The script %s is not used: %s (line %u)", node->file.c_str(), problem, node->line);
            nodes->clear();
            return;
        }
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            open.emplace_back(child->get(), depth + 1);
    }
}
