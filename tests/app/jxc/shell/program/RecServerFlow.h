#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator's record-server flow in the real client, by mouse and keyboard (option recserverflow=1,
// pictures in recservershots=<folder>): the device page's Add with the record server's type, address,
// port, user and password (port and password from the data file "recserver"); then the record page: the
// record server chosen, channels 1 and 2 of the stored recorder drawn all week and saved; then the
// record-server dialog from the page's configure button: its disks, disk states and channels, a file
// search, and the first file played. log writes a line to the hook's log; done ends the run.
void RunRecServerFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                      const std::function<void()>& done, const QString& secretFile, const QString& shots);
