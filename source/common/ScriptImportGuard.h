#pragma once

#include <OgreResourceGroupManager.h>

#include <string>

// Keeps from OGRE's script parser a script with an import that is not "import <name> from <file>" on a line
// of its own: for an import without its target or its source, and for some with a brace in them, the
// parser reads freed memory or steps past the end of the script's words, which crashed it in fuzzing. Such
// a script is logged with its file and line and skipped; the other scripts are not touched. Looks at every
// script OGRE's script compiler reads while a resource group is initialised, from when this is made until
// it goes.
class ScriptImportGuard : public Ogre::ResourceGroupListener
{
public:
    ScriptImportGuard();
    ~ScriptImportGuard() override;
    ScriptImportGuard(const ScriptImportGuard&) = delete;
    ScriptImportGuard& operator=(const ScriptImportGuard&) = delete;

    // False, with the log line, for a script OGRE's parser must not read.
    static bool Admits(const std::string& file, const std::string& text);
    // The line of the first import of the text that is not of that form, the text split into words as
    // OGRE's script lexer splits it; 0 when every import is.
    static unsigned BrokenImportLine(const std::string& text);

    void resourceGroupScriptingStarted(const Ogre::String& group, size_t scriptCount) override;
    void scriptParseStarted(const Ogre::String& script, bool& skipThisScript) override;

private:
    // Whether OGRE's script compiler reads the file (and not a loader of the game's own).
    static bool IsCompiledScript(const std::string& file);

    // The group whose scripts OGRE is parsing: it names none of them to its listeners.
    std::string m_group;
};
