// The conversion at the file level: the input is written to a bitmap file in a
// temporary folder and converted with EncodeBmp to a JPEG file beside it, as
// the program does. Errors of our own classes are expected answers; anything
// else (a crash, a sanitizer report, another exception) is a bug.
//
// Where stb_image decodes the same bytes, and the file is one on which both
// readers must agree (below), the JPEG is decoded back with libjpeg and its
// pixels must be close to stb_image's: at quality 100 every quantisation
// step is 1, so what is left is the rounding of the colour conversion, the
// DCT and the 2x2 chroma averaging, which is compared as the encoder does it.
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <jpeglib.h>
#include <stb/stb_image.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/file.h"
#include "imaging/bmp_encoder.h"
#include "imaging/byte_source.h"

namespace {

// Larger pictures are refused through the size check, the way the program
// refuses sides above 65500: the same code path, and each run stays fast.
constexpr std::uint64_t kMaxPixels = 1 << 20;
constexpr int kQuality = 100;

// Luma is kept at full resolution: only rounding (colour conversion, DCT,
// inverse DCT) separates it from the source's, under one level per sample
// on average. Chroma is compared as 2x2 block means, which adds the
// averaging's own rounding (half a level). Two levels leave room for both
// and still catch a wrong row, column, colour or channel order.
constexpr double kMaxMeanDifference = 2.0;

struct TooLarge {};

class FileSink final : public tovaki::JpegSink {
public:
    explicit FileSink(tovaki::File& file) : file_(file) {}
    void Write(const std::uint8_t* bytes, std::size_t count) override { file_.Write(bytes, count); }

private:
    tovaki::File& file_;
};

std::string Folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/tovaki-fuzz-XXXXXX";
        if (!mkdtemp(name)) abort();
        std::string path = name;
        static std::string cleanup;
        cleanup = path;
        atexit([] {
            unlink((cleanup + "/in.bmp").c_str());
            unlink((cleanup + "/out.jpg").c_str());
            rmdir(cleanup.c_str());
        });
        return path;
    }();
    return folder;
}

void WriteWhole(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0) abort();
}

std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) abort();
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24; }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool Contiguous(std::uint32_t mask) {
    return mask != 0 && std::has_single_bit((mask >> std::countr_zero(mask)) + 1);
}

// Files on which the two readers must agree. stb_image takes the size of the
// colour table from the pixel offset, reads no run-length data, reads masks
// by counting their bits and leaves entries beyond a short table undefined;
// we take the table's size from the header and honour the offset only
// behind the table. So: a full colour table (or none above 8 bits) with the
// pixels right behind it, contiguous masks, no runs.
bool BothMustAgree(const std::uint8_t* data, std::size_t size) {
    if (size < 14 + 40) return false;
    const std::uint32_t offset = U32(data + 10);
    const std::uint32_t headerSize = U32(data + 14);
    if (headerSize != 40 && headerSize != 108 && headerSize != 124) return false;
    const std::uint16_t bits = U16(data + 28);
    const std::uint32_t compression = U32(data + 30);
    const std::uint32_t coloursUsed = U32(data + 46);
    std::uint64_t tableEnd = 14 + headerSize;
    if (compression == 3) {
        std::size_t masksAt = 14 + 40;
        if (size < masksAt + 12) return false;
        for (int i = 0; i < 3; ++i)
            if (!Contiguous(U32(data + masksAt + 4 * i))) return false;
        if (headerSize == 40) tableEnd += 12;
    } else if (compression != 0) {
        return false;
    }
    if (bits <= 8) {
        if (coloursUsed != 0 && coloursUsed != (1u << bits)) return false;
        tableEnd += 4ull << bits;
    } else if (coloursUsed != 0) {
        return false;
    }
    return offset == tableEnd;
}

struct Ycc {
    double y, cb, cr;
};

Ycc ToYcc(const std::uint8_t* rgb) {
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    return {0.299 * r + 0.587 * g + 0.114 * b, -0.168736 * r - 0.331264 * g + 0.5 * b + 128,
            0.5 * r - 0.418688 * g - 0.081312 * b + 128};
}

struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf exit;
};

// The JPEG's luma and chroma planes, each w x h, chroma repeated over its
// 2x2 block (no smoothing). Aborts when libjpeg refuses our own JPEG.
std::vector<std::uint8_t> DecodeYcc(const std::vector<std::uint8_t>& jpeg, int& width, int& height) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr common) {
        longjmp(reinterpret_cast<JpegError*>(common->err)->exit, 1);
    };
    if (setjmp(error.exit)) abort();
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_YCbCr;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    std::vector<std::uint8_t> planes(static_cast<std::size_t>(width) * height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = planes.data() + static_cast<std::size_t>(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return planes;
}

void ComparePixels(const std::uint8_t* data, std::size_t size, const std::string& jpegPath) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgb = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 3);
    if (!rgb) return;
    int jpegWidth = 0, jpegHeight = 0;
    const std::vector<std::uint8_t> ycc = DecodeYcc(ReadWhole(jpegPath), jpegWidth, jpegHeight);
    if (jpegWidth != width || jpegHeight != height) abort();

    double sum[3] = {};
    std::size_t blocks = 0;
    for (int by = 0; by < height; by += 2) {
        for (int bx = 0; bx < width; bx += 2) {
            double cb = 0, cr = 0;
            int count = 0;
            for (int y = by; y < by + 2 && y < height; ++y) {
                for (int x = bx; x < bx + 2 && x < width; ++x) {
                    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
                    const Ycc source = ToYcc(rgb + at);
                    sum[0] += std::fabs(source.y - ycc[at]);
                    cb += source.cb;
                    cr += source.cr;
                    ++count;
                }
            }
            const std::size_t at = (static_cast<std::size_t>(by) * width + bx) * 3;
            sum[1] += std::fabs(cb / count - ycc[at + 1]);
            sum[2] += std::fabs(cr / count - ycc[at + 2]);
            ++blocks;
        }
    }
    stbi_image_free(rgb);
    const double pixels = static_cast<double>(width) * height;
    const double mean[3] = {sum[0] / pixels, sum[1] / blocks, sum[2] / blocks};
    for (int c = 0; c < 3; ++c) {
        if (mean[c] > kMaxMeanDifference) {
            fprintf(stderr, "channel %d (Y, Cb, Cr) differs by %.3f on average over %dx%d\n", c, mean[c],
                    width, height);
            abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bitmapPath = Folder() + "/in.bmp";
    const std::string jpegPath = Folder() + "/out.jpg";
    WriteWhole(bitmapPath, data, size);
    bool converted = false;
    try {
        tovaki::File bitmap = tovaki::File::OpenForReading(bitmapPath);
        tovaki::FileSource source(bitmap);
        tovaki::File jpeg = tovaki::File::CreateAnew(jpegPath);
        FileSink sink(jpeg);
        tovaki::EncodeBmp(source, kQuality, sink, [](int width, int height) {
            if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels)
                throw TooLarge{};
        });
        jpeg.Close();
        converted = true;
    } catch (const tovaki::Exception&) {
    } catch (const TooLarge&) {}
    if (converted && BothMustAgree(data, size)) ComparePixels(data, size, jpegPath);
    return 0;
}
