#pragma once

#include "Dovrel/IVMSDataPanelVIEW.h"

#include <cstdint>

// Preview data of one live-view screen: a view plus the screen's state.
class IVMSDataPRE : public IVMSDataPanelVIEW
{
public:
    static IVMSDataPRE* CreateObject() { return new IVMSDataPRE(); }

    // Id of its preview screen (2565).
    uint32_t GetScreen() const { return m_screen; }
    void SetScreen(uint32_t id) { m_screen = id; }
    // Screen page shown, from 1.
    int GetCurPage() const { return m_curPage; }
    void SetCurPage(int page) { m_curPage = page; }
    bool GetFullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool on) { m_fullScreen = on; }
    bool GetShowControl() const { return m_showControl; }
    void SetShowControl(bool on) { m_showControl = on; }
    // 0 PTZ hidden, 1 shown, 2 maximised.
    int GetPtzCollapsed() const { return m_ptzCollapsed; }
    void SetPtzCollapsed(int state) { m_ptzCollapsed = state; }
    bool GetGroupCollapsed() const { return m_groupCollapsed; }
    void SetGroupCollapsed(bool on) { m_groupCollapsed = on; }
    bool GetViewCollapsed() const { return m_viewCollapsed; }
    void SetViewCollapsed(bool on) { m_viewCollapsed = on; }

    // Takes the grids and layout of a saved view.
    void CopyfromView(const IVMSDataPanelVIEW* view);

    bool Exchange(QJsonObject& node, bool save) override;
    int GetRelateObjectNum() const override { return 2; }
    uint32_t GetRelateObjectID(int index) const override;
    uint32_t GetRelateDataID(uint32_t objectType) const override;

protected:
    IVMSDataPRE() : IVMSDataPanelVIEW(VMS_OBJ_PRE) {}
    ~IVMSDataPRE() override = default;

private:
    uint32_t m_screen = 0;
    int m_curPage = 1;
    bool m_fullScreen = false;
    bool m_showControl = true;
    int m_ptzCollapsed = 1;
    bool m_groupCollapsed = false;
    bool m_viewCollapsed = false;
};
