#pragma once

struct JXCServer;

// The cloud platforms the cloud account area offers to device management.

// Sets up the cloud account service for every stored cloud configuration, once per process; later calls
// do nothing. server: the data server, the application's when null; without one nothing happens yet.
void InitCloudServers(JXCServer* server = nullptr);
