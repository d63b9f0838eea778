#pragma once

#include "base/JXCDispatcher.h"
#include "settings/HostedPages.h"

#include "Plimsa/CombineWidget.h"

#include <QMap>

class SysConfig;

// The maintenance page: a navigation box whose six tabs show the management pages of the client
// (devices and device groups, user accounts, the system configuration, alarm rules and event servers,
// record configuration, operation log). It edits nothing itself: it opens on the tab its sub-page id
// names, enables tabs by the operator's rights and relays the device page's signals and download requests.
class PageCommonSettings : public CombineWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    // areas: builds the hosted pages of the other areas (the shell's); without it they are notes.
    explicit PageCommonSettings(int id, QWidget* parent = nullptr, HostedPageFactory areas = {});
    ~PageCommonSettings() override;

    SysConfig* GetSysConfig() const { return m_sysConfig; }
    // The device page (DevManagerForm), or the note standing in for it: GetHostedPage(HostedPage::Devices).
    QWidget* GetDevManagerForm() const { return m_devManager; }
    // The hosted page of a key, or the note standing in for it.
    QWidget* GetHostedPage(HostedPage key) const;

    // Stores the id; on a page already open also brings its tab forward when the operator may see it.
    void SetSubID(int subId) override;
    int OnLoad() override;
    int OnApplyPermissionRoles() override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    // Shows a tab without any right check.
    void SetCurrentTab(int tab, int sub);
    int GetCurrentTab() const;
    int GetCurrentSub() const;
    // The tab a sub-page id opens.
    static int TabOfSubPage(int subId);

signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
    void SignalReconnect(uint devId);
    void SignalDevLogin(uint devId);
    void SignalChannelStatusChanged(void* list);
    void SignalPreviewGroupTreeInit();

protected:
    void changeEvent(QEvent* event) override;

private:
    void BuildTabs();
    // Tab with one page bound to its header.
    void AddSingleTab(int tab, const char* icon, const char* titleKey, QWidget* page);
    // Tab with two pages as its entries.
    void AddDoubleTab(int tab, const char* icon, const char* titleKey, QWidget* first, const char* firstKey,
                      QWidget* second, const char* secondKey);
    QWidget* Hosted(HostedPage key, const char* titleKey);
    void ConnectHosted(QWidget* page);
    // Shows the sub-page's tab when its right is held; false otherwise.
    bool ShowSubPage(int subId);

    HostedPageFactory m_areas;
    // the device page, or the note standing in for it
    QWidget* m_devManager = nullptr;
    SysConfig* m_sysConfig = nullptr;
    QMap<HostedPage, QWidget*> m_hosted;
};
