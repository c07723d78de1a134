// The error classes of the program. Every error that reaches the user is one
// of these: it knows the name of its class (shown by start-up's error report)
// and carries its message, both as an ANSI (code page 932) text and as a wide
// text, which alone holds a file name that code page 932 cannot.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace tovaki {

class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    explicit Exception(std::wstring message);

    // In code page 932, with "?" for a character it cannot hold.
    const std::string& Message() const noexcept { return message_; }
    // Exactly, for the boxes that show it.
    const std::wstring& WideMessage() const noexcept { return wide_; }
    const char* what() const noexcept override { return message_.c_str(); }
    virtual const char* ClassName() const noexcept { return "Exception"; }

    // Where the error was raised: an address inside the raising module.
    const void* Address() const noexcept { return address_; }

private:
    std::string message_;
    std::wstring wide_;
    const void* address_;
};

#define TOVAKI_ERROR_CLASS(Name, Base)                                    \
    class Name : public Base {                                            \
    public:                                                               \
        using Base::Base;                                                 \
        const char* ClassName() const noexcept override { return #Name; } \
    }

TOVAKI_ERROR_CLASS(EStreamError, Exception);
TOVAKI_ERROR_CLASS(EFilerError, EStreamError);
TOVAKI_ERROR_CLASS(EReadError, EFilerError);
TOVAKI_ERROR_CLASS(EWriteError, EFilerError);
TOVAKI_ERROR_CLASS(EFOpenError, EStreamError);
TOVAKI_ERROR_CLASS(EFCreateError, EStreamError);
TOVAKI_ERROR_CLASS(EInvalidGraphic, Exception);
TOVAKI_ERROR_CLASS(EOutOfResources, Exception);
TOVAKI_ERROR_CLASS(ERegistryException, Exception);
TOVAKI_ERROR_CLASS(EInOutError, Exception);
TOVAKI_ERROR_CLASS(EOutOfMemory, Exception);

// A fatal error of the JPEG library, with the library's message code.
class EJPEG : public Exception {
public:
    explicit EJPEG(int code);
    int Code() const noexcept { return code_; }
    const char* ClassName() const noexcept override { return "EJPEG"; }

private:
    int code_;
};

// A system call that failed with an error code.
class EWin32Error : public Exception {
public:
    explicit EWin32Error(std::uint32_t code);
    std::uint32_t Code() const noexcept { return code_; }
    const char* ClassName() const noexcept override { return "EWin32Error"; }

private:
    std::uint32_t code_;
};

// The system's text for an error code, without trailing blanks, line breaks
// or full stop; empty when the system has none.
std::string SystemErrorText(std::uint32_t code);

// The two ways the program ends a message before showing it: the message
// loop's report adds "." when the last character sorts after "."; start-up's
// report adds "." unless the message already ends in ".".
std::string WithStopIfAfterDot(const std::string& message);
std::wstring WithStopIfAfterDot(const std::wstring& message);
std::string WithStopUnlessDot(const std::string& message);
std::wstring WithStopUnlessDot(const std::wstring& message);

// Any error as the reports show it: ours with their class and message; a
// failed allocation as EOutOfMemory; anything else as a plain Exception.
struct ErrorDescription {
    std::string className;
    std::wstring message;
    const void* address = nullptr;
};
ErrorDescription Describe(const std::exception& error);

// The text of start-up's error report: where the error arose (module file
// name and the offset of the address in it), then its message.
std::wstring StartupErrorText(const ErrorDescription& error, const std::string& moduleName,
                              std::uintptr_t offset);

}  // namespace tovaki
