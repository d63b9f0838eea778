#pragma once

#include <QString>
#include <QStringList>

struct JXCServer;
class VMSCloudConfig;

// The cloud platforms the cloud account area offers to device management.

// Sets up the cloud account service for every stored cloud configuration, once per process; later calls
// do nothing. server: the data server, the application's when null; without one nothing happens yet.
void InitCloudServers(JXCServer* server = nullptr);

// The stored configuration of a platform (1 or 2): the first record of kind 3588 of that type, with a
// reference for the caller; null when there is none or no server.
VMSCloudConfig* GetCloudConfigByType(int type, JXCServer* server = nullptr);

// Keeps one configuration record per platform that "config.ini" ([Cloud] group; the data folder's copy
// before the program folder's) names, creating or updating the stored one when the file differs, and sets
// changed platforms up again once they were. configFolders: where to look, data folder first (empty: the
// data folder and the program folder). Answers the number of records written.
int SyncCloudPlatforms(JXCServer* server, const QStringList& configFolders = {});

// The cloud platform of a cloud ID: 1 when it begins with "um" (case-sensitive), else 2.
int CloudPlatformOf(const QString& cloudId);
