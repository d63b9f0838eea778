// The program runs with a PulseAudio server of its own, as an operator's PC has a speaker: the event
// recordings' players open their sound output on it.
#include "support/PulseServer.h"

#include <gtest/gtest.h>

namespace {
class SpeakerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_pulse.Start()) << m_pulse.Error().toStdString(); }
    void TearDown() override { m_pulse.Stop(); }

private:
    PulseServer m_pulse;
};

// Registered before main runs the tests: the audio devices bind to the first server they find.
::testing::Environment* const g_speaker = ::testing::AddGlobalTestEnvironment(new SpeakerEnvironment());
} // namespace
