#pragma once

#include "support/TempDataDir.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Plimsa/JXCConfiguration.h"

#include <QDir>

#include <memory>

// The embedded server on a fresh data folder, handed to the device status services; with freshConfiguration
// the configuration object is made again on that folder. Answers the server's creation code (0: open).
inline int OpenLocalServer(std::unique_ptr<TempDataDir>& dir, JXCHandle& server,
                           bool freshConfiguration = true)
{
    dir = std::make_unique<TempDataDir>();
    if (freshConfiguration)
        JXCConfiguration::Teardown();
    JXCInitialize();
    const int created = JXCCreateServer(&server, dir->path());
    if (created == 0)
        DevicesStatusServices::SetServer(server);
    return created;
}

// Undoes OpenLocalServer (with the same freshConfiguration) and removes the data folder.
inline void CloseLocalServer(std::unique_ptr<TempDataDir>& dir, JXCHandle& server,
                             bool freshConfiguration = true)
{
    DevicesStatusServices::SetServer(nullptr);
    if (server)
        JXCDeleteServer(server);
    server = nullptr;
    JXCInvalidate();
    if (freshConfiguration)
        JXCConfiguration::Teardown();
    dir.reset();
}

// The "pictures" folder of the data folder, made and set as the configuration's picture folder.
inline QString UsePictureFolder(const TempDataDir& dir)
{
    const QString pictures = dir.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder = pictures;
    return pictures;
}
