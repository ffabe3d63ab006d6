#pragma once

#include <OgreScriptCompiler.h>

// Looks at every OGRE script (materials, fonts, overlays) after OGRE has parsed it and before OGRE converts
// it, and keeps from OGRE what would crash it: a variable whose value names a variable, which OGRE expands
// again and again without end when two refer to each other, blocks nested so deep that OGRE's recursive
// conversion would overflow the stack, and any variable in a font definition, where OGRE's variable lookup
// crashes on damaged nesting. Such a script is logged with its file and line and not
// used; the other scripts are not touched.
class ScriptVariableGuard : public Ogre::ScriptCompilerListener
{
public:
    // Deeper than any script a person writes, far below what the stack holds.
    static constexpr int MAX_DEPTH = 64;

    // Becomes the listener of OGRE's script compiler (which has one) until this goes.
    ScriptVariableGuard();
    ~ScriptVariableGuard() override;
    ScriptVariableGuard(const ScriptVariableGuard&) = delete;
    ScriptVariableGuard& operator=(const ScriptVariableGuard&) = delete;

    void preConversion(Ogre::ScriptCompiler* compiler, Ogre::ConcreteNodeListPtr nodes) override;
};
