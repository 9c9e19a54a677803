// What the operator's sessions with the real program share: a private WINDIR, a virtual glove in
// its own process, and the frame, closed and waited for after the test.
#pragma once

#include "ChildProcess.h"
#include "MyFrame.h"
#include "Operator.h"
#include "ScratchDir.h"

#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

class ProgramTest : public ::testing::Test {
protected:
    // `scratchName` names the test's directory; `timeoutMs` bounds each wait.
    ProgramTest(std::string scratchName, int timeoutMs)
        : m_scratchName(std::move(scratchName)), m_timeoutMs(timeoutMs) {}
    void SetUp() override;
    void TearDown() override;

    // Starts the virtual glove with `args` and waits until it waits for the program.
    void StartGlove(const std::vector<std::string>& args);

    std::unique_ptr<ScratchDir> m_scratch;
    std::string m_dir; // the scratch directory, the program's WINDIR
    std::unique_ptr<ChildProcess> m_glove;
    wxWeakRef<MyFrame> m_frame;
    Hands m_hands;

private:
    const std::string m_scratchName;
    const int m_timeoutMs;
};

} // namespace e2e
