// The device list of the Add Glove pane over a fake device tree: it follows devices as they
// come and go, suggests a COM number, and adding a glove binds the number to the device.
#include "test_glovelist_fixture.h"

#include "DevicePicker.h"
#include "FakeSerialTree.h"

#include <wx/propgrid/propgrid.h>

#include <climits>
#include <unistd.h>

namespace {

// Runs the device picker inside the add-glove panel against a fake tree of device nodes and links.
// Tests change the tree, then pump events until the item count, the scan or a caption shows that
// the picker has noticed. Picking a device puts a COM number into the grid, and the add button
// then creates the glove and binds that number by a link to the device, which the tests read back
// from disk.
const char* kFtdiId = "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";

// Returns the link's target, or an empty string when the path is missing or no link. readlink
// writes no terminating zero, so the text is bounded by the returned length.
std::string LinkText(const std::string& path) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

std::vector<wxString> Items(const wxChoice* choice) {
    std::vector<wxString> items;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        items.push_back(choice->GetString(i));
    return items;
}

class DevicePickerTest : public PanelTest<AddGlovePanel> {
protected:
    // The tree is filled before the picker is pointed at it. Three items are the "no device" entry
    // plus the two devices.
    void SetUp() override {
        tree.AddUsb("ttyUSB0", "0403", "6001", "FTDI", "FT232R", "A1B2C3", kFtdiId);
        tree.AddOnBoard("ttyS0");
        PanelTest<AddGlovePanel>::SetUp();
        picker = panel->m_devicePicker;
        ASSERT_NE(picker, nullptr);
        picker->Watch(tree.Roots());
        ASSERT_TRUE(WaitForItems(3));
    }
    bool WaitForItems(unsigned count) {
        return guitest::PumpUntil([&] { return picker->GetCount() == count; }, 15000);
    }
    // Picks item `index` as the operator does: the choice changes, then its event comes.
    void Pick(int index) {
        // SetSelection raises no event in wxWidgets, so without the one built below the panel
        // would not learn of the pick.
        picker->SetSelection(index);
        wxCommandEvent ev(wxEVT_CHOICE, picker->GetId());
        ev.SetEventObject(picker);
        ev.SetInt(index);
        picker->GetEventHandler()->ProcessEvent(ev);
    }
    // Starts at 1 because item 0 is "no device"; -1 means not listed. The parentheses belong to
    // the search, so /ttyUSB1 does not match /ttyUSB10.
    int ItemOf(const std::string& path) {
        for (unsigned i = 1; i < picker->GetCount(); ++i)
            if (picker->GetString(i).utf8_string().find("(" + path + ")") != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }
    void Enter(const wxString& label, long comport) {
        panel->m_grid->SetPropertyValue(_("Label"), label);
        panel->m_grid->SetPropertyValue("comport", comport);
    }
    std::string Com(int n) { return tree.Ports() + "/COM" + std::to_string(n); }

    devtest::FakeSerialTree tree;
    DevicePicker* picker = nullptr;
};

TEST_F(DevicePickerTest, ListFollowsDevicesAndKeepsTheChoiceWhileItIsThere) {
    EXPECT_EQ(Items(picker),
              (std::vector<wxString>{
                  "No device: the COM Port number alone",
                  "Serial port (" + tree.Dev() + "/ttyS0)",
                  wxString::FromUTF8("USB Serial \u2014 FTDI FT232R, serial A1B2C3 (" + tree.Dev() +
                                     "/ttyUSB0)"),
              }));
    EXPECT_EQ(picker->GetSelection(), 0);
    EXPECT_EQ(picker->Chosen(), nullptr);
    // Below the button, as wide as it.
    const wxRect add = panel->m_addButton->GetRect();
    ASSERT_TRUE(guitest::PumpUntil([&] {
        panel->Refresh();
        // GetBottom is the button's last pixel row, so 1 leads just below it and 6 is the gap: a
        // button ending at 109 puts the picker at 116.
        return picker->GetRect().y == add.GetBottom() + 1 + 6;
    }));
    EXPECT_EQ(picker->GetRect().width, add.width);

    Pick(ItemOf(tree.Dev() + "/ttyS0"));
    tree.AddUsb("ttyACM0", "2341", "0043", "Arduino", "Uno", "", "");
    ASSERT_TRUE(WaitForItems(4));
    ASSERT_NE(picker->Chosen(), nullptr);
    // A new device may shift the items, so the choice is compared by path and not by index.
    EXPECT_EQ(picker->Chosen()->path, tree.Dev() + "/ttyS0");
    EXPECT_EQ(picker->GetStringSelection(), "Serial port (" + tree.Dev() + "/ttyS0)");

    // The chosen device goes: back to no device rather than another one.
    tree.RemoveNode("ttyS0");
    tree.RemoveSysEntry("ttyS0");
    ASSERT_TRUE(WaitForItems(3));
    EXPECT_EQ(picker->GetSelection(), 0);
    EXPECT_EQ(picker->Chosen(), nullptr);
}

TEST_F(DevicePickerTest, PickingADeviceSuggestsAPortAndAddingBindsIt) {
    tree.Link(tree.Dev() + "/ttyS0", Com(1)); // COM 1 is the on-board port's
    project.AddGlove("old", 2, 0);            // COM 2 is another glove's
    picker->Watch(tree.Roots());
    ASSERT_TRUE(guitest::PumpUntil([&] { return picker->Scan().bindings.size() == 1; }));

    Pick(ItemOf(tree.Dev() + "/ttyS0"));
    EXPECT_EQ(panel->m_grid->GetPropertyValueAsLong("comport"), 1); // its own link
    Pick(ItemOf(tree.Dev() + "/ttyUSB0"));
    EXPECT_EQ(panel->m_grid->GetPropertyValueAsLong("comport"), 3); // lowest free
    Enter("Right hand", 7);
    Pick(ItemOf(tree.Dev() + "/ttyUSB0"));
    EXPECT_EQ(panel->m_grid->GetPropertyValueAsLong("comport"), 7); // a free typed number stays

    Click(panel->m_addButton);
    EXPECT_TRUE(guitest::Messages().empty());
    ASSERT_EQ(project.m_gloves.GetCount(), 2u);
    EXPECT_EQ(project.m_gloves.Last().comport, 7);
    EXPECT_EQ(LinkText(Com(7)), tree.ById(kFtdiId));
    EXPECT_EQ(frame->notifications, std::vector<int>{ID_GLOVE_ADDED});
    // The list learns of the binding, and of the glove that uses it.
    ASSERT_TRUE(guitest::PumpUntil([&] {
        return picker->GetStringSelection().EndsWith(
            "/ttyUSB0) on COM 7; used by Right hand (COM 7)");
    })) << picker->GetStringSelection().utf8_string();
}

TEST_F(DevicePickerTest, ATakenNumberIsRefusedAndABareNumberStillWorks) {
    struct Case {
        const char* device; // nullptr: "no device"
        long comport;
        const char* message; // nullptr: added
        std::string linkAfter;
    };
    tree.Link(tree.Dev() + "/ttyS0", Com(1));
    const Case cases[] = {
        {"ttyUSB0", 1, "COM 1 is already bound to ", tree.Dev() + "/ttyS0"},
        {nullptr, 1, nullptr, tree.Dev() + "/ttyS0"}, // no device: the number alone
        {nullptr, 4, nullptr, ""},                    // no device, no link made
        {"ttyS0", 1, nullptr, tree.Dev() + "/ttyS0"}, // its own number
    };
    size_t added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device ? c.device : "no device") + " on COM " +
                     std::to_string(c.comport));
        guitest::ClearMessages();
        frame->notifications.clear();
        Pick(c.device ? ItemOf(tree.Dev() + "/" + c.device) : 0);
        Enter("glove", c.comport);
        Click(panel->m_addButton);
        if (c.message) {
            ASSERT_EQ(guitest::Messages().size(), 1u);
            EXPECT_TRUE(guitest::Messages()[0].StartsWith(c.message))
                << guitest::Messages()[0].utf8_str();
            EXPECT_TRUE(frame->notifications.empty());
        } else {
            EXPECT_TRUE(guitest::Messages().empty());
            ++added;
        }
        EXPECT_EQ(project.m_gloves.GetCount(), added);
        EXPECT_EQ(LinkText(Com(static_cast<int>(c.comport))), c.linkAfter);
    }
}

// Each device's line names the gloves whose port opens it: the ports linked to it, and for an
// on-board port the number of its name while that has no link of its own.
TEST_F(DevicePickerTest, EachDeviceNamesTheGlovesThatUseIt) {
    tree.Link(tree.ById(kFtdiId), Com(7));
    picker->Watch(tree.Roots());
    ASSERT_TRUE(guitest::PumpUntil([&] { return picker->Scan().bindings.size() == 1; }));
    for (const auto& [label, comport] :
         {std::pair{"right", 7}, {"spare", 7}, {"board", 1}, {"elsewhere", 2}}) {
        Enter(label, comport);
        Click(panel->m_addButton);
    }
    ASSERT_EQ(project.m_gloves.GetCount(), 4u);
    const auto line = [&](const char* tty) {
        const int item = ItemOf(tree.Dev() + "/" + tty);
        return item < 0 ? std::string("(no item)") : picker->GetString(item).utf8_string();
    };
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() &&
               text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(line("ttyUSB0"), "on COM 7; used by right (COM 7), spare (COM 7)"))
        << line("ttyUSB0");
    EXPECT_TRUE(endsWith(line("ttyS0"), "/ttyS0); used by board (COM 1)")) << line("ttyS0");

    // COM 1 linked to the adapter: the on-board port is no glove's any more.
    tree.Link(tree.ById(kFtdiId), Com(1));
    ASSERT_TRUE(guitest::PumpUntil([&] { return picker->Scan().bindings.size() == 2; }));
    EXPECT_TRUE(endsWith(line("ttyUSB0"), "; used by right (COM 7), spare (COM 7), board (COM 1)"))
        << line("ttyUSB0");
    EXPECT_EQ(line("ttyS0").find("used by"), std::string::npos) << line("ttyS0");
}

} // namespace
