// The control wrappers and the table that lays them out, on a small form of
// the test's own.
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dialog_test_util.h"
#include "platform/controls_folders.h"
#include "platform/controls_layout.h"
#include "platform/controls_open_dialog.h"
#include "support/case_name.h"

namespace tovaki::test {
namespace {

// A form built only from kLayout, giving the layout table real controls to place and order.
class TestForm : public TForm {
public:
    TestForm();

    TGroupBox Group;
    TRadioButton First;
    TRadioButton Second;
    TCheckBox Check;
    TEdit Edit;
    TButton Button;
    TGroupBox Marker;  // a control of the form itself where Second must come out

    // Each row names the member, the group it sits in (or none), its tab position within its
    // parent, and its design properties.
    static const ControlRow<TestForm> kLayout[];
};

// Rows out of tab order on purpose: the tab order, not the row, decides.
const ControlRow<TestForm> TestForm::kLayout[] = {
    {Member<&TestForm::Button>,
     nullptr,
     2,
     {.left = 10, .top = 150, .width = 75, .height = 25, .text = "OK", .tabStop = true}},
    {Member<&TestForm::Edit>,
     nullptr,
     0,
     {.left = 10, .top = 10, .width = 100, .height = 23, .tabStop = true}},
    {Member<&TestForm::Second>,
     &Member<&TestForm::Group>,
     1,
     {.left = 8, .top = 40, .width = 100, .height = 17, .text = "second", .tabStop = true}},
    {Member<&TestForm::First>,
     &Member<&TestForm::Group>,
     0,
     {.left = 8, .top = 20, .width = 100, .height = 17, .text = "first", .tabStop = true, .checked = true}},
    {Member<&TestForm::Group>,
     nullptr,
     1,
     {.left = 150, .top = 40, .width = 140, .height = 100, .text = "group"}},
    {Member<&TestForm::Check>,
     &Member<&TestForm::Group>,
     2,
     {.left = 8, .top = 60, .width = 100, .height = 17, .text = "check", .tabStop = true}},
    {Member<&TestForm::Marker>, nullptr, kNoTab, {.left = 150 + 8, .top = 40 + 40, .width = 1, .height = 1}},
};

// The controls exist once the constructor returns, so each fixture sees them already placed.
TestForm::TestForm() : TForm(FormDesign{"controls", 300, 200}) { CreateControls<TestForm>(*this, kLayout); }

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each handler records a label, so tests compare both the order and the count of raised
        // events.
        form_.First.OnClick = [this] { events_.push_back("first"); };
        form_.Second.OnClick = [this] { events_.push_back("second"); };
        // Records the state after the change, telling a tick from an untick.
        form_.Check.OnClick = [this] { events_.push_back(form_.Check.Checked() ? "ticked" : "unticked"); };
        form_.Show();
        // Lets the messages from showing the form be handled before a test posts its own.
        Pump();
    }

    TestForm form_;
    std::vector<std::string> events_;
};

// Tab reaches the selected radio button of a group, the arrow keys the others.
TEST_F(ControlsTest, TabOrderFollowsTheTableAndGroupedControlsSitAtTheGroupsOffset) {
    std::vector<HWND> order;
    // Starting from no control gives the first tab stop; the walk ends on returning to it or on a
    // null handle.
    HWND first = GetNextDlgTabItem(form_.Handle(), nullptr, FALSE);
    for (HWND h = first; h && (order.empty() || h != first); h = GetNextDlgTabItem(form_.Handle(), h, FALSE))
        order.push_back(h);
    // The expected order is Edit, then the group's controls by their tab numbers, then Button, not
    // the order of kLayout's rows; Group and Marker are not tab stops.
    EXPECT_EQ(order, (std::vector<HWND>{form_.Edit.Handle(), form_.First.Handle(), form_.Check.Handle(),
                                        form_.Button.Handle()}));
    // Second follows First in one radio group, while Check forms a group by itself.
    EXPECT_EQ(GetNextDlgGroupItem(form_.Handle(), form_.First.Handle(), FALSE), form_.Second.Handle());
    EXPECT_EQ(GetNextDlgGroupItem(form_.Handle(), form_.Check.Handle(), FALSE), form_.Check.Handle());

    // Second's design position 8, 40 is relative to Group, and Marker sits directly at Group's
    // 150, 40 plus that offset, so equal screen corners show the offset was applied.
    RECT placed{}, marker{};
    GetWindowRect(form_.Second.Handle(), &placed);
    GetWindowRect(form_.Marker.Handle(), &marker);
    EXPECT_EQ(placed.left, marker.left);
    EXPECT_EQ(placed.top, marker.top);
}

TEST_F(ControlsTest, RadioButtonRaisesItsClickOnlyWhenItBecomesSelected) {
    PostMessageA(form_.First.Handle(), BM_CLICK, 0, 0);  // already selected
    Pump();
    PostMessageA(form_.Second.Handle(), BM_CLICK, 0, 0);
    Pump();
    EXPECT_FALSE(form_.First.Checked());
    // Selecting First from code raises its click too; only the first of the two calls changes
    // anything, so one "first" event is expected.
    form_.First.SetChecked(true);
    form_.First.SetChecked(true);
    // Selecting First unchecks Second, which is in the same group.
    EXPECT_FALSE(form_.Second.Checked());
    EXPECT_EQ(events_, (std::vector<std::string>{"second", "first"}));
}

TEST_F(ControlsTest, CheckBoxRaisesItsClickOnEveryChange) {
    PostMessageA(form_.Check.Handle(), BM_CLICK, 0, 0);
    Pump();
    // Already ticked by the click, so this call changes nothing and raises no event.
    form_.Check.SetChecked(true);
    form_.Check.SetChecked(false);
    EXPECT_EQ(events_, (std::vector<std::string>{"ticked", "unticked"}));
}

TEST(FilterListTest, SplitsAtBarsButNotInsideDoubleByteCharacters) {
    // Bars become NULs and a final NUL pair is added; the 23 bytes count each full-width character
    // as two and each halfwidth one as one.
    EXPECT_EQ(FilterList("実行ﾌｧｲﾙ(*.exe)|*.exe"), std::string("実行ﾌｧｲﾙ(*.exe)\0*.exe\0\0", 23));
    // ポ is 0x83 0x7C: its second byte is the code of "|".
    const std::string po = "ポ";
    // Stops early unless the source was compiled as code page 932, since the case below depends on
    // these bytes.
    ASSERT_EQ(po, "\x83\x7C");
    EXPECT_EQ(FilterList(po + "|*.po"), po + std::string("\0*.po\0\0", 7));
}

// name labels the case through PrintTo and CaseName; chain lists every folder from the drive root
// down to path.
struct ChainCase {
    const char* name;
    std::string path;
    std::vector<std::string> chain;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class FolderChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(FolderChainTest, RunsFromTheDriveRootDownToTheFolder) {
    EXPECT_EQ(FolderChain(GetParam().path), GetParam().chain);
}

INSTANTIATE_TEST_SUITE_P(Paths, FolderChainTest,
                         ::testing::ValuesIn(std::vector<ChainCase>{
                             {"DriveRoot", "C:\\", {"C:\\"}},
                             {"OneFolder", "C:\\a", {"C:\\", "C:\\a"}},
                             {"TwoFolders", "C:\\a\\b", {"C:\\", "C:\\a", "C:\\a\\b"}},
                             // 表 ends in the byte of "\", which separates nothing.
                             {"DoubleByteNames", "C:\\一覧表\\ソ", {"C:\\", "C:\\一覧表", "C:\\一覧表\\ソ"}},
                         }),
                         CaseName());

}  // namespace
}  // namespace tovaki::test
