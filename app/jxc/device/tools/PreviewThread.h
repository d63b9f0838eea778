#pragma once

#include "JXBase/CJXThread.h"
#include "JXBase/RefPtr.h"
#include "JXPanel/JXPanel.h"

class IVMSDataDEV;

// Plays one device in view 0 of a panel view of the panel player: its thread closes the view, then opens it
// on the device's channel 1, main stream. No page of the program creates it (the live preview plays through
// its video panel); the panel view is the one given at construction, none by default.
class PreviewThread : public CJXThread
{
public:
    explicit PreviewThread(IVMSDataDEV* device, JXPANELVIEW panelView = nullptr);
    ~PreviewThread() override;

    // Opens view 0 on the device's channel 1 and the stream; the panel view's start result (a code when
    // there is no panel view).
    int OpenView(IVMSDataDEV* device, int stream);
    // Stops and closes view 0 when the panel view exists.
    void CloseView();

protected:
    int OnThreadRun() override;

private:
    static constexpr int kView = 0;
    static constexpr int kChannel = 1;

    JXPANELVIEW m_panelView;
    RefPtr<IVMSDataDEV> m_device;
    int m_stream = 1;
    void* m_reserved = nullptr;
};
