// The four user settings and the file that keeps them, Tovaki.ini in the
// Windows folder.
#pragma once

#include <cstdint>
#include <string>

namespace tovaki {

class TIniFile;

struct TConversionSettings {
    std::int32_t Percent = 50;    // JPEG quality; any value the file holds
    std::string SaveTo;           // destination folder ending in "\", or empty
    std::string OpenWith;         // program that opens results, or empty
    bool DeleteOriginal = false;  // offer to delete the bitmap
};

// Reads the four keys; a missing file, key or value, or one that does not
// convert, gives the default. Never fails.
TConversionSettings LoadSettings();

// Writes the four keys in order. The first write the system refuses raises
// "Tovaki.ini に書き込めません"; the keys before it stay written.
void SaveSettings(const TConversionSettings& settings);
void SaveSettings(const TConversionSettings& settings, TIniFile& file);

}  // namespace tovaki
