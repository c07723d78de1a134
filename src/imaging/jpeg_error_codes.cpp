#include "imaging/jpeg_error_codes.h"

#include <cstddef>
#include <cstdio>
#include <iterator>

#include <jerror.h>
#include <jpeglib.h>

namespace tovaki {

namespace {

// The library's message codes in the order of release 6a's message table,
// whose position gives the 6a number (the table starts with JMSG_NOMESSAGE
// at 0). Release 6a's "Bogus DHT counts" (28) has no code in libjpeg-turbo
// and is held by a stand-in that no library code equals.
constexpr int kGone = -1;
// Three codes a line, in their numbered order.
// clang-format off
constexpr int kReleaseSixAErrors[] = {
    JMSG_NOMESSAGE,          JERR_ARITH_NOTIMPL,      JERR_BAD_ALIGN_TYPE,
    JERR_BAD_ALLOC_CHUNK,    JERR_BAD_BUFFER_MODE,    JERR_BAD_COMPONENT_ID,
    JERR_BAD_DCTSIZE,        JERR_BAD_IN_COLORSPACE,  JERR_BAD_J_COLORSPACE,
    JERR_BAD_LENGTH,         JERR_BAD_LIB_VERSION,    JERR_BAD_MCU_SIZE,
    JERR_BAD_POOL_ID,        JERR_BAD_PRECISION,      JERR_BAD_PROGRESSION,
    JERR_BAD_PROG_SCRIPT,    JERR_BAD_SAMPLING,       JERR_BAD_SCAN_SCRIPT,
    JERR_BAD_STATE,          JERR_BAD_STRUCT_SIZE,    JERR_BAD_VIRTUAL_ACCESS,
    JERR_BUFFER_SIZE,        JERR_CANT_SUSPEND,       JERR_CCIR601_NOTIMPL,
    JERR_COMPONENT_COUNT,    JERR_CONVERSION_NOTIMPL, JERR_DAC_INDEX,
    JERR_DAC_VALUE,          kGone,                   JERR_DHT_INDEX,
    JERR_DQT_INDEX,          JERR_EMPTY_IMAGE,        JERR_EMS_READ,
    JERR_EMS_WRITE,          JERR_EOI_EXPECTED,       JERR_FILE_READ,
    JERR_FILE_WRITE,         JERR_FRACT_SAMPLE_NOTIMPL, JERR_HUFF_CLEN_OVERFLOW,
    JERR_HUFF_MISSING_CODE,  JERR_IMAGE_TOO_BIG,      JERR_INPUT_EMPTY,
    JERR_INPUT_EOF,          JERR_MISMATCHED_QUANT_TABLE, JERR_MISSING_DATA,
    JERR_MODE_CHANGE,        JERR_NOTIMPL,            JERR_NOT_COMPILED,
    JERR_NO_BACKING_STORE,   JERR_NO_HUFF_TABLE,      JERR_NO_IMAGE,
    JERR_NO_QUANT_TABLE,     JERR_NO_SOI,             JERR_OUT_OF_MEMORY,
    JERR_QUANT_COMPONENTS,   JERR_QUANT_FEW_COLORS,   JERR_QUANT_MANY_COLORS,
    JERR_SOF_DUPLICATE,      JERR_SOF_NO_SOS,         JERR_SOF_UNSUPPORTED,
    JERR_SOI_DUPLICATE,      JERR_SOS_NO_SOF,         JERR_TFILE_CREATE,
    JERR_TFILE_READ,         JERR_TFILE_SEEK,         JERR_TFILE_WRITE,
    JERR_TOO_LITTLE_DATA,    JERR_UNKNOWN_MARKER,     JERR_VIRTUAL_BUG,
    JERR_WIDTH_OVERFLOW,     JERR_XMS_READ,           JERR_XMS_WRITE,
};
// clang-format on

}  // namespace

int ReleaseSixACode(int libraryCode) {
    for (std::size_t i = 0; i < std::size(kReleaseSixAErrors); ++i)
        if (kReleaseSixAErrors[i] == libraryCode) return static_cast<int>(i);
    return libraryCode;
}

}  // namespace tovaki
