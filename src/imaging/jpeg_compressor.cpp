#include "imaging/jpeg_compressor.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "base/errors.h"
#include "base/messages.h"
#include "imaging/jpeg_error_codes.h"
#include "imaging/pixel_memory.h"

namespace tovaki {

namespace {

// The library writes into this work area; each time it is full it goes to
// the sink.
constexpr std::size_t kWorkAreaSize = 256 * 1024;

// The library's fatal-error hook must not return, and no C++ exception may
// pass through the library's C frames: the hook records why and longjmps to
// the barrier that called into the library, and C++ raises from there.
struct ErrorManager {
    jpeg_error_mgr library;  // first, so the library's pointer is ours too
    std::jmp_buf barrier;
    int code = 0;
    std::exception_ptr sinkFailure;  // what the sink raised, if it did
};

struct Destination {
    jpeg_destination_mgr library;  // first, as above
    JpegSink* sink;
    std::unique_ptr<JOCTET[]> work;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    errors->code = cinfo->err->msg_code;
    std::longjmp(errors->barrier, 1);
}

// Warnings and trace messages are neither shown nor logged.
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

// Keeps what the sink raised for the barrier to raise again.
bool TryWrite(JpegSink& sink, const JOCTET* bytes, std::size_t count, std::exception_ptr& failure) noexcept {
    try {
        sink.Write(bytes, count);
        return true;
    } catch (...) {
        failure = std::current_exception();
        return false;
    }
}

// Called from inside the library: holds nothing with a destructor when it
// leaves by longjmp.
void PassWork(j_compress_ptr cinfo, std::size_t count) {
    auto* destination = reinterpret_cast<Destination*>(cinfo->dest);
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (!TryWrite(*destination->sink, destination->work.get(), count, errors->sinkFailure))
        std::longjmp(errors->barrier, 1);
}

void InitDestination(j_compress_ptr cinfo) {
    auto* destination = reinterpret_cast<Destination*>(cinfo->dest);
    destination->library.next_output_byte = destination->work.get();
    destination->library.free_in_buffer = kWorkAreaSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    // The library calls this with the whole work area full, whatever
    // free_in_buffer says.
    PassWork(cinfo, kWorkAreaSize);
    InitDestination(cinfo);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* destination = reinterpret_cast<Destination*>(cinfo->dest);
    PassWork(cinfo, kWorkAreaSize - destination->library.free_in_buffer);
}

// Owns the compression object: destroyed in every case, after an error too.
class Compression {
public:
    explicit Compression(JpegSink& sink) {
        std::memset(&cinfo_, 0, sizeof cinfo_);  // destroying it before creation is then harmless
        jpeg_std_error(&errors_.library);
        errors_.library.error_exit = ErrorExit;
        errors_.library.emit_message = EmitMessage;
        errors_.library.output_message = OutputMessage;
        cinfo_.err = &errors_.library;
        destination_.library.init_destination = InitDestination;
        destination_.library.empty_output_buffer = EmptyOutputBuffer;
        destination_.library.term_destination = TermDestination;
        destination_.sink = &sink;
        destination_.work.reset(new JOCTET[kWorkAreaSize]);
    }
    ~Compression() { jpeg_destroy_compress(&cinfo_); }
    Compression(const Compression&) = delete;
    Compression& operator=(const Compression&) = delete;

    jpeg_compress_struct* Info() { return &cinfo_; }
    ErrorManager* Errors() { return &errors_; }
    Destination* Target() { return &destination_; }

    [[noreturn]] void Raise() const {
        if (errors_.sinkFailure) std::rethrow_exception(errors_.sinkFailure);
        throw EJPEG(ReleaseSixACode(errors_.code));
    }

private:
    ErrorManager errors_;
    Destination destination_;
    jpeg_compress_struct cinfo_;
};

// The barriers: the only frames that call into the library. They hold no
// object with a destructor, so a longjmp back into them skips none. Each
// returns false when the library or the sink gave up.

bool StartBarrier(jpeg_compress_struct* cinfo, ErrorManager* errors, Destination* destination,
                  JDIMENSION width, JDIMENSION height, int quality) {
    if (setjmp(errors->barrier) != 0) return false;
    // libjpeg-turbo accepts no interface version but its own (62) and fails
    // with a bad library version for release 6a's 61, so the object is made
    // with the version of the headers we build against. Nothing used here
    // is newer than the release 6 interface.
    jpeg_create_compress(cinfo);
    cinfo->dest = &destination->library;
    cinfo->image_width = width;
    cinfo->image_height = height;
    cinfo->input_components = 3;
    // Bitmap rows are blue, green, red: the library takes them as they are.
    cinfo->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    return true;
}

// The rows come from our own code between the library's calls, so an error
// of theirs passes only through this frame, never through the library's.
bool WriteBarrier(jpeg_compress_struct* cinfo, ErrorManager* errors, JpegRowSource* rows) {
    if (setjmp(errors->barrier) != 0) return false;
    constexpr int kMaxRows = 64;
    const std::uint8_t* band[kMaxRows];
    while (cinfo->next_scanline < cinfo->image_height) {
        const int first = static_cast<int>(cinfo->next_scanline);
        const int wanted = std::min<int>(kMaxRows, static_cast<int>(cinfo->image_height) - first);
        const int count = rows->Rows(first, wanted, band);
        // The library only reads the rows; its interface lacks the const.
        jpeg_write_scanlines(cinfo, const_cast<JSAMPARRAY>(band), static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(cinfo);
    return true;
}

// The rows of a bitmap in memory: 24-bit rows straight from the pixel
// memory; any other format converted once, a row at a time, into a buffer.
class BitmapRows final : public JpegRowSource {
public:
    explicit BitmapRows(const TBitmap& bitmap) : bitmap_(bitmap) {
        if (bitmap.Format() == BitmapFormat::Bgr24) return;
        converted_ = RowBuffer(bitmap.Width());
    }

    int Rows(int first, int, const std::uint8_t** rows) override {
        if (converted_.empty()) {
            rows[0] = bitmap_.StoredRow(first);
        } else {
            bitmap_.ConvertRow(first, converted_.data());
            rows[0] = converted_.data();
        }
        return 1;
    }

private:
    const TBitmap& bitmap_;
    std::vector<std::uint8_t> converted_;
};

// Appends to a vector, which may fail to grow.
class VectorSink final : public JpegSink {
public:
    explicit VectorSink(std::vector<std::uint8_t>& out) : out_(out) {}
    void Write(const std::uint8_t* bytes, std::size_t count) override {
        try {
            out_.insert(out_.end(), bytes, bytes + count);
        } catch (const std::bad_alloc&) {
            throw EStreamError(messages::kMemoryStreamFull);
        }
    }

private:
    std::vector<std::uint8_t>& out_;
};

// Room for the whole JPEG up front, so that appending never moves it. Pages
// of the reserve that are never written are never touched either. Too small
// a guess only costs a move.
std::size_t ExpectedSize(const TBitmap& bitmap, int quality) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(bitmap.Width()) * bitmap.Height();
    const std::uint64_t perPixelTimes4 = quality <= 50 ? 3 : quality <= 90 ? 6 : 12;
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(pixels * perPixelTimes4 / 4 + 64 * 1024, std::uint64_t{256} << 20));
}

}  // namespace

std::vector<std::uint8_t> RowBuffer(int width) {
    try {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * 3);
    } catch (const std::bad_alloc&) {
        const std::string text = SystemErrorText(kErrorNotEnoughMemory);
        throw EOutOfResources(text.empty() ? std::string(messages::kOutOfResources) : text);
    }
}

void CompressRows(int width, int height, int quality, JpegRowSource& rows, JpegSink& sink) {
    if (width <= 0 || height <= 0) return;
    Compression compression(sink);
    if (!StartBarrier(compression.Info(), compression.Errors(), compression.Target(),
                      static_cast<JDIMENSION>(width), static_cast<JDIMENSION>(height), quality))
        compression.Raise();
    if (!WriteBarrier(compression.Info(), compression.Errors(), &rows)) compression.Raise();
}

void CheckJpegSize(int width, int height) {
    if (width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        throw EJPEG(ReleaseSixACode(JERR_IMAGE_TOO_BIG));
}

void CompressBitmap(const TBitmap& bitmap, int quality, std::vector<std::uint8_t>& out) {
    out.clear();
    if (bitmap.Empty()) return;
    try {
        out.reserve(ExpectedSize(bitmap, quality));
    } catch (const std::bad_alloc&) {
        // Only a guess: growing as needed still works, or fails on its own.
    }
    VectorSink sink(out);
    CompressBitmap(bitmap, quality, sink);
}

void CompressBitmap(const TBitmap& bitmap, int quality, JpegSink& sink) {
    if (bitmap.Empty()) return;
    BitmapRows rows(bitmap);
    CompressRows(bitmap.Width(), bitmap.Height(), quality, rows, sink);
}

}  // namespace tovaki
