/*
 * Creates and fills spoken texts, then attaches leaf ids in a separate pass. LoadLeafIds finds its
 * targets by id through SetLeafId, so the assets must already be in the pool.
 */
#include "assets/cl_SpokentextPool.h"

#include "assets/MakeAsset.h"
#include "assets/cl_SpokentextAsset.h"
#include "common/LogCall.h"
#include "common/Utf8.h"

#include <OgreDataStream.h>
#include <tinyxml.h>

cl_SpokentextPool::cl_SpokentextPool() : cl_TextPool("spokentexts") {}

std::unique_ptr<cl_Asset> cl_SpokentextPool::CreateAsset(const TiXmlElement* element)
{
    return MakeAsset<cl_SpokentextAsset>(*this, element);
}

void cl_SpokentextPool::UpdateAsset(cl_Asset& asset, const TiXmlElement& element)
{
    auto* spokentext = dynamic_cast<cl_SpokentextAsset*>(&asset);
    if (!spokentext)
        return;
    // Without the attribute the asset keeps the speaker it had.
    if (const char* speaker = element.Attribute("speakerref"))
        spokentext->SetSpeakerRef(speaker);
    cl_TextPool::UpdateAsset(asset, element);
}

void cl_SpokentextPool::SetLeafId(const std::string& id, const std::string& leafId)
{
    // The cast passes null through, so an unknown id and an asset of another type both end in the
    // error below.
    auto* spokentext = dynamic_cast<cl_SpokentextAsset*>(FindAsset(id));
    if (!spokentext)
    {
        LOG_ERROR("Spokentext's leafid could not be set: Spokenttext '%s' not found.", id.c_str());
        return;
    }
    spokentext->SetLeafId(leafId);
}

void cl_SpokentextPool::LoadLeafIds(Ogre::DataStream& stream)
{
    for (bool first = true; !stream.eof(); first = false)
    {
        std::string line = stream.getLine();
        // A mark left in place would become part of the first id, and its lookup would fail.
        if (first)
            DropByteOrderMark(line);
        if (line.empty())
            continue;
        const size_t semicolon = line.find(';');
        if (semicolon == std::string::npos)
        {
            LOG_ERROR("The leaf-id file '%s' has a line without ';': '%s'", stream.getName().c_str(),
                      line.c_str());
            continue;
        }
        // Later semicolons stay in the leaf id: "a1;x;y" gives id "a1" and leaf id "x;y". For a
        // repeated id the last line wins.
        SetLeafId(line.substr(0, semicolon), line.substr(semicolon + 1));
    }
}
