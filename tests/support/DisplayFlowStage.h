#pragma once

#include "support/DevsimLauncher.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include <QString>

#include <string>

// The stage of a whole-program flow driven on an X display: the display, a simulated recorder of that many
// channels stored (its channels grouped) in a fresh data folder as added earlier, and the administrator's
// password written for the hook to type. Needs the client library, as StoreSimulatedDevice does.
struct DisplayFlowStage
{
    explicit DisplayFlowStage(int channels) : channels(channels), sim(DevsimLauncher::NvrArguments(channels))
    {
    }

    // Starts the display and the simulator and stores the recorder under that name; what failed, empty when
    // the stage is ready.
    std::string Prepare(const QString& deviceName)
    {
        if (!screen.Start())
            return screen.Error().toStdString();
        if (!sim.Start())
            return sim.Error().toStdString();
        StoreSimulatedDevice(data.path(), sim, deviceName, channels, true);
        password = TempDataDir::MakePassword();
        if (!data.WriteSecret(QStringLiteral("admin-secret"), password))
            return "the password was not written";
        return std::string();
    }

    const int channels;
    XvfbDisplay screen;
    DevsimLauncher sim;
    TempDataDir data;
    QString password;
};
