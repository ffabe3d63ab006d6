#pragma once

#include <string>

// What the temporary file's name adds to the file's path.
constexpr const char* TEMPORARY_SUFFIX = ".tmp";

// Writes contents to a temporary file beside path and renames it over path only when the whole write
// succeeded, so a failed write (full disk, blocked name) leaves the old file as it was. What stands at the
// temporary name is replaced, never written through: a link there leaves the file it points at alone. It
// gives true only once the new file and its name are on disk, so that a power cut right after keeps it. A
// failure is logged with the file name and gives false; when only the folder could not be synced, the
// new file stands but may not survive a power cut.
bool WriteFileSafely(const std::string& path, const std::string& contents);
