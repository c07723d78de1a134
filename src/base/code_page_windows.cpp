/*
 * Implements the code page 932 conversions with the Win32 calls. Each conversion runs twice: first
 * with no buffer to learn the length, then into a string of exactly that length.
 */
#include <windows.h>

#include "base/code_page.h"

namespace tovaki {
namespace {

constexpr UINT kShiftJis = 932;

}  // namespace

std::wstring FromCodePage932(std::string_view text) {
    // The call refuses a zero length, so an empty text returns before it. The length passed counts
    // no terminator, so none is written.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(kShiftJis, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(kShiftJis, 0, text.data(), size, wide.data(), length);
    return wide;
}

namespace {

std::string Convert(std::wstring_view text, bool& lossy) {
    lossy = false;
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0,
                                           "?", &usedDefault);
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, text.data(), size, ansi.data(), length, "?",
                        &usedDefault);
    // usedDefault becomes true when any character had to become "?". WC_NO_BEST_FIT_CHARS keeps
    // look-alike substitutes from passing as exact, and ToCodePage932 turns a lossy result into
    // nothing.
    lossy = usedDefault != FALSE;
    return ansi;
}

}  // namespace

std::optional<std::string> ToCodePage932(std::wstring_view text) {
    bool lossy = false;
    std::string ansi = Convert(text, lossy);
    if (lossy) return std::nullopt;
    return ansi;
}

std::string ToCodePage932Lossy(std::wstring_view text) {
    bool lossy = false;
    return Convert(text, lossy);
}

}  // namespace tovaki
