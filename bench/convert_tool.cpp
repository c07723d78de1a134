// Converts one bitmap to a JPEG the way a conversion run does: load through
// the picture holder, encode, write. With -v it prints each step's time.
//
//   tovaki_convert [-v] INPUT.bmp OUTPUT.jpg QUALITY
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/time.h>

#include "imaging/jpeg_image.h"
#include "imaging/picture.h"
#include "base/errors.h"

namespace {

// <chrono> holds a micro sign that the code page 932 build cannot encode.
double Now() {
    timeval now;
    gettimeofday(&now, nullptr);
    return now.tv_sec * 1e3 + now.tv_usec / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    bool verbose = argc > 1 && std::strcmp(argv[1], "-v") == 0;
    if (argc != (verbose ? 5 : 4)) {
        std::fprintf(stderr, "usage: %s [-v] INPUT.bmp OUTPUT.jpg QUALITY\n", argv[0]);
        return 2;
    }
    char** args = argv + (verbose ? 2 : 1);
    try {
        double start = Now();
        tovaki::TPicture picture;
        picture.LoadFromFile(args[0]);
        double load = Now() - start;

        start = Now();
        tovaki::TJPEGImage jpeg;
        jpeg.Assign(picture.Bitmap());
        jpeg.SetCompressionQuality(std::atoi(args[2]));
        jpeg.Compress();
        double encode = Now() - start;

        start = Now();
        jpeg.SaveToFile(args[1]);
        double write = Now() - start;
        if (verbose) std::fprintf(stderr, "load %.1f ms, encode %.1f ms, write %.1f ms\n", load, encode, write);
    } catch (const tovaki::Exception& error) {
        std::fprintf(stderr, "%s: %s\n", error.ClassName(), error.Message().c_str());
        return 1;
    }
    return 0;
}
