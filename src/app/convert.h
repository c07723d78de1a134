// The conversion job: one bitmap becomes a JPEG, then the bitmap may be
// deleted, the user is told where the JPEG went, and it is opened.
#pragma once

#include <string>

#include "settings/settings.h"

namespace tovaki {

// source is argument 1 as the command line gave it, in UTF-16. Errors of
// reading, encoding and writing are
// raised to the caller, before anything is deleted, reported or opened.
void ConvertBitmap(const std::wstring& source, const TConversionSettings& settings);

// Where the JPEG for the bitmap at longPath goes.
std::wstring OutputPathFor(const std::wstring& longPath, const TConversionSettings& settings);

}  // namespace tovaki
