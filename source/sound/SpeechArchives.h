#pragma once

#include <string>

// The folders and archives below a language's folder as a resource group of their own, while this lives.
// Every chapter's speech locations lie there, so it tells whether some chapter's speech holds a file before
// any chapter is loaded, as when the sounds are read at the start.
class SpeechArchives
{
public:
    // Nothing is held without OGRE's resource system or without the folder.
    explicit SpeechArchives(const std::string& folder);
    ~SpeechArchives();
    SpeechArchives(const SpeechArchives&) = delete;
    SpeechArchives& operator=(const SpeechArchives&) = delete;

    // Whether one of the folders or archives holds the file ('/' or '\' between its folders).
    bool Holds(const std::string& file) const;

private:
    void Add(const std::string& location, const char* type) const;

    bool m_made = false;
};
