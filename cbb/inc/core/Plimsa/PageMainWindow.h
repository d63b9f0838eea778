#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QTabBar>
#include <QTabWidget>

class IVMSDataUSR;
class IVMSScreenManager;
class QAction;
class QLabel;
class QToolButton;

namespace ZODUD {
class PageBase;

// Tab bar whose first tab can be fixed (no close button, never removed).
class PageTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit PageTabBar(QWidget* parent = nullptr);
    void SetFixMainTab(bool fixed);
    bool IsFixMainTab() const { return m_fixed; }

protected:
    void tabInserted(int index) override;

private:
    void UpdateCloseButtons();
    bool m_fixed = false;
};

// Tabs of page windows.
class PageTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit PageTabWidget(QWidget* parent = nullptr);
    PageTabBar* GetTabBar() const { return m_bar; }
    int addCustomTab(PageBase* page, const QIcon& icon, const QString& title);
    void RemoveTab(PageBase* page);
    void RemoveTab(int index);
    void RemoveAll();

private:
    PageTabBar* m_bar;
};

// Tabbed page window: a fixed first tab and feature pages as further tabs, with the settings, download
// and cloud buttons beside the tabs. Page windows form a ring (Sibling).
class PageMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit PageMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PageMainWindow() override;

    PageTabWidget* GetTabWidget() const { return m_tabs; }
    PageTabBar* GetTabBar() const { return m_tabs->GetTabBar(); }
    int GetPageIndex(PageBase* page) const;
    bool IsPageOpened(PageBase* page) const { return GetPageIndex(page) >= 0; }
    PageBase* GetPageByIndex(int index) const;
    QToolButton* GetBtnSetting() const { return m_btnSetting; }
    QToolButton* GetBtnDownload() const { return m_btnDownload; }
    QToolButton* GetBtnCloud() const { return m_btnCloud; }
    QLabel* GetLabelDownload() const { return m_lblDownload; }
    // The settings menu's change-password entry; it emits SigPwdModifyTriggered.
    QAction* GetPwdModifyAction() const { return m_actPwdModify; }
    // The account button (the logged-in user's name) and its menu's entry that runs OnSwitchUer.
    QToolButton* GetBtnAccount() const { return m_btnAccount; }
    QAction* GetSwitchUserAction() const { return m_actSwitchUser; }
    void ShowMax(bool maximised);
    bool IsMasked() const { return m_masked; }
    void SetMasked(bool masked) { m_masked = masked; }
    // Next page window in the ring (the ring of one window answers itself).
    PageMainWindow* Sibling() const;
    void setWindowRect(const QRect& rect) { m_windowRect = rect; }
    QRect windowRect() const { return m_windowRect; }
    void adjustWndSize();

    static PageMainWindow* GetWidgetAncestor(QWidget* widget);
    static IVMSScreenManager* GetScreenMgr();

    virtual void OnCancelLogin() {}
    virtual void OnSwitchUer() {}
    virtual void ReloadStyleSheets() {}
    virtual PageBase* GetPageById(int id);
    virtual void SetAccount(IVMSDataUSR* user);
    virtual void MovePage2Screen(int index) {}
    virtual void InitUI() {}
    virtual PageBase* QueryPage(int id) { return nullptr; }
    virtual bool IsPageOpenedById(int id);
    virtual void ExitMainWindow(bool byUser) {}

public slots:
    virtual void OnRecall();
    virtual void OnPageOpened(ZODUD::PageBase* page);
    virtual void OnPageOpened(int pageId);
    // Close request of a tab: unload and remove unless it is the fixed first tab.
    virtual void OnPageClosing(int index);

signals:
    void SigMainWindowShow();
    void SigPwdModifyTriggered();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PageTabWidget* m_tabs;
    QToolButton* m_btnSetting;
    QToolButton* m_btnDownload;
    QToolButton* m_btnCloud;
    QLabel* m_lblDownload;
    QToolButton* m_btnAccount;
    QAction* m_actSwitchUser;
    QAction* m_actPwdModify;
    QRect m_windowRect;
    bool m_masked = false;
};
} // namespace ZODUD
