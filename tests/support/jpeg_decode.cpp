/*
 * Decodes a JPEG from memory with libjpeg into packed RGB rows and copies out the quantisation
 * tables it defines. DecodeJpeg owns the decompress object and installs Fail as the error exit,
 * which longjmps back into Decode; Decode then returns false so that DecodeJpeg can destroy the
 * object before throwing.
 */
#include "jpeg_decode.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

namespace tovaki::test {
namespace {

// The library's manager comes first, so the pointer libjpeg keeps to it is also a pointer to the
// whole struct, which Fail relies on.
struct Errors {
    jpeg_error_mgr library;
    std::jmp_buf jump;
};

[[noreturn]] void Fail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Errors*>(cinfo->err)->jump, 1); }

// Holds nothing with a destructor across the library calls, which leave by
// longjmp on an error.
bool Decode(jpeg_decompress_struct* cinfo, Errors* errors, const std::vector<std::uint8_t>* jpeg,
            DecodedJpeg* out) {
    // setjmp returns nonzero when Fail jumps back here from any later library call.
    if (setjmp(errors->jump) != 0) return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, jpeg->data(), static_cast<unsigned long>(jpeg->size()));
    jpeg_read_header(cinfo, TRUE);
    // libjpeg keeps the tables in natural order once read.
    for (int n = 0; n < NUM_QUANT_TBLS; ++n) {
        const JQUANT_TBL* table = cinfo->quant_tbl_ptrs[n];
        if (!table) continue;
        // Grows the list to cover table n; any skipped numbers are value-initialised to zeros.
        out->quantTables.resize(n + 1);
        for (int i = 0; i < 64; ++i) out->quantTables[n][i] = table->quantval[i];
    }
    // Set after the header and before starting, so every output pixel comes out as three bytes.
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    out->width = static_cast<int>(cinfo->output_width);
    out->height = static_cast<int>(cinfo->output_height);
    out->rgb.resize(static_cast<std::size_t>(out->width) * out->height * 3);
    while (cinfo->output_scanline < cinfo->output_height) {
        // Each scanline goes straight to its place in rgb: row 2 of a width-4 picture starts at
        // byte 2 * 4 * 3 = 24.
        JSAMPROW row = out->rgb.data() + static_cast<std::size_t>(cinfo->output_scanline) * out->width * 3;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

DecodedJpeg DecodeJpeg(const std::vector<std::uint8_t>& jpeg) {
    jpeg_decompress_struct cinfo{};
    Errors errors;
    cinfo.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = Fail;
    DecodedJpeg decoded;
    const bool ok = Decode(&cinfo, &errors, &jpeg, &decoded);
    // Runs on both paths, including a jump out halfway, before any exception leaves.
    jpeg_destroy_decompress(&cinfo);
    if (!ok) throw std::runtime_error("libjpeg refused the data");
    return decoded;
}

}  // namespace tovaki::test
