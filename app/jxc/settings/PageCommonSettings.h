#pragma once

#include "Plimsa/PageBase.h"

#include <QMap>

class DevManagerForm;
class PageGroupManager;
class QTabWidget;

// The settings container: the management pages as its tabs, opened on the sub-page id it is given.
// Until the settings area is built, every tab but the device and group pages holds a note.
class PageCommonSettings : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit PageCommonSettings(int id, QWidget* parent = nullptr);

    DevManagerForm* GetDevManagerForm() const { return m_devManager; }
    PageGroupManager* GetGroupManager() const { return m_groupManager; }
    // Also brings the tab of the sub-page forward, so a container that is open already follows.
    void SetSubID(int subId) override;
    int OnLoad() override;
    // The tab index that a sub-page id opens.
    int TabOfSubPage(int subId) const;
    int GetCurrentTab() const;

signals:
    void SignalReconnect(uint nDevId);
    void SignalDevLogin(uint nDevId);
    void SignalChannelStatusChanged(void* list);
    void SignalPreviewGroupTreeInit();
    void signalDownLoadStar(long, uint, const char*, const char*);

private:
    void AddNoteTab(int subId, const char* titleKey);

    QTabWidget* m_tabs;
    DevManagerForm* m_devManager;
    PageGroupManager* m_groupManager;
    QMap<int, int> m_tabOfSubPage;
};
