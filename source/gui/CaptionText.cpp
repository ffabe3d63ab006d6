#include "gui/CaptionText.h"

#include "common/Utf8.h"

Ogre::UTFString CaptionFromUtf8(const std::string& text)
{
    // wchar_t holds UTF-32 here, which UTFString takes without checks of its own.
    std::wstring characters;
    characters.reserve(text.size());
    for (size_t index = 0; index < text.size();)
        characters.push_back(static_cast<wchar_t>(DecodeUtf8(text, index)));
    return Ogre::UTFString(characters);
}
