// Token files are written by translators in spreadsheet tools: any bytes must read without harm, and the
// texts they define must expand without harm.
#include "FuzzTargets.h"
#include "common/cl_Localizer.h"

#include <OgreDataStream.h>

#include <cstddef>
#include <cstdint>
#include <string>

QUILLMERE_FUZZ_TARGET(tokenfile)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    cl_Localizer localizer;
    Ogre::MemoryDataStream stream("fuzz.csv", bytes.data(), bytes.size());
    localizer.LoadTokens(stream);
    localizer.GetText(bytes);
    return 0;
}
