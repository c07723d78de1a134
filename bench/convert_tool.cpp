// Converts one bitmap to a JPEG the way a conversion run does: the bitmap
// streamed in bands through the encoder into the file.
//
//   tovaki_convert INPUT.bmp OUTPUT.jpg QUALITY
#include <cstdio>
#include <cstdlib>

#include "base/errors.h"
#include "base/file.h"
#include "imaging/bmp_encoder.h"

namespace {

class FileSink final : public tovaki::JpegSink {
public:
    explicit FileSink(tovaki::File& file) : file_(file) {}
    void Write(const std::uint8_t* bytes, std::size_t count) override { file_.Write(bytes, count); }

private:
    tovaki::File& file_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INPUT.bmp OUTPUT.jpg QUALITY\n", argv[0]);
        return 2;
    }
    try {
        tovaki::File bitmap = tovaki::File::OpenForReading(argv[1]);
        tovaki::FileSource source(bitmap);
        tovaki::File jpeg = tovaki::File::CreateAnew(argv[2]);
        FileSink sink(jpeg);
        tovaki::EncodeBmp(source, std::atoi(argv[3]), sink);
        jpeg.Close();
    } catch (const tovaki::Exception& error) {
        std::fprintf(stderr, "%s: %s\n", error.ClassName(), error.Message().c_str());
        return 1;
    }
    return 0;
}
