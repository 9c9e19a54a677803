// Fixtures for the main-frame tests: a private WINDIR per test, a log recorder, a virtual glove
// served on its own thread, and a frame opened and closed as the program does.
#pragma once

#include "GloveListPanel.h"
#include "GloveOnThread.h"
#include "GuiTest.h"
#include "MyFrame.h"
#include "ProjectFile.h"
#include "ScopedWinDir.h"
#include "SerialPort.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Records what reaches the library's log (errors would otherwise open a box at idle time).
class LogRecorder : public wxLog {
public:
    LogRecorder() : m_old(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(m_old); }
    struct Entry {
        wxLogLevel level;
        wxString text;
    };
    std::vector<Entry> entries;
    int Count(wxLogLevel level, const wxString& text) const {
        int n = 0;
        for (const Entry& e : entries)
            n += e.level == level && e.text == text;
        return n;
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        entries.push_back({level, msg});
    }

private:
    wxLog* m_old;
};

// A glove on a pseudo-terminal behind WINDIR/ports/COM<port>, served until destroyed.
class VirtualGlove : public glovesim::GloveOnThread {
public:
    VirtualGlove(int port, const glovesim::SimOptions& options)
        : GloveOnThread(options, PortLinkPath(port)) {}
    // Fixed values, so that learnt calibration ranges are known in advance.
    static glovesim::SimOptions Fixed(double rate = 200) {
        glovesim::SimOptions o;
        o.rate = rate;
        o.moving = false;
        o.fixed = {{1000, -2000, 16384}, {100, 300, 500, 700, 900}};
        return o;
    }
};

// Port n leads nowhere: a thread sampling it ends at once with the open message.
inline void MakeMissingPort(int n) {
    const std::string link = PortLinkPath(n);
    const std::string dir = link.substr(0, link.find_last_of('/'));
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_EQ(0, symlink("/nonexistent/velmara-no-device", link.c_str()));
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { guitest::ClearMessages(); }

    void TearDown() override {
        if (m_frame) {
            m_frame->Close(true);
            WaitUntilGone();
        }
    }

    MyFrame* Open() {
        MyFrame* frame = new MyFrame();
        m_frame = frame;
        frame->Show();
        frame->Raise(); // paints reach only what no other window covers
        guitest::Pump(100);
        return frame;
    }

    // Lets the library delete a frame that destroyed itself.
    bool WaitUntilGone(int timeoutMs = 20000) {
        return guitest::PumpUntil([this] { return !m_frame; }, timeoutMs);
    }

    // Selects the glove's row in the list, which makes it the selected glove.
    void SelectRow(MyFrame* frame, int row) {
        frame->Parts().gloveList->m_list->SetItemState(row, wxLIST_STATE_SELECTED,
                                                       wxLIST_STATE_SELECTED);
        guitest::Pump(10);
    }

    // Selects the glove's row and presses Start Sampling, as the operator does.
    void StartFromList(MyFrame* frame, int row) {
        SelectRow(frame, row);
        Press(frame->Parts().gloveList->m_startButton);
    }

    void Press(wxButton* button) {
        ASSERT_TRUE(button->IsEnabled());
        wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
        ev.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(ev);
    }

    // Chooses a menu item the way the menu bar delivers it.
    void ChooseMenu(MyFrame* frame, int id) {
        wxMenu* menu = nullptr;
        ASSERT_NE(nullptr, frame->GetMenuBar()->FindItem(id, &menu));
        menu->SendEvent(id);
    }

    ScopedWinDir m_dir;
    wxWeakRef<MyFrame> m_frame;
};
