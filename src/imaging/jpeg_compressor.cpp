#include "imaging/jpeg_compressor.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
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

// The library writes into this work area; each time it is full it is
// appended to the output buffer.
constexpr std::size_t kWorkAreaSize = 4096;

enum class Failure { None, Library, BufferCannotGrow };

// The library's fatal-error hook must not return, and no C++ exception may
// pass through the library's C frames: the hook records why and longjmps to
// the barrier that called into the library, and C++ raises from there.
struct ErrorManager {
    jpeg_error_mgr library;  // first, so the library's pointer is ours too
    std::jmp_buf barrier;
    Failure failure = Failure::None;
    int code = 0;
};

struct Destination {
    jpeg_destination_mgr library;  // first, as above
    std::vector<std::uint8_t>* buffer;
    JOCTET work[kWorkAreaSize];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    errors->failure = Failure::Library;
    errors->code = cinfo->err->msg_code;
    std::longjmp(errors->barrier, 1);
}

// Warnings and trace messages are neither shown nor logged.
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

bool TryAppend(std::vector<std::uint8_t>& buffer, const JOCTET* bytes, std::size_t count) noexcept {
    try {
        buffer.insert(buffer.end(), bytes, bytes + count);
        return true;
    } catch (...) {
        return false;
    }
}

// Called from inside the library: holds nothing with a destructor when it
// leaves by longjmp.
void AppendWork(j_compress_ptr cinfo, std::size_t count) {
    auto* destination = reinterpret_cast<Destination*>(cinfo->dest);
    std::vector<std::uint8_t>& buffer = *destination->buffer;
    const std::size_t before = buffer.size();
    if (!TryAppend(buffer, destination->work, count)) {
        auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
        errors->failure = Failure::BufferCannotGrow;
        std::longjmp(errors->barrier, 1);
    }
    // The library's own write error, for an append that took fewer bytes.
    if (buffer.size() - before != count) ERREXIT(cinfo, JERR_FILE_WRITE);
}

void InitDestination(j_compress_ptr cinfo) {
    auto* destination = reinterpret_cast<Destination*>(cinfo->dest);
    destination->library.next_output_byte = destination->work;
    destination->library.free_in_buffer = kWorkAreaSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    // The library calls this with the whole work area full, whatever
    // free_in_buffer says.
    AppendWork(cinfo, kWorkAreaSize);
    InitDestination(cinfo);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* destination = reinterpret_cast<Destination*>(cinfo->dest);
    AppendWork(cinfo, kWorkAreaSize - destination->library.free_in_buffer);
}

// Owns the compression object: destroyed in every case, after an error too.
class Compression {
public:
    explicit Compression(std::vector<std::uint8_t>& out) {
        std::memset(&cinfo_, 0, sizeof cinfo_);  // destroying it before creation is then harmless
        jpeg_std_error(&errors_.library);
        errors_.library.error_exit = ErrorExit;
        errors_.library.emit_message = EmitMessage;
        errors_.library.output_message = OutputMessage;
        cinfo_.err = &errors_.library;
        destination_.library.init_destination = InitDestination;
        destination_.library.empty_output_buffer = EmptyOutputBuffer;
        destination_.library.term_destination = TermDestination;
        destination_.buffer = &out;
    }
    ~Compression() { jpeg_destroy_compress(&cinfo_); }
    Compression(const Compression&) = delete;
    Compression& operator=(const Compression&) = delete;

    jpeg_compress_struct* Info() { return &cinfo_; }
    ErrorManager* Errors() { return &errors_; }
    Destination* Target() { return &destination_; }

    [[noreturn]] void Raise() const {
        if (errors_.failure == Failure::BufferCannotGrow) throw EStreamError(messages::kMemoryStreamFull);
        throw EJPEG(ReleaseSixACode(errors_.code));
    }

private:
    ErrorManager errors_;
    Destination destination_;
    jpeg_compress_struct cinfo_;
};

// The barriers: the only frames that call into the library. They hold no
// object with a destructor, so a longjmp back into them skips none. Each
// returns false when the library or the destination gave up.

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

bool WriteBarrier(jpeg_compress_struct* cinfo, ErrorManager* errors, const TBitmap* bitmap,
                  std::uint8_t* converted) {
    if (setjmp(errors->barrier) != 0) return false;
    // Top row first, one row per call, whichever order the rows lie in.
    while (cinfo->next_scanline < cinfo->image_height) {
        const int y = static_cast<int>(cinfo->next_scanline);
        JSAMPROW row;
        if (converted != nullptr) {
            bitmap->ConvertRow(y, converted);
            row = converted;
        } else {
            // The library only reads the row; its interface lacks the const.
            row = const_cast<JSAMPROW>(bitmap->StoredRow(y));
        }
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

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

void CheckJpegSize(int width, int height) {
    if (width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        throw EJPEG(ReleaseSixACode(JERR_IMAGE_TOO_BIG));
}

void CompressBitmap(const TBitmap& bitmap, int quality, std::vector<std::uint8_t>& out) {
    out.clear();
    Compression compression(out);
    if (bitmap.Empty()) return;
    try {
        out.reserve(ExpectedSize(bitmap, quality));
    } catch (const std::bad_alloc&) {
        // Only a guess: growing as needed still works, or fails on its own.
    }

    if (!StartBarrier(compression.Info(), compression.Errors(), compression.Target(),
                      static_cast<JDIMENSION>(bitmap.Width()), static_cast<JDIMENSION>(bitmap.Height()),
                      quality))
        compression.Raise();

    // 24-bit rows go to the library straight from the pixel memory; any other
    // format is converted once, a row at a time, into this buffer.
    std::vector<std::uint8_t> converted;
    if (bitmap.Format() != BitmapFormat::Bgr24) {
        try {
            converted.resize(static_cast<std::size_t>(bitmap.Width()) * 3);
        } catch (const std::bad_alloc&) {
            const std::string text = SystemErrorText(kErrorNotEnoughMemory);
            throw EOutOfResources(text.empty() ? std::string(messages::kOutOfResources) : text);
        }
    }
    if (!WriteBarrier(compression.Info(), compression.Errors(), &bitmap,
                      converted.empty() ? nullptr : converted.data()))
        compression.Raise();
}

}  // namespace tovaki
