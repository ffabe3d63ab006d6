#pragma once

#include <exception>
#include <string>

// What went wrong, for a log line: OGRE's own description of an OGRE exception (without the place in OGRE's
// sources), what() of any other. OGRE lets standard exceptions through as well, for a file that is not what
// its name says (an image named as a mesh fails a cast).
std::string ExceptionDescription(const std::exception& exception);
