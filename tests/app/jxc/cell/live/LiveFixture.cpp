/*
 * Runs one extra simulator for a whole test suite, shared by its tests through a static pointer
 * and checked again before each test.
 */
#include "LiveFixture.h"

DevsimLauncher* LiveFixture::s_others = nullptr;

void LiveFixture::SetUpTestSuite()
{
    CellFixture::SetUpTestSuite();
    s_others =
        new DevsimLauncher({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                            QStringLiteral("2"), QStringLiteral("--count"), QStringLiteral("2"),
                            QStringLiteral("--password"), QStringLiteral("Gate@sim:1"),
                            // the last minutes recorded at any time of day, for replays of them
                            QStringLiteral("--record-gapless")});
    // A failed start only warns; the check in SetUp then fails each test.
    if (!s_others->Start())
        qWarning("devsim did not start: %s", qPrintable(s_others->Error()));
}

void LiveFixture::TearDownTestSuite()
{
    delete s_others;
    s_others = nullptr;
    CellFixture::TearDownTestSuite();
}

void LiveFixture::SetUp()
{
    CellFixture::SetUp();
    // A failure returns from this function only: a derived SetUp still runs on, but the test body
    // is skipped.
    ASSERT_TRUE(s_others && s_others->IsRunning() && s_others->deviceCount() == 2);
}
