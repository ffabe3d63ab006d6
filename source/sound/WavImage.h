#pragma once

#include <string>

// ALUT reads a WAV file as its chunk headers claim: past the end of a file cut off while copied, and with
// fields a damaged header leaves unset. The image handed to it is rebuilt from the checked chunks instead:
// a 16-byte PCM "fmt " chunk and the "data" chunk, shortened to the whole sample frames the file holds.
// False, with the problem in a few words, when file is no PCM WAV file of 1 or 2 channels and 8 or 16 bits.
bool CanonicalWavImage(const std::string& file, std::string& image, std::string& problem);
