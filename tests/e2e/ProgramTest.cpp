/*
 * Brackets each test with setup and a teardown that runs in reverse: frame, glove, environment,
 * directory.
 */
#include "ProgramTest.h"

#include "GuiTest.h"

#include <cstdlib>

namespace e2e {

void ProgramTest::SetUp() {
    m_scratch = std::make_unique<ScratchDir>(m_scratchName);
    m_dir = m_scratch->Path();
    setenv("WINDIR", m_dir.c_str(), 1);
    guitest::ClearMessages();
}

void ProgramTest::TearDown() {
    if (m_frame) {
        m_frame->Close(true);
        // Closing only schedules destruction; the weak reference turns null once pumped events
        // delete the frame.
        guitest::PumpUntil([&] { return !m_frame; }, m_timeoutMs);
    }
    m_glove.reset();
    unsetenv("WINDIR");
    m_scratch.reset();
}

void ProgramTest::StartGlove(const std::vector<std::string>& args) {
    m_glove = std::make_unique<ChildProcess>(VELMARA_GLOVE_SIM, args, ChildProcess::StdoutOnly());
    ASSERT_TRUE(m_glove->Started());
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_glove->Said("waiting for ssss"); }, m_timeoutMs))
        << m_glove->Output();
}

} // namespace e2e
