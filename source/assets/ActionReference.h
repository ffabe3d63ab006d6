#pragma once

#include <string_view>

// An id that a sequence's action names in its file and that the chapter must hold, as the check of a
// starting or loaded game looks it up: the action itself would find nothing only when it plays.
struct ActionReference
{
    enum Kind
    {
        CHARACTER, // a character that the character manager holds
        ITEM,
        ITEM_OR_CHARACTER,
        TEXT,
        SPOKEN_TEXT,
        MOVIE,
        SOUND,                   // a sound definition, which the sound system holds
        SCENE_ITEM,              // an item with a scene object, by id or alias, which the item manager holds
        SCENE_ITEM_OR_CHARACTER, // or a character of the character manager
        SCENE_OBJECT,            // either, or "avatar" (the current character)
        SCENE_OBJECT_OR_PATCH_ITEM, // a scene object or a patch item, by id or alias
        VISUAL_STATE_HOLDER,        // a scene object, a patch item or an item or character asset
        PATCH,                      // a backdrop patch, which a scene's definition holds
    };
    const char* attribute;
    Kind kind;
    std::string_view id; // into the action, which must outlive the reference
};
