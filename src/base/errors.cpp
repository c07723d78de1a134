#include "base/errors.h"

#include <cstdio>
#include <new>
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
    : message_(std::move(message)), address_(TOVAKI_CALLER_ADDRESS()) {}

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
    while (!text.empty()) {
        unsigned char last = static_cast<unsigned char>(text.back());
        if (last > ' ' && last != '.') break;
        text.pop_back();
    }
    return text;
}

std::string WithStopIfAfterDot(const std::string& message) {
    // A trail byte of a double-byte character is never below 0x40, so the
    // last byte decides for double-byte endings too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

std::string WithStopUnlessDot(const std::string& message) {
    if (!message.empty() && message.back() == '.') return message;
    return message + ".";
}

ErrorDescription Describe(const std::exception& error) {
    if (auto* ours = dynamic_cast<const Exception*>(&error)) {
        return {ours->ClassName(), ours->Message(), ours->Address()};
    }
    if (dynamic_cast<const std::bad_alloc*>(&error)) return {"EOutOfMemory", "ﾒﾓﾘが足りません", nullptr};
    return {"Exception", error.what(), nullptr};
}

std::string StartupErrorText(const ErrorDescription& error, const std::string& moduleName,
                             std::uintptr_t offset) {
    // The address as a pointer-wide hexadecimal number in capitals.
    char address[2 * sizeof(void*) + 1];
    std::snprintf(address, sizeof address, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                  static_cast<unsigned long long>(offset));
    return error.className + "がﾓｼﾞｭｰﾙ " + moduleName + " の " + address + " で発生しました。\n" +
           WithStopUnlessDot(error.message);
}

}  // namespace tovaki
