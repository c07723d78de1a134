#include "platform/errors.h"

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

EJPEG::EJPEG(int code)
    : Exception("JPEG ｴﾗｰ #" + std::to_string(code)), code_(code) {}

EWin32Error::EWin32Error(std::uint32_t code)
    : Exception("Win32 ｴﾗｰ。ｺｰﾄﾞ: " + std::to_string(code) + ".\n" + SystemErrorText(code)),
      code_(code) {}

std::string SystemErrorText(std::uint32_t code) {
    std::string text;
#ifdef _WIN32
    char buffer[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                      FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                  nullptr, code, 0, buffer, sizeof buffer, nullptr);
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

}  // namespace tovaki
