#pragma once

#include <string>

class cl_Scene;

// Hangs the scene's click object "co_" + name at the scene node "co_positions_" + name, unless it hangs at
// a node already: the paint pots of the painting, the altar table's and the symbol lock's objects. A
// missing object or node is logged and nothing happens.
void AttachColourPot(const cl_Scene& scene, const std::string& name);
