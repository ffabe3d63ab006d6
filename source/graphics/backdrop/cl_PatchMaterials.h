#pragma once

#include "ISingleton.h"

#include <OgreMaterial.h>

#include <deque>
#include <map>
#include <string>

// The patches' materials, made from templates that outlive the locations. A template per texture is
// built and compiled once; each patch then takes a copy of its own, which it may change and gives back
// when it goes. Compiling, making and removing a material is most of what a patch costs, and locations
// are entered again and again, so the templates and the copies given back stay until the chapter ends
// (Clear). A copy given back is made like its template again before it is handed out anew; there are never
// more of a texture than the patches that showed it at once.
//
// A template whose texture OGRE has let go of (its resource group unloaded or destroyed) is built anew.
class cl_PatchMaterials : public ISingleton<cl_PatchMaterials>
{
public:
    cl_PatchMaterials() = default;
    // Removes the templates.
    ~cl_PatchMaterials() override;

    // A new material of that name showing the texture (a file name of an OGRE resource group), owned by
    // the caller, who removes it. Loaded when its template loaded; else unloaded, as Build leaves it, so
    // that the caller's own load reports what is wrong.
    Ogre::MaterialPtr Copy(const std::string& textureName, const std::string& name);
    // A copy given back earlier for the texture, made like the texture's template again and loaded, owned by
    // the caller as one of Copy; null when none is left.
    Ogre::MaterialPtr Reuse(const std::string& textureName);
    // Takes back a copy of Copy or Reuse for the texture for a later Reuse; one that is not loaded, or of a
    // texture without a template, is removed from OGRE.
    void GiveBack(const std::string& textureName, const Ogre::MaterialPtr& material);
    // Removes every template and every copy given back from OGRE; copies that patches hold stay.
    void Clear();

    // A patch's material as it starts, unloaded: unlit, without fog or shadows, the texture clamped in
    // the one texture unit of its one pass, which OGRE sorts by depth even while opaque, so that the
    // patches of a priority are drawn in the order they were made.
    static Ogre::MaterialPtr Build(const std::string& name, const std::string& textureName);

private:
    // The loaded template of the texture; null when it does not load.
    Ogre::MaterialPtr Template(const std::string& textureName);
    // Whether the template's texture is still the one OGRE holds under its name, and loaded.
    static bool IsCurrent(const Ogre::MaterialPtr& material);
    static void Remove(const Ogre::MaterialPtr& material);

    std::map<std::string, Ogre::MaterialPtr> m_templates;
    // By texture, in the order they were given back, so that a location entered again gets its names again.
    std::map<std::string, std::deque<Ogre::MaterialPtr>> m_givenBack;
};
