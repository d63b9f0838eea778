#pragma once

#include "Plimsa/VMSPermWidget.h"

#include <QIcon>
#include <QMap>

struct VMSScreen;

// States of a page's or button's icon.
enum EmButtonStatus { BtnNormal = 0, BtnHover = 1, BtnChecked = 2, BtnDisabled = 3, BtnUnlocked = 4, BtnExtra = 5 };

namespace ZODUD
{
class AuxiliaryWindow;

// A feature page shown as a tab of a page window. Id -1: a page nested in another page.
class PageBase : public VMSPermWidget
{
    Q_OBJECT
public:
    explicit PageBase(int id, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    virtual int GetId() const { return m_id; }
    virtual void SetSubID(int subId) { m_subId = subId; }
    virtual int GetSubID() const { return m_subId; }
    virtual QString title() const { return m_label; }
    virtual QIcon GetIcon(int state = BtnNormal) const;
    virtual QIcon GetMenuIcon() const { return GetIcon(BtnNormal); }
    virtual void RaiseHelperWidget() {}
    virtual void DismissHelperWidget() {}
    virtual void OnStandalone() {}
    virtual void OnLeaveMainwindow() {}
    virtual void BindingScreen() {}

    void SetIcon(const QMap<EmButtonStatus, QIcon>& icons) { m_icons = icons; }
    void SetIcon(int state, const QIcon& icon) { m_icons.insert(static_cast<EmButtonStatus>(state), icon); }
    void SetLabelText(const QString& text);
    // The page's tab icon, normal and checked: the square of the given size at x in the style's strip of
    // tab icons.
    void SetTabIcon(int x, int size);
    bool IsOpened() const { return m_opened; }
    bool IsFullScreen() const { return m_fullScreen; }

    // Screen binding: name of the monitor, 1-based number.
    void SetScreen(const QString& name) { m_screenName = name; }
    VMSScreen* GetScreen() const;
    QString GetScreenName() const { return m_screenName; }
    void SetBindScreenNo(int number) { m_screenNo = number; }
    int GetBindScreenNo() const { return m_screenNo; }
    AuxiliaryWindow* GetAuxiliaryWindow() const;
    bool GetIsServerExit() const { return m_serverExit; }
    void SetIsServerExit(bool exited) { m_serverExit = exited; }

public slots:
    virtual void OnUISettled() {}
    virtual void OnUIDismissed() {}
    virtual void OnUnload();
    // Called when the tab opens; -1 refuses.
    virtual int OnLoad();
    virtual void OnTeardown() {}
    virtual void OnFullScreen();
    virtual void ExitFullScreen();

signals:
    void SigLabelChanged(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int m_id;
    int m_subId = 0;
    QString m_label;
    QMap<EmButtonStatus, QIcon> m_icons;
    bool m_opened = false;
    bool m_fullScreen = false;
    bool m_serverExit = false;
    QString m_screenName;
    int m_screenNo = 0;
};
} // namespace ZODUD
