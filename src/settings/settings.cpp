/*
 * Reads and writes the four settings through TIniFile, using fixed section and key names.
 */
#include "settings/settings.h"

#include "platform/ini_file.h"

namespace tovaki {
namespace {

// The bare name: the system keeps the file in the Windows folder.
constexpr char kSettingsFile[] = "Tovaki.ini";

}  // namespace

TConversionSettings LoadSettings() {
    const TIniFile file(kSettingsFile);
    TConversionSettings settings;
    // These defaults match the ones in TConversionSettings.
    settings.Percent = file.ReadInteger("compression", "percent", 50);
    settings.SaveTo = file.ReadString("filesave", "to", "");
    settings.OpenWith = file.ReadString("fileopen", "with", "");
    settings.DeleteOriginal = file.ReadBool("filedelete", "is", false);
    return settings;
}

// The keys are written in this order: percent, folder, program, delete flag.
void SaveSettings(const TConversionSettings& settings, TIniFile& file) {
    file.WriteInteger("compression", "percent", settings.Percent);
    file.WriteString("filesave", "to", settings.SaveTo);
    file.WriteString("fileopen", "with", settings.OpenWith);
    file.WriteBool("filedelete", "is", settings.DeleteOriginal);
}

void SaveSettings(const TConversionSettings& settings) {
    // This overload opens the settings file itself and passes it to the overload above.
    TIniFile file(kSettingsFile);
    SaveSettings(settings, file);
}

}  // namespace tovaki
