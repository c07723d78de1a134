// A bitmap becomes a JPEG: the part of a job that each file goes through.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "settings/settings.h"

namespace tovaki {

// One bitmap of a job: what was asked, and what came of it.
struct Conversion {
    std::wstring source;          // the path as the command line gave it, in UTF-16
    std::wstring output;          // the JPEG, once its path is known
    bool converted = false;       // the JPEG is written
    bool wrongExtension = false;  // not a .bmp: nothing was read or written
    std::exception_ptr error;     // what stopped the conversion
};

// Expands the source's long path, checks its extension, reads the bitmap
// and writes its JPEG. Nothing is shown or asked: the job does that once for
// all its files. Runs beside other conversions. opened() is called once the
// bitmap is open, before its reading, unless the conversion ended before.
void Convert(Conversion& conversion, const TConversionSettings& settings,
             const std::function<void()>& opened = {}) noexcept;

// Where the JPEG for the bitmap at longPath goes.
std::wstring OutputPathFor(const std::wstring& longPath, const TConversionSettings& settings);

}  // namespace tovaki
