// A file's path in the form the system takes it: UTF-16 on Windows, so that
// every name a user may give works; bytes elsewhere. Made from the
// program's ANSI texts (code page 932) too, so that a name read from the
// settings file or written by a test joins the same way.
#pragma once

#include <string>
#include <utility>

#include "base/code_page.h"

namespace tovaki {

#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
#endif
using PathString = std::basic_string<PathChar>;

class FilePath {
public:
#ifdef _WIN32
    FilePath(std::wstring path) : native_(std::move(path)) {}
    FilePath(const wchar_t* path) : native_(path) {}
    FilePath(const std::string& ansi) : native_(FromCodePage932(ansi)) {}
    FilePath(const char* ansi) : native_(FromCodePage932(ansi)) {}
#else
    FilePath(std::string path) : native_(std::move(path)) {}
    FilePath(const char* path) : native_(path) {}
#endif

    const PathString& Native() const noexcept { return native_; }
    const PathChar* c_str() const noexcept { return native_.c_str(); }

private:
    PathString native_;
};

}  // namespace tovaki
