#pragma once

#include "minigames/cl_MGDance.h"

#include <string>

// A dance whose dancer is the given scene object (none: null), whatever its data names.
class DanceWithDancer : public cl_MGDance
{
public:
    explicit DanceWithDancer(cl_SceneObject* dancer) : m_dancer(dancer) {}

protected:
    cl_SceneObject* FindDancer(const std::string& /*name*/) const override { return m_dancer; }

private:
    cl_SceneObject* m_dancer; // not owned
};
