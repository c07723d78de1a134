/*
 * Builds the error classes' messages and the texts of the error reports. Each Exception converts
 * the message it is given, so it holds both a code page 932 form and a wide form, and it records
 * the address its constructor returns to. Describe reduces any std::exception to a class name, a
 * wide message and an address, and StartupErrorText turns these into start-up's report.
 */
#include "base/errors.h"

#include "base/code_page.h"

#include <cstdio>
#include <new>
#include <type_traits>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

#if defined(_MSC_VER)
#include <intrin.h>
#define TOVAKI_NOINLINE __declspec(noinline)
#define TOVAKI_CALLER_ADDRESS() _ReturnAddress()
#else
#define TOVAKI_NOINLINE __attribute__((noinline))
#define TOVAKI_CALLER_ADDRESS() __builtin_return_address(0)
#endif

namespace tovaki {

// Kept out of line so that the caller's address is the place that raised.
TOVAKI_NOINLINE Exception::Exception(std::string message)
    : message_(std::move(message)), wide_(FromCodePage932(message_)), address_(TOVAKI_CALLER_ADDRESS()) {}

// message_ is declared before wide_, so the lossy conversion reads the parameter before it is
// moved into wide_. Reordering the members would convert a moved-from string.
TOVAKI_NOINLINE Exception::Exception(std::wstring message)
    : message_(ToCodePage932Lossy(message)), wide_(std::move(message)), address_(TOVAKI_CALLER_ADDRESS()) {}

EJPEG::EJPEG(int code) : Exception("JPEG ｴﾗｰ #" + std::to_string(code)), code_(code) {}

EWin32Error::EWin32Error(std::uint32_t code)
    : Exception("Win32 ｴﾗｰ。ｺｰﾄﾞ: " + std::to_string(code) + ".\n" + SystemErrorText(code)), code_(code) {}

std::string SystemErrorText(std::uint32_t code) {
    std::string text;
#ifdef _WIN32
    char buffer[512];
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr,
        code, 0, buffer, sizeof buffer, nullptr);
    text.assign(buffer, length);
#else
    (void)code;
#endif
    // Trims every trailing byte at or below a blank, or equal to ".": a system text such as
    // "Access is denied.\r\n" becomes "Access is denied". FormatMessageA returns 0 when it fails,
    // so the text stays empty.
    while (!text.empty()) {
        unsigned char last = static_cast<unsigned char>(text.back());
        if (last > ' ' && last != '.') break;
        text.pop_back();
    }
    return text;
}

namespace {

template <typename Char>
std::basic_string<Char> StopIfAfterDot(const std::basic_string<Char>& message) {
    // A trail byte of a double-byte character is never below 0x40, so the
    // last byte decides for double-byte endings too; in UTF-16 every unit
    // outside ASCII sorts after ".".
    using Unit = std::make_unsigned_t<Char>;
    // Compares the unsigned unit: "Failed" becomes "Failed.", while "Done!" and "(1)" end in units
    // below "." and stay as they are. An empty message stays empty.
    if (!message.empty() && static_cast<Unit>(message.back()) > '.') return message + Char('.');
    return message;
}

template <typename Char>
std::basic_string<Char> StopUnlessDot(const std::basic_string<Char>& message) {
    // Unlike the rule above, "Done!" becomes "Done!." and an empty message becomes ".".
    if (!message.empty() && message.back() == Char('.')) return message;
    return message + Char('.');
}

}  // namespace

std::string WithStopIfAfterDot(const std::string& message) { return StopIfAfterDot(message); }
std::wstring WithStopIfAfterDot(const std::wstring& message) { return StopIfAfterDot(message); }
std::string WithStopUnlessDot(const std::string& message) { return StopUnlessDot(message); }
std::wstring WithStopUnlessDot(const std::wstring& message) { return StopUnlessDot(message); }

ErrorDescription Describe(const std::exception& error) {
    if (auto* ours = dynamic_cast<const Exception*>(&error)) {
        return {ours->ClassName(), ours->WideMessage(), ours->Address()};
    }
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return {"EOutOfMemory", FromCodePage932("ﾒﾓﾘが足りません"), nullptr};
    return {"Exception", FromCodePage932(error.what()), nullptr};
}

std::wstring StartupErrorText(const ErrorDescription& error, const std::string& moduleName,
                              std::uintptr_t offset) {
    // The address as a pointer-wide hexadecimal number in capitals.
    char address[2 * sizeof(void*) + 1];
    // The width is the pointer's size in hex digits, 16 for 8-byte pointers: offset 0x1A2B prints
    // as 0000000000001A2B, which fills the buffer exactly with its terminator.
    std::snprintf(address, sizeof address, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                  static_cast<unsigned long long>(offset));
    return FromCodePage932(error.className + "がﾓｼﾞｭｰﾙ " + moduleName + " の " + address +
                           " で発生しました。\n") +
           WithStopUnlessDot(error.message);
}

}  // namespace tovaki
