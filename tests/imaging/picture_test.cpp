// The picture holder: which files it loads, and how a load fails.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/errors.h"
#include "imaging/picture.h"
#include "support/bmp_builder.h"
#include "support/files.h"
#include "support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tovaki::test {
namespace {

// The default 1 x 1, 24-bit shape stores 0xFF0000 low byte first as 00 00 FF, i.e. blue 0, green
// 0, red 255: the Bgr{0, 0, 255} the tests expect.
std::vector<std::uint8_t> RedPixel() {
    BmpShape shape;
    return BuildBmp(shape, {0xFF0000});
}

class Picture : public ::testing::Test {
protected:
    // Each test's files go into its own fresh folder.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string path = folder.Path(name);
        WriteFileBytes(path, bytes);
        return path;
    }
    // Declared before picture, so it is destroyed after it.
    TempFolder folder;
    TPicture picture;
};

TEST_F(Picture, BitmapLoadsWhateverTheExtensionsCase) {
    // Each load replaces the bitmap held from the previous name.
    for (const char* name : {"a.bmp", "b.BMP", "c.Bmp"}) {
        picture.LoadFromFile(Write(name, RedPixel()));
        ASSERT_EQ(picture.Bitmap().Width(), 1) << name;
        EXPECT_EQ(picture.Bitmap().PixelColor(0, 0), (Bgr{0, 0, 255})) << name;
    }
}

TEST_F(Picture, EmptyFileIsNoBitmapAndKeepsTheHeldOne) {
    picture.LoadFromFile(Write("a.bmp", RedPixel()));
    // The bitmap loaded just before must survive the failed load.
    EXPECT_THROW(picture.LoadFromFile(Write("x.bmp", {})), EInvalidGraphic);
    EXPECT_EQ(picture.Bitmap().PixelColor(0, 0), (Bgr{0, 0, 255}));
}

TEST_F(Picture, UnknownExtensionNamesItInThePathsCase) {
    std::string path = Write("photo.PNG", RedPixel());
    try {
        picture.LoadFromFile(path);
        FAIL() << "loaded";
    } catch (const EInvalidGraphic& error) {
        // The message keeps the extension exactly as the path spells it.
        EXPECT_EQ(error.Message(), "拡張子 .PNG の画像形式は処理できません");
    }
}

TEST_F(Picture, RegisteredFormatsWithoutReaderAreRefused) {
    EXPECT_THROW(picture.LoadFromFile(Write("a.jpg", RedPixel())), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(Write("a.ico", RedPixel())), EInvalidGraphic);
}

TEST_F(Picture, MissingFileOrFolderCannotBeOpened) {
    // A missing path and a folder named like a bitmap must both fail at opening with EFOpenError.
    for (const std::string& path : {folder.Path("missing.bmp"), folder.MakeFolder("dir.bmp")}) {
        try {
            picture.LoadFromFile(path);
            ADD_FAILURE() << "loaded " << path;
        } catch (const EFOpenError& error) {
            EXPECT_EQ(error.Message(), "ﾌｧｲﾙ " + path + " は開けません");
        }
    }
}

TEST_F(Picture, FailedLoadKeepsTheHeldBitmap) {
    picture.LoadFromFile(Write("good.bmp", RedPixel()));
    std::vector<std::uint8_t> bad = RedPixel();
    // Same corruption as SignatureBA: the signature becomes BA.
    bad[1] = 'A';
    EXPECT_THROW(picture.LoadFromFile(Write("bad.bmp", bad)), EInvalidGraphic);
    EXPECT_EQ(picture.Bitmap().Width(), 1);
    EXPECT_EQ(picture.Bitmap().PixelColor(0, 0), (Bgr{0, 0, 255}));
}

#ifdef _WIN32
// Another handle without sharing stands for another program holding the file.
TEST_F(Picture, FileOpenElsewhereCannotBeOpened) {
    std::string path = Write("held.bmp", RedPixel());
    // Share mode 0 denies all sharing while this handle is open.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_THROW(picture.LoadFromFile(path), EFOpenError);
    CloseHandle(held);
    // With the handle closed the same file loads, and an exception here fails the test.
    picture.LoadFromFile(path);
}
#endif

}  // namespace
}  // namespace tovaki::test
