#pragma once

#include <QByteArray>

// Cloud account service of the data model. The client number identifies this installation to the
// cloud sessions; start-up sets it once from the program's configuration.
class VMSCloudAccount
{
public:
    static void SetClientNo(const char* clientNo);
    static QByteArray GetClientNo();
};
