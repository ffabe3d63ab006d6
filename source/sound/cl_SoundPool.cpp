/*
 * Turns sound ids into playback objects. Load reads the XML into a tree of folders, and Find walks
 * the same tree at each lookup, so a sound can be asked for only once its definition is loaded.
 * The create methods choose the kind of playback and hand the new object to Keep, which makes the
 * pool its owner. The caller works with a plain pointer and gives it back through
 * DestroyPlaybackObject; what is not given back dies with the pool.
 */
#include "sound/cl_SoundPool.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/cl_TarqdataLoader.h"
#include "sound/SpeechArchives.h"
#include "sound/cl_ManualPlaybackObject.h"
#include "sound/cl_MultiFilePlaybackObject.h"
#include "sound/cl_SoundLoader.h"
#include "sound/cl_SpokentextPlaybackObject.h"
#include "sound/cl_StreamedPlaybackObject.h"

#include <OgreMath.h>
#include <tinyxml.h>

cl_SoundPool::cl_SoundPool(cl_SoundLoader& loader) : m_loader(loader) {}

// The local list dies at the closing brace, before the members do, so a playback that looks up a
// definition while it ends still finds the tree whole.
cl_SoundPool::~cl_SoundPool()
{
    // Moved out first: a dying playback must not find the list half torn down.
    std::vector<std::unique_ptr<cl_PlaybackObject>> playbacks;
    playbacks.swap(m_playbacks);
}

bool cl_SoundPool::Load(const TiXmlElement& element)
{
    if (element.ValueStr() != "sounds")
        return false;
    // The sounds are read before any chapter is loaded; the speech of every chapter is looked at, as a
    // spoken line plays from the speech of the chapter then loaded.
    std::unique_ptr<SpeechArchives> speech;
    // As long as files cannot be looked up, speech stays null and ParseFolder leaves out the file
    // check; the definitions are read just the same.
    if (cl_SoundLoader::CanTellFiles())
        speech = std::make_unique<SpeechArchives>(cl_TarqdataLoader::SpeechFolder());
    ParseFolder(element, m_root, speech.get());
    return true;
}

bool cl_SoundPool::Unload(const TiXmlElement& element) const
{
    return element.ValueStr() == "sounds";
}

// Sounds are read before nodes at each level. If an element has a sound "a\b" and also a node "a"
// holding a sound "b", the node's sound wins, even when it stands earlier in the file.
void cl_SoundPool::ParseFolder(const TiXmlElement& element, Folder& folder, const SpeechArchives* speech)
{
    for (const TiXmlElement* sound = element.FirstChildElement("sound"); sound;
         sound = sound->NextSiblingElement("sound"))
    {
        cl_SoundDefinition definition = cl_SoundDefinition::FromXml(*sound);
        if (definition.m_id.empty())
        {
            LOG_WARNING("A sound without an id in row %i is passed over.", sound->Row());
            continue;
        }
        // Else a misspelt file is told only when the sound first plays, perhaps deep in the game.
        if (speech)
        {
            for (const std::string& file : definition.m_files)
            {
                if (!cl_SoundLoader::FileExists(file) && !speech->Holds(file))
                    LOG_WARNING("The sound '%s' in row %i names the file '%s', which no sound folder holds.",
                                sound->Attribute("id"), sound->Row(), file.c_str());
            }
        }
        std::string name = definition.m_id;
        // The full id goes in and its last part comes out: "common\menue_klick_ok" leads to the
        // folder "common" and leaves "menue_klick_ok", which becomes both the key and the stored
        // m_id. Messages therefore take the full id from the element.
        Folder& target = Walk(folder, name, true);
        definition.m_id = name;
        // The later one wins; an author who copied a line and forgot to rename it hears the wrong sound.
        if (!target.definitions.insert_or_assign(name, std::move(definition)).second)
            LOG_WARNING("The sound '%s' in row %i replaces an earlier sound of that id.",
                        sound->Attribute("id"), sound->Row());
    }
    for (const TiXmlElement* node = element.FirstChildElement("node"); node;
         node = node->NextSiblingElement("node"))
    {
        const char* id = node->Attribute("id");
        if (!id)
        {
            LOG_WARNING("A node without an id in row %i is passed over with all its sounds.", node->Row());
            continue;
        }
        std::string path = id;
        if (path.empty())
            LOG_WARNING("A node with an empty id in row %i adds no folder to its sounds.", node->Row());
        // Walk takes as folders only the parts that a '\' follows. Without the added one, "common"
        // would be left over as a name and the node's sounds would land in the parent folder.
        if (path.empty() || path.back() != '\\')
            path += '\\';
        // A second node of the same id reaches the folder the first one made and adds its sounds
        // there.
        ParseFolder(*node, Walk(folder, path, true), speech);
    }
}

cl_SoundPool::Folder& cl_SoundPool::Walk(Folder& folder, std::string& path, bool create)
{
    Folder* current = &folder;
    for (;;)
    {
        std::string rest;
        // "a\b\c" enters a, then b; with no separator left the first part comes back empty, and
        // path keeps "c" for the caller.
        const std::string first = SplitAtFirst(path, "\\", rest);
        path = rest;
        if (first.empty())
            return *current;
        auto found = current->folders.find(first);
        if (found == current->folders.end())
        {
            if (!create)
                return *current;
            found = current->folders.emplace(first, std::make_unique<Folder>()).first;
        }
        current = found->second.get();
    }
}

// The pointer leads into the map, and a later Load that replaces the id changes what it points at.
// GetSoundDefinition hands out a copy for this reason.
const cl_SoundDefinition* cl_SoundPool::Find(const std::string& id) const
{
    std::string name = id;
    // A walk that creates nothing changes nothing.
    const Folder& folder = Walk(const_cast<Folder&>(m_root), name, false);
    const auto found = folder.definitions.find(name);
    return found == folder.definitions.end() ? nullptr : &found->second;
}

bool cl_SoundPool::GetSoundDefinition(const std::string& id, cl_SoundDefinition& definition) const
{
    const cl_SoundDefinition* found = Find(id);
    if (!found)
    {
        LOG_ERROR("Sound Definition '%s' not found.", id.c_str());
        return false;
    }
    definition = *found;
    return true;
}

bool cl_SoundPool::HasSoundDefinition(const std::string& id) const
{
    return Find(id) != nullptr;
}

// The ".wav" is added just for the file test, so a file has to be named without its extension, as
// for ResolveSoundFile.
bool cl_SoundPool::SoundExists(const std::string& name) const
{
    return HasSoundDefinition(name) || cl_SoundLoader::FileExists(name + ".wav");
}

std::string cl_SoundPool::GetRandomFile(const std::string& id) const
{
    cl_SoundDefinition definition;
    if (!GetSoundDefinition(id, definition) || definition.m_files.empty())
        return "";
    const size_t count = definition.m_files.size();
    // UnitRandom may give 1.0 itself.
    size_t index = static_cast<size_t>(Ogre::Math::UnitRandom() * static_cast<float>(count));
    // With three files, a draw of 0.5 gives 1.5, cut to index 1; a draw of 1.0 gives 3, one past
    // the end, and is pulled back to 2. The list is not empty here, so count - 1 cannot wrap
    // round.
    if (index >= count)
        index = count - 1;
    return definition.m_files[index];
}

void cl_SoundPool::ResolveSoundFile(const std::string& name, cl_SingleFilePlaybackObject& playback) const
{
    // The silent test comes first because GetRandomFile logs an error for an unknown id, and a
    // plain file name is a normal case here.
    playback.SetFile(HasSoundDefinition(name) ? GetRandomFile(name) : name + ".wav");
}

cl_PlaybackObject* cl_SoundPool::CreatePlaybackObject(const std::string& id)
{
    cl_SoundDefinition definition;
    if (!GetSoundDefinition(id, definition))
        return nullptr;
    if (definition.m_streamed)
    {
        // The file is drawn once, at creation; the object keeps it however often it is played.
        const std::string file = GetRandomFile(id);
        if (!cl_StreamedPlaybackObject::FileExists(file))
        {
            LOG_ERROR("Unable to open file '%s'. File not found.", file.c_str());
            return nullptr;
        }
        return Keep(std::make_unique<cl_StreamedPlaybackObject>(m_loader, *this, file));
    }
    if (definition.m_files.empty())
    {
        LOG_ERROR("The sound '%s' names no file; nothing plays.", id.c_str());
        return nullptr;
    }
    // A loop count of -1 (for ever) counts as the greatest.
    if (definition.m_files.size() == 1 && (definition.m_loopCount == 0 || definition.m_loopCount == 1))
    {
        auto single = std::make_unique<cl_SingleFilePlaybackObject>(m_loader, *this);
        single->SetFile(definition.m_files.front());
        return Keep(std::move(single));
    }
    // Gets what the single file cannot do: one file with a loop count of 3 or -1, or two files
    // with a loop count of 1.
    return Keep(std::make_unique<cl_MultiFilePlaybackObject>(m_loader, definition));
}

cl_ManualPlaybackObject* cl_SoundPool::CreateManualPlaybackObject(int channels, int rate)
{
    auto manual = std::make_unique<cl_ManualPlaybackObject>(channels, rate);
    // Taken before the move, since Keep returns the base type and the caller needs the derived
    // one.
    cl_ManualPlaybackObject* result = manual.get();
    Keep(std::move(manual));
    return result;
}

cl_SpokentextPlaybackObject* cl_SoundPool::CreateSpokentextPlaybackObject(const std::string& speaker)
{
    auto spoken = std::make_unique<cl_SpokentextPlaybackObject>(m_loader, *this, speaker);
    cl_SpokentextPlaybackObject* result = spoken.get();
    Keep(std::move(spoken));
    return result;
}

// The returned pointer stays good while the list grows, as the vector moves its owning pointers
// and not the objects.
cl_PlaybackObject* cl_SoundPool::Keep(std::unique_ptr<cl_PlaybackObject> playback)
{
    m_playbacks.push_back(std::move(playback));
    return m_playbacks.back().get();
}

bool cl_SoundPool::DestroyPlaybackObject(cl_PlaybackObject* playback)
{
    if (!playback)
        return false;
    for (auto kept = m_playbacks.begin(); kept != m_playbacks.end(); ++kept)
    {
        if (kept->get() != playback)
            continue;
        // Out of the list before it dies, in case its end reaches someone who makes a new one.
        const std::unique_ptr<cl_PlaybackObject> doomed = std::move(*kept);
        m_playbacks.erase(kept);
        return true;
    }
    // Not in the list, so the caller was its owner until now. A pointer already destroyed through
    // this method must not come here again, as it would no longer be found either.
    delete playback;
    return false;
}
