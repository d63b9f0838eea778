#pragma once

#include <QByteArray>

class VMSCloudConfig;

// Cloud account service of the data model. The client number identifies this installation to the
// cloud sessions; start-up sets it once from the program's configuration. Each cloud platform (1 or 2)
// is set up from its stored server configuration before sessions or device registrations use it.
class VMSCloudAccount
{
public:
    static void SetClientNo(const char* clientNo);
    static QByteArray GetClientNo();

    // Sets up the platform of that type from a copy of its configuration (a platform set up again takes
    // the new one). 0, or -1 without a configuration.
    static int InitServer(int type, const VMSCloudConfig* config);
    // Forgets every platform.
    static void UninServer();
    // A copy of the configuration the platform was set up with, with a reference for the caller; null when
    // it was not set up.
    static VMSCloudConfig* GetServerConfig(int type);
};
