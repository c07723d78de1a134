/*
 * Checks the path helpers on Shift-JIS text: ExtractFileName, ExtractFileDir and ExtractFileExt
 * against one table of paths, then AddBackslash, RemoveFileExt and AsciiLower. Many rows hold
 * double-byte characters whose trail byte is 0x5C, the backslash's value, so each helper must step
 * over lead and trail bytes rather than search for the byte. Other rows fix edge rules: a root
 * keeps its backslash, a dot in a folder name is no extension, and a drive-relative path keeps
 * "C:" as its folder.
 */
#include "base/path.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/case_name.h"

namespace tovaki::test {
namespace {

struct PathCase {
    const char* name;
    const char* path;
    const char* fileName;
    const char* dir;
    const char* ext;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PathPartsTest : public testing::TestWithParam<PathCase> {};

// All three parts come from the same path, so each row states the complete split.
TEST_P(PathPartsTest, SplitsIntoParts) {
    const PathCase& c = GetParam();
    EXPECT_EQ(ExtractFileName(c.path), c.fileName);
    EXPECT_EQ(ExtractFileDir(c.path), c.dir);
    EXPECT_EQ(ExtractFileExt(c.path), c.ext);
}

// A drive root keeps its backslash as its folder ("C:\\"), a deeper folder loses it; with a
// doubled backslash only the last one is cut, and "\\\\server\\x" gives "\\\\server" as the
// folder.
INSTANTIATE_TEST_SUITE_P(Table, PathPartsTest,
                         testing::ValuesIn(std::vector<PathCase>{
                             {"FileInFolder", "D:\\写真\\picture.jpg", "picture.jpg", "D:\\写真", ".jpg"},
                             {"FileAtDriveRoot", "D:\\picture.jpg", "picture.jpg", "D:\\", ".jpg"},
                             {"FolderAtDriveRoot", "C:\\a", "a", "C:\\", ""},
                             {"DriveRoot", "C:\\", "", "C:\\", ""},
                             {"DriveRelative", "C:x.bmp", "x.bmp", "C:", ".bmp"},
                             {"NameOnly", "x.bmp", "x.bmp", "", ".bmp"},
                             {"DotInFolderName", "C:\\a.bmp\\x", "x", "C:\\a.bmp", ""},
                             {"TwoDotsInName", "C:\\a.b\\x.y.bmp", "x.y.bmp", "C:\\a.b", ".bmp"},
                             // 表 and ソ end in the byte 0x5C, which is no separator there.
                             {"FileInDoubleByteFolder", "C:\\一覧表\\x.bmp", "x.bmp", "C:\\一覧表", ".bmp"},
                             {"DoubleByteFolderAtDriveRoot", "C:\\一覧表", "一覧表", "C:\\", ""},
                             {"DoubleByteNamesEndingIn5C", "C:\\表\\ソ", "ソ", "C:\\表", ""},
                             {"DoubledBackslash", "C:\\a\\\\x", "x", "C:\\a\\\\", ""},
                             {"FileInFolderEndingIn5C", "C:\\表\\x", "x", "C:\\表", ""},
                             {"ServerName", "\\\\server\\x", "x", "\\\\server", ""},
                         }),
                         CaseName());

// A backslash is still added after 一覧表 although its final byte is 0x5C, and an empty path becomes
// a lone backslash.
TEST(PathTest, AddBackslashKnowsDoubleByteCharacters) {
    EXPECT_EQ(AddBackslash("C:\\"), "C:\\");
    EXPECT_EQ(AddBackslash("C:\\a"), "C:\\a\\");
    EXPECT_EQ(AddBackslash("C:\\一覧表"), "C:\\一覧表\\");
    EXPECT_EQ(AddBackslash(""), "\\");
}

// RemoveFileExt cuts only the final name's extension, so the dot in the folder "a.bmp" survives
// when the file has none; AsciiLower changes single-byte letters only.
TEST(PathTest, RemoveFileExtAndAsciiLower) {
    EXPECT_EQ(RemoveFileExt("C:\\a.bmp\\x.BMP"), "C:\\a.bmp\\x");
    EXPECT_EQ(RemoveFileExt("C:\\a.bmp\\x"), "C:\\a.bmp\\x");
    EXPECT_EQ(AsciiLower(".BmP"), ".bmp");
    // The trail byte of ソ (0x83 0x5C) and of ア (0x83 0x41, an "A") stay.
    EXPECT_EQ(AsciiLower("ソア.BMP"), "ソア.bmp");
}

}  // namespace
}  // namespace tovaki::test
