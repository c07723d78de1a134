/*
 * Implements the code page 932 conversions with iconv: each function opens a Converter for one
 * direction, runs the whole text through it, and the destructor closes it. When iconv cannot open
 * the conversion, the result is an empty text, or nothing for the exact conversion.
 */
#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "base/code_page.h"

namespace tovaki {
namespace {

// An iconv conversion, closed when it goes.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure by returning (iconv_t)-1, which is what this compares against;
    // the destructor closes only a converter that opened.
    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts one unit of input at a time on failure, so that a unit that
    // has no equivalent can be replaced and the rest still converts.
    template <typename Out>
    bool Run(const char* in, std::size_t inBytes, std::size_t inUnit, Out replacement,
             std::basic_string<Out>& out) {
        bool exact = true;
        auto* input = const_cast<char*>(in);
        while (inBytes > 0) {
            Out buffer[256];
            auto* output = reinterpret_cast<char*>(buffer);
            std::size_t room = sizeof buffer;
            // Output goes through a 256-unit buffer. E2BIG only means the buffer filled, so the
            // loop appends what was written and calls again from where iconv left the input.
            const std::size_t result = iconv(cd_, &input, &inBytes, &output, &room);
            out.append(buffer, (sizeof buffer - room) / sizeof(Out));
            // Any other failure is an unconvertible or incomplete sequence at the input. One
            // replacement goes out and inUnit bytes are skipped, capped at what remains: one byte
            // for code page 932 input, one wchar_t for wide input.
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                exact = false;
                out += replacement;
                const std::size_t skip = std::min(inUnit, inBytes);
                input += skip;
                inBytes -= skip;
            } else if (result != static_cast<std::size_t>(-1) && result > 0) {
                exact = false;  // converted, but not reversibly
            }
        }
        return exact;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::wstring FromCodePage932(std::string_view text) {
    std::wstring wide;
    Converter converter("WCHAR_T", "CP932");
    if (converter.Valid()) converter.Run(text.data(), text.size(), 1, L'\xFFFD', wide);
    return wide;
}

std::optional<std::string> ToCodePage932(std::wstring_view text) {
    std::string ansi;
    Converter converter("CP932", "WCHAR_T");
    if (!converter.Valid()) return std::nullopt;
    if (!converter.Run(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t),
                       sizeof(wchar_t), '?', ansi))
        return std::nullopt;
    return ansi;
}

std::string ToCodePage932Lossy(std::wstring_view text) {
    std::string ansi;
    Converter converter("CP932", "WCHAR_T");
    if (converter.Valid())
        converter.Run(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t),
                      sizeof(wchar_t), '?', ansi);
    return ansi;
}

}  // namespace tovaki
