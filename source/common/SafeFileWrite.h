#pragma once

#include <string>

// What the temporary file's name adds to the file's path.
constexpr const char* TEMPORARY_SUFFIX = ".tmp";

// Writes contents to a temporary file beside path and renames it over path only when the whole write
// succeeded, so a failed write (full disk, blocked name) leaves the old file as it was. What stands at the
// temporary name is replaced, never written through: a link there leaves the file it points at alone. A
// failure is logged with the file name and gives false.
bool WriteFileSafely(const std::string& path, const std::string& contents);
