/*
 * Reads JPEG bytes two ways for the tests. HeaderSegments walks the marker segments by their
 * big-endian length fields, from SOI through SOS. DecodeJpeg owns the libjpeg decompress object
 * and always destroys it. Decode does the library calls, and libjpeg's fatal errors longjmp back
 * into it; that failure becomes a std::runtime_error.
 */
#include "jpeg_probe.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

namespace tovaki::test {

std::vector<Segment> HeaderSegments(const std::vector<std::uint8_t>& jpeg) {
    std::vector<Segment> segments;
    if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) throw std::runtime_error("no SOI");
    segments.push_back({0xD8, {}});
    std::size_t pos = 2;
    for (;;) {
        if (pos + 4 > jpeg.size() || jpeg[pos] != 0xFF) throw std::runtime_error("no marker");
        std::uint8_t marker = jpeg[pos + 1];
        // The length counts its own two bytes but not the marker. So FF E0 00 10 gives length 16,
        // a body of the 14 bytes from pos + 4, and the next marker at pos + 18.
        std::size_t length = jpeg[pos + 2] << 8 | jpeg[pos + 3];
        if (length < 2 || pos + 2 + length > jpeg.size()) throw std::runtime_error("bad length");
        segments.push_back({marker, {jpeg.begin() + pos + 4, jpeg.begin() + pos + 2 + length}});
        pos += 2 + length;
        // The entropy-coded data after SOS is not length-prefixed, so the walk has to stop here.
        if (marker == 0xDA) return segments;
    }
}

namespace {

// library must stay the first member: cinfo->err points at it, and Fail reinterprets that pointer
// as the whole Errors.
struct Errors {
    jpeg_error_mgr library;
    std::jmp_buf jump;
};

// Replaces the error_exit that would end the process, jumping back to the setjmp in Decode
// instead.
[[noreturn]] void Fail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Errors*>(cinfo->err)->jump, 1); }

// Holds nothing with a destructor across the library calls.
bool Decode(jpeg_decompress_struct* cinfo, Errors* errors, const std::vector<std::uint8_t>* jpeg,
            Decoded* out) {
    if (setjmp(errors->jump) != 0) return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, jpeg->data(), static_cast<unsigned long>(jpeg->size()));
    jpeg_read_header(cinfo, TRUE);
    // Set after the header and before start_decompress, so libjpeg outputs three channels; the rgb
    // buffer below assumes 3 bytes per pixel.
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    out->width = static_cast<int>(cinfo->output_width);
    out->height = static_cast<int>(cinfo->output_height);
    // num_components is the file's component count, not the output's, so a grayscale file reports
    // 1 while rgb still holds three bytes a pixel.
    out->components = cinfo->num_components;
    out->rgb.resize(static_cast<std::size_t>(out->width) * out->height * 3);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = out->rgb.data() + static_cast<std::size_t>(cinfo->output_scanline) * out->width * 3;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

Decoded DecodeJpeg(const std::vector<std::uint8_t>& jpeg) {
    jpeg_decompress_struct cinfo{};
    Errors errors;
    cinfo.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = Fail;
    Decoded decoded;
    bool ok = Decode(&cinfo, &errors, &jpeg, &decoded);
    // Runs after a jump as well as after success.
    jpeg_destroy_decompress(&cinfo);
    if (!ok) throw std::runtime_error("libjpeg refused the data");
    return decoded;
}

}  // namespace tovaki::test
