#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator's video wall in the real client, by mouse. Mode "build": the decoder added on the device page
// (type "Decoder", address, port and password from the data file "wall-decoder": "port password"), the video
// wall page opened, a 2 x 2 wall laid out in the editor with the decoder's four outputs dragged onto its
// cells and confirmed, the four cameras of the default group dragged onto the wall's panes, the panes watched
// until each shows what the decoder reports (connected, decoding), pane 2 unbound from its button, and pane 3
// watched until it shows its camera lost ("wallflow unbound ..." names that camera's port for the test to
// take off line). Mode "check": the page opened after a restart until the wall is applied again and its
// panes decode. Logs "wallflow ..." lines; done ends the run; shots (may be empty) is a picture folder.
void RunVideoWallFlow(VMSMainWindow* window, const QString& mode, const QString& secretFile,
                      const std::function<void(const QString&)>& log, const std::function<void()>& done,
                      const QString& shots);
