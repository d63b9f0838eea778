#pragma once

#include "support/AdminFeedFixture.h"

#include "DUVIdoror/DUVIdoror.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// The embedded server with its notices delivered to the pages as application events, an administrator with
// every right, English texts, the notices shown, and devices stored with their channels in the default
// group (so that they get their event rules).
class RulesFixture : public AdminFeedFixture
{
protected:
    RulesFixture() : AdminFeedFixture(QStringLiteral("Rules-Pass-2024")) {}

    // A stored device of that type with channels 1..channels in the default group; its id.
    uint32_t AddDevice(const QString& name, int channels, uint16_t type, uint16_t port);
};
