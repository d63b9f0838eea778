#pragma once

#include "../CellFixture.h"

// The cell fixture with a second simulator of two more NVRs (one device record per address: the
// password-changed and offline devices of the tests need addresses of their own).
class LiveFixture : public CellFixture
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;

    static DevsimLauncher* s_others;
};
