// The destination folder dialog over a folder tree of the test's own, driven
// through window messages.
#include "ui/save_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dialog_test_util.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace tovaki::test {
namespace {

// A folder with visible, hidden and system subfolders, made the process's
// current folder while the dialog is created; removed afterwards.
class SaveFormTest : public ::testing::Test {
protected:
    // The dialog is created with root_ as the current folder, which becomes its start folder; the
    // previous folder is restored straight after so nothing else runs from the temporary folder.
    void SetUp() override {
        char previous[MAX_PATH] = {};
        GetCurrentDirectoryA(sizeof previous, previous);
        previous_ = previous;
        // Six folders are made, but the hidden and system ones are set up so only four are
        // expected in the list.
        for (const char* name : {"beta", "Alpha", "gamma", "写真一覧表", "hidden", "system"})
            folder_.MakeFolder(name);
        SetFileAttributesA(Path("hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
        SetFileAttributesA(Path("system").c_str(), FILE_ATTRIBUTE_SYSTEM);
        // A file is no folder and is not listed.
        WriteFileBytes(Path("file.txt"), {});
        // If this fails the test stops here, before a dialog is created on the wrong folder.
        ASSERT_TRUE(SetCurrentDirectoryA(root_.c_str()));
        form_ = std::make_unique<TSaveForm>();
        SetCurrentDirectoryA(previous_.c_str());
    }

    // The dialog is destroyed here, before the members, including the temporary folder, are
    // destroyed.
    void TearDown() override { form_.reset(); }

    std::string Path(const std::string& name) const { return folder_.Path(name); }

    // The entries as shown, without their indentation.
    std::vector<std::string> Entries() const {
        std::vector<std::string> entries;
        HWND list = form_->DirectoryListBox1.Handle();
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[MAX_PATH] = {};
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            std::string entry = text;
            // List entries are indented with spaces to show depth; the text from the first
            // non-space on is kept.
            entries.push_back(entry.substr(entry.find_first_not_of(' ')));
        }
        return entries;
    }

    int IndexOf(const std::string& entry) const {
        std::vector<std::string> entries = Entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == entry) return static_cast<int>(i);
        // After a reported failure, index 0 is returned, so the action goes on against the first
        // entry, the drive root.
        ADD_FAILURE() << "no entry " << entry;
        return 0;
    }

    // A double-click with the mouse on the entry.
    void DoubleClick(const std::string& entry) {
        HWND list = form_->DirectoryListBox1.Handle();
        RECT item{};
        // The point is 2 pixels in from the item's left edge at its vertical middle; the full
        // down, up, double-click, up sequence is sent synchronously so the list box selects the
        // item and handles it as a real double-click.
        SendMessageA(list, LB_GETITEMRECT, IndexOf(entry), reinterpret_cast<LPARAM>(&item));
        const LPARAM point = MAKELPARAM(item.left + 2, (item.top + item.bottom) / 2);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageA(list, WM_LBUTTONUP, 0, point);
        SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
        SendMessageA(list, WM_LBUTTONUP, 0, point);
    }

    // Shows the dialog modally while the script acts in it.
    int ShowModal(std::vector<ModalScript::Step> steps) {
        // WhenVisible goes first so the script acts only once the dialog is shown; ShowModal
        // blocks in its modal loop while the steps run, and Done then checks that every step ran.
        steps.insert(steps.begin(), WhenVisible(form_->Handle()));
        ModalScript script(std::move(steps));
        const int result = form_->ShowModal();
        EXPECT_TRUE(script.Done());
        return result;
    }

    static ModalScript::Step Press(TButton& button) {
        // Posted rather than sent, so the step returns at once and the click is handled inside the
        // modal loop.
        return Do([&button] { PostMessageA(button.Handle(), BM_CLICK, 0, 0); });
    }

    // In its long form: the dialog shows the names stored on disk.
    TempFolder folder_{"tovaki folders"};
    // Built from folder_, which is declared just before it, so folder_ already exists when root_
    // is initialised.
    const std::string root_ = folder_.Path();
    std::string previous_;
    std::unique_ptr<TSaveForm> form_;
};

// The list holds the drive root first, then the path down to root_'s own name, then its four
// visible subfolders sorted without regard to case: Alpha, beta, gamma, then the double-byte name.
TEST_F(SaveFormTest, ListsShowTheStartFolderAndItsVisibleSubfoldersSorted) {
    form_->Show();
    std::vector<std::string> entries = Entries();
    std::vector<std::string> folders(entries.end() - 4, entries.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"Alpha", "beta", "gamma", "写真一覧表"}));
    // For a root such as C:\tovaki..., this is "C:\", the drive with its backslash.
    EXPECT_EQ(entries.front(), root_.substr(0, 3));
    EXPECT_EQ(entries[entries.size() - 5], root_.substr(root_.rfind('\\') + 1));
    EXPECT_EQ(form_->DirectoryListBox1.Directory(), root_);

    const std::string drive = root_.substr(0, 2);
    char shown[MAX_PATH] = {};
    GetWindowTextA(form_->DriveComboBox1.Handle(), shown, sizeof shown);
    EXPECT_EQ(std::string(shown).substr(0, 2), drive);
    // Filling raises no change.
    EXPECT_EQ(form_->Edit1.Text(), "");
}

// Entering beta puts its full path in Edit1, and beta is the last entry because it has no
// subfolders.
TEST_F(SaveFormTest, DoubleClickChangesTheFolderAndShowsItsPath) {
    form_->Show();
    DoubleClick("beta");
    EXPECT_EQ(form_->Edit1.Text(), Path("beta"));
    EXPECT_EQ(Entries().back(), "beta");

    // The current folder again: no change, typed text stays.
    form_->Edit1.SetText("typed");
    DoubleClick("beta");
    EXPECT_EQ(form_->Edit1.Text(), "typed");

    // A drive root keeps its backslash.
    DoubleClick(root_.substr(0, 3));
    EXPECT_EQ(form_->Edit1.Text(), root_.substr(0, 3));
    EXPECT_EQ(form_->DirectoryListBox1.Directory(), root_.substr(0, 3));
}

// Alpha is entered first, so the return to root_'s drive must come back to Alpha and not to root_.
TEST_F(SaveFormTest, ChoosingADriveMovesTheListAndComingBackReturnsToItsFolder) {
    form_->Show();
    DoubleClick("Alpha");
    HWND combo = form_->DriveComboBox1.Handle();
    auto choose = [&](char drive) {
        const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[MAX_PATH] = {};
            SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            if (text[0] != drive) continue;
            SendMessageA(combo, CB_SETCURSEL, i, 0);
            // CB_SETCURSEL does not notify the parent window, so the selection change is sent to
            // the form by hand.
            SendMessageA(form_->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo));
            return;
        }
        ADD_FAILURE() << "no drive " << drive;
    };
    // Wine maps Z: to the root of the Unix file system.
    choose('Z');
    EXPECT_EQ(form_->Edit1.Text().substr(0, 3), "Z:\\");
    choose(root_[0]);
    EXPECT_EQ(form_->Edit1.Text(), Path("Alpha"));
}

// gamma is removed under the open dialog; double-clicking it must give exactly one message box
// with some text and change neither the folder, Edit1 nor the dialog's visibility.
TEST_F(SaveFormTest, FolderThatCannotBeEnteredIsReportedAndNothingChanges) {
    form_->Show();
    form_->Edit1.SetText("typed");
    RemoveDirectoryA(Path("gamma").c_str());
    std::vector<std::string> shown;
    {
        ModalScript script({AnswerBox(shown)});
        DoubleClick("gamma");
        EXPECT_TRUE(PumpUntil([&] { return script.Done(); }));
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].empty());
    EXPECT_EQ(form_->Edit1.Text(), "typed");
    EXPECT_EQ(form_->DirectoryListBox1.Directory(), root_);
    EXPECT_TRUE(form_->Visible());
}

// The dialog still opens, on the removed folder's path, from which the user
// can go up.
TEST_F(SaveFormTest, StartFolderRemovedBeforeTheFirstOpeningStillOpens) {
    // A second dialog is created with gamma as its start folder, which is then removed before the
    // first opening; the script double-clicks root_'s own entry, gamma's parent, then presses OK.
    ASSERT_TRUE(SetCurrentDirectoryA(Path("gamma").c_str()));
    form_ = std::make_unique<TSaveForm>();
    SetCurrentDirectoryA(previous_.c_str());
    RemoveDirectoryA(Path("gamma").c_str());

    EXPECT_EQ(
        ShowModal({Do([this] { DoubleClick(root_.substr(root_.rfind('\\') + 1)); }), Press(form_->Button1)}),
        mrOk);
    EXPECT_EQ(form_->Edit1.Text(), root_);
}

// Modal results, and what Edit1 holds when the dialog closes.
struct CloseCase {
    // close builds the closing step from the form, because the form exists only once SetUp has
    // run.
    const char* name;
    std::function<ModalScript::Step(TSaveForm&)> close;
    int result;
};

// Enter in the folder list closes like OK with mrOk, and the close box closes like Cancel with
// mrCancel.
const CloseCase kCloseCases[] = {
    {"Ok", [](TSaveForm& f) { return Do([&f] { PostMessageA(f.Button1.Handle(), BM_CLICK, 0, 0); }); }, mrOk},
    {"EnterInTheFolderList",
     [](TSaveForm& f) {
         return Do([&f] {
             f.DirectoryListBox1.SetFocus();
             PostKey(f.DirectoryListBox1.Handle(), VK_RETURN);
         });
     },
     mrOk},
    {"Cancel", [](TSaveForm& f) { return Do([&f] { PostMessageA(f.Button2.Handle(), BM_CLICK, 0, 0); }); },
     mrCancel},
    {"CloseBox",
     [](TSaveForm& f) { return Do([&f] { PostMessageA(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }); },
     mrCancel},
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class SaveFormCloseTest : public SaveFormTest, public ::testing::WithParamInterface<CloseCase> {};

// Each way closes before any folder change, so Edit1 stays empty and the dialog is hidden.
TEST_P(SaveFormCloseTest, ClosesWithItsModalResultBeforeAnyChangeWithEmptyText) {
    EXPECT_EQ(ShowModal({GetParam().close(*form_)}), GetParam().result);
    EXPECT_EQ(form_->Edit1.Text(), "");
    EXPECT_FALSE(form_->Visible());
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveFormCloseTest, ::testing::ValuesIn(kCloseCases), CaseName());

TEST_F(SaveFormTest, EscapeDoesNothing) {
    bool openAfterEscape = false;
    // Escape is posted to the edit, the next step records whether the dialog is still shown, and
    // OK then closes it; the typed text must survive.
    EXPECT_EQ(ShowModal({Do([this] {
                             form_->Edit1.SetFocus();
                             form_->Edit1.SetText("typed");
                             PostKey(form_->Edit1.Handle(), VK_ESCAPE);
                         }),
                         // The key is handled before the timer's next tick.
                         Do([&] { openAfterEscape = IsWindowVisible(form_->Handle()) != FALSE; }),
                         Press(form_->Button1)}),
              mrOk);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(form_->Edit1.Text(), "typed");
}

// The folder entered in a cancelled opening stays current: the next opening lists gamma last, and
// OK leaves gamma's path in Edit1.
TEST_F(SaveFormTest, CancelKeepsTheFolderAndTextForTheNextOpening) {
    EXPECT_EQ(ShowModal({Do([this] { DoubleClick("gamma"); }), Press(form_->Button2)}), mrCancel);
    std::string listed;
    EXPECT_EQ(ShowModal({Do([&] { listed = Entries().back(); }), Press(form_->Button1)}), mrOk);
    EXPECT_EQ(listed, "gamma");
    EXPECT_EQ(form_->Edit1.Text(), Path("gamma"));
}

}  // namespace
}  // namespace tovaki::test
