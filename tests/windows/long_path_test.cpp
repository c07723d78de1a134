#include "app/long_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win_handles.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace tovaki::test {
namespace {

std::string CharUpperCopy(std::string text) {
    // ASCII only: the bytes of double-byte characters stay as they are.
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (IsDBCSLeadByte(byte)) {
            ++i;
        } else if (byte >= 'a' && byte <= 'z') {
            text[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return text;
}

// Folders and files made on C:\ for these tests and removed afterwards, so
// that every element below the root has a name of our own making, in a
// letter case we know.
class LongPathTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(GetACP(), 932u) << "Wine must run with LC_ALL=ja_JP.UTF-8";
        root_ = "C:\\LongPath Test " + std::to_string(GetCurrentProcessId());
        MakeFolder(root_);
        MakeFolder(root_ + "\\My Pictures");
        MakeFile(root_ + "\\My Pictures\\picture.bmp");
        MakeFolder(root_ + "\\写真一覧表");
        MakeFile(root_ + "\\写真一覧表\\MixedCase Picture.Bmp");
        MakeFolder(root_ + "\\Hidden Folder");
        MakeFile(root_ + "\\Hidden Folder\\System File.bmp");
        MakeFolder(root_ + "\\Directory");
        HideFromListings(root_ + "\\Hidden Folder\\System File.bmp");
        HideFromListings(root_ + "\\Hidden Folder");
    }

    static void TearDownTestSuite() { RemoveTree(root_); }

    static void MakeFolder(const std::string& path) {
        ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
    }

    static void MakeFile(const std::string& path) {
        FileHandle file(
            NullIfInvalid(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
        ASSERT_TRUE(file) << path;
    }

    static void HideFromListings(const std::string& path) {
        DWORD attributes = GetFileAttributesA(path.c_str());
        DWORD hidden = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes | hidden)) << path;
        ASSERT_EQ(GetFileAttributesA(path.c_str()) & hidden, hidden) << path;
    }

    static std::string root_;
};

std::string LongPathTest::root_;

TEST_F(LongPathTest, ShortFormsBecomeLongNamesInStoredCase) {
    struct Case {
        std::string given;
        std::string expected;
    };
    const std::string pictures = root_ + "\\My Pictures\\picture.bmp";
    const std::string listed = root_ + "\\写真一覧表\\MixedCase Picture.Bmp";
    const std::string hidden = root_ + "\\Hidden Folder\\System File.bmp";
    const std::string smallDrive = "c" + pictures.substr(1);
    const std::vector<Case> cases = {
        {ShortPath(pictures), pictures},
        // The folder ends in 表, whose second byte is 0x5C: it keeps its
        // separator whether it comes back from a short name or is given long.
        {ShortPath(listed), listed},
        {CharUpperCopy(listed), listed},
        {ShortPath(hidden), hidden},
        {"c" + ShortPath(pictures).substr(1), smallDrive},
        {"c" + CharUpperCopy(smallDrive).substr(1), smallDrive},
        // A file that vanished leaves its long folder and the separator.
        {ShortPath(root_ + "\\Directory") + "\\GONE.BMP", root_ + "\\Directory\\"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.given, c.expected) << "nothing to resolve in " << c.given;
        EXPECT_EQ(ExpandLongPath(c.given), c.expected) << c.given;
    }
}

TEST_F(LongPathTest, FileAtDriveRootGetsNoSecondBackslash) {
    const std::string file = "C:\\Root Picture " + std::to_string(GetCurrentProcessId()) + ".bmp";
    MakeFile(file);
    std::string expanded = ExpandLongPath(ShortPath(file));
    DeleteFileA(file.c_str());
    EXPECT_EQ(expanded, file);
}

TEST(LongPathFormTest, RootsAndUnsupportedFormsComeBackUnchanged) {
    // The unsupported ones name something that exists, in capitals, so that
    // a walk over them would change them.
    const std::vector<std::string> paths = {
        "c:\\",
        "C:\\",
        "",
        "C:",
        "C:WINDOWS\\WIN.INI",
        "WINDOWS\\WIN.INI",
        "\\WINDOWS\\WIN.INI",
        "\\\\?\\C:\\WINDOWS\\WIN.INI",
        "\\\\SERVER\\SHARE\\X.BMP",
        "C:/WINDOWS/WIN.INI",
        "C:\\WINDOWS/WIN.INI",
        "C:\\\\WINDOWS",
        "C:\\WINDOWS\\\\WIN.INI",
        "C:\\WINDOWS\\",
        "C:\\WINDOWS\\..\\WINDOWS\\WIN.INI",
        "C:\\WINDOWS\\.\\WIN.INI",
        "C:\\WINDOWS\\*.INI",
        "C:\\WINDOWS\\WIN.IN?",
        "C:\\WINDOWS\\WIN.INI:STREAM",
        "1:\\WINDOWS",
    };
    for (const std::string& path : paths) {
        EXPECT_EQ(ExpandLongPath(path), path) << path;
    }
}

TEST(LongPathFormTest, FolderThatIsNotFoundKeepsItsName) {
    // Dropping it would name a file in the parent folder instead.
    const std::map<std::string, std::string> disk = {
        {"C:\\DIR~1\\SUB~1\\PIC~1.BMP", "picture.bmp"},
        {"C:\\DIR~1", "Directory"},
    };
    auto lookup = [&](const std::string& path) {
        auto found = disk.find(path);
        return found == disk.end() ? std::string() : found->second;
    };
    EXPECT_EQ(ExpandLongPath("C:\\DIR~1\\SUB~1\\PIC~1.BMP", lookup), "C:\\Directory\\SUB~1\\picture.bmp");
}

}  // namespace
}  // namespace tovaki::test
