// The conversion job: one bitmap becomes a JPEG, then the bitmap may be
// deleted, the user is told where the JPEG went, and it is opened.
#pragma once

#include <string>

#include "settings/settings.h"

namespace tovaki {

class TPicture;

// source is argument 1 as the command line gave it, in UTF-16. The bitmap is loaded
// into holder and stays there. Errors of loading, encoding and writing are
// raised to the caller, before anything is deleted, reported or opened.
void ConvertBitmap(const std::wstring& source, const TConversionSettings& settings, TPicture& holder);

// Where the JPEG for the bitmap at longPath goes.
std::wstring OutputPathFor(const std::wstring& longPath, const TConversionSettings& settings);

}  // namespace tovaki
