// A bitmap file straight to a JPEG, without the whole picture in memory:
// uncompressed and bit-field rows are read in bands into one reused buffer
// and handed to the encoder top row first (a bitmap stored bottom row first
// is read from its end). Only run-length data is decoded into a whole
// picture, of one colour index per pixel. The JPEG is the same, byte for
// byte, as that of the bitmap ReadBmp makes of the same file.
#pragma once

#include "imaging/bmp_reader.h"
#include "imaging/byte_source.h"
#include "imaging/jpeg_compressor.h"

namespace tovaki {

// Encodes the bitmap that source holds at the quality (1 to 100) into sink.
// The errors of ReadBmp, raised before the sink sees a byte (check
// included), and those of CompressRows.
void EncodeBmp(ByteSource& source, int quality, JpegSink& sink, const SizeCheck& check = {});

}  // namespace tovaki
