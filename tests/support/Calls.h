#pragma once

#include <string>
#include <vector>

// What stand-ins and listeners were asked, in order, one line a call.
using Calls = std::vector<std::string>;
