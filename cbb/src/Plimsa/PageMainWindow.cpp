/*
 * Builds the main window around a tab widget of pages, with a row of tool buttons in its top right
 * corner. OnPageOpened() loads a page, gives it a tab and brings it forward; OnPageClosing()
 * unloads it and removes the tab but does not delete the page. PageTabWidget keeps tab titles in
 * step with the pages, and PageTabBar can fix the first tab so that it has no close button. The
 * windows themselves stand in a shared list in order of creation, from which Sibling() picks the
 * next one.
 */
#include "Plimsa/PageMainWindow.h"

#include "Plimsa/Applicatioin.h"
#include "Plimsa/IVMSScreenManager.h"
#include "Plimsa/PageBase.h"

#include "Dovrel/IVMSDataUSR.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QToolButton>

namespace ZODUD {
namespace {
// Windows enter in the constructor and leave in the destructor, so no pointer in the list outlives
// its window.
QList<PageMainWindow*>& Ring()
{
    static QList<PageMainWindow*> ring;
    return ring;
}

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}
} // namespace

PageTabBar::PageTabBar(QWidget* parent) : QTabBar(parent)
{
    setTabsClosable(true);
    setMovable(false);
    setExpanding(false);
    setDrawBase(false);
}

void PageTabBar::SetFixMainTab(bool fixed)
{
    m_fixed = fixed;
    UpdateCloseButtons();
}

void PageTabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    // QTabBar has made the close button by now; when the main tab is fixed, a tab put in at index
    // 0 would otherwise keep it.
    UpdateCloseButtons();
}

void PageTabBar::UpdateCloseButtons()
{
    if (count() == 0 || !m_fixed)
        return;
    // The style decides on which side the close button sits, so both are looked at.
    for (QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide}) {
        if (QWidget* close = tabButton(0, side)) {
            close->hide();
            setTabButton(0, side, nullptr);
            close->deleteLater();
        }
    }
}

PageTabWidget::PageTabWidget(QWidget* parent) : QTabWidget(parent), m_bar(new PageTabBar(this))
{
    setTabBar(m_bar);
    setDocumentMode(true);
}

int PageTabWidget::addCustomTab(PageBase* page, const QIcon& icon, const QString& title)
{
    if (!page)
        return -1;
    const int index = addTab(page, icon, title);
    connect(page, &PageBase::SigLabelChanged, this, [this, page](const QString& text) {
        // Looked up at each signal, as the index shifts when tabs before it close.
        const int at = indexOf(page);
        if (at >= 0)
            setTabText(at, text);
    });
    return index;
}

void PageTabWidget::RemoveTab(PageBase* page)
{
    const int index = indexOf(page);
    if (index >= 0)
        RemoveTab(index);
}

void PageTabWidget::RemoveTab(int index)
{
    // Covers the fixed first tab for callers that don't come through OnPageClosing().
    if (index < 0 || index >= count() || (index == 0 && m_bar->IsFixMainTab()))
        return;
    QWidget* page = widget(index);
    removeTab(index);
    if (page) {
        page->hide();
        // addCustomTab() connects anew at each opening; left connected, a reopened page would set
        // its title twice.
        disconnect(page, nullptr, this, nullptr);
    }
}

void PageTabWidget::RemoveAll()
{
    // From the end, with no regard to a fixed main tab. The pages are only hidden, since
    // removeTab() doesn't delete them.
    while (count() > 0) {
        QWidget* page = widget(count() - 1);
        removeTab(count() - 1);
        if (page)
            page->hide();
    }
}

PageMainWindow::PageMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_tabs(new PageTabWidget(this))
{
    setObjectName(QStringLiteral("PageMainWindow"));
    setWindowTitle(tr("K0000_VMSClient"));
    Ring().append(this);

    auto* corner = new QWidget(this);
    corner->setObjectName(QStringLiteral("PageTopBar"));
    auto* layout = new QHBoxLayout(corner);
    layout->setContentsMargins(4, 0, 8, 0);
    layout->setSpacing(4);
    m_lblDownload = new QLabel(corner);
    m_lblDownload->setObjectName(QStringLiteral("lblDownload"));
    m_btnDownload = MakeButton(corner, "btnDownload", tr("K0200_Download"));
    m_btnCloud = MakeButton(corner, "btnCloud", tr("K0440_Cloud"));
    m_btnSetting = MakeButton(corner, "btnSetting", tr("K0066_System"));
    m_btnSetting->setPopupMode(QToolButton::InstantPopup);
    m_btnSetting->setMenu(new QMenu(m_btnSetting));
    m_actPwdModify = m_btnSetting->menu()->addAction(tr("K0006_ModifyPassword"));
    m_actPwdModify->setObjectName(QStringLiteral("actPwdModify"));
    connect(m_actPwdModify, &QAction::triggered, this, &PageMainWindow::SigPwdModifyTriggered);
    // The logged-in account; its menu offers the frame's user switch.
    m_btnAccount = MakeButton(corner, "btnAccount", QString());
    m_btnAccount->setPopupMode(QToolButton::InstantPopup);
    m_btnAccount->setMenu(new QMenu(m_btnAccount));
    m_actSwitchUser = m_btnAccount->menu()->addAction(tr("K0119_SwitchTitle"));
    m_actSwitchUser->setObjectName(QStringLiteral("actSwitchUser"));
    connect(m_actSwitchUser, &QAction::triggered, this, [this]() { OnSwitchUer(); });
    layout->addWidget(m_lblDownload);
    layout->addWidget(m_btnDownload);
    layout->addWidget(m_btnCloud);
    layout->addWidget(m_btnAccount);
    layout->addWidget(m_btnSetting);
    m_tabs->setCornerWidget(corner, Qt::TopRightCorner);
    m_tabs->setObjectName(QStringLiteral("PageMainWindowCentral"));
    setCentralWidget(m_tabs);
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, &PageMainWindow::OnPageClosing);
    // Other pages still visible are dismissed before the new one is settled. When the last tab
    // goes, index is -1, widget() returns null and no page is called.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        for (int i = 0; i < m_tabs->count(); ++i) {
            if (auto* page = qobject_cast<PageBase*>(m_tabs->widget(i));
                page && i != index && page->isVisible())
                page->OnUIDismissed();
        }
        if (auto* page = qobject_cast<PageBase*>(m_tabs->widget(index)))
            page->OnUISettled();
    });
}

PageMainWindow::~PageMainWindow()
{
    Ring().removeAll(this);
}

int PageMainWindow::GetPageIndex(PageBase* page) const
{
    return page ? m_tabs->indexOf(page) : -1;
}

PageBase* PageMainWindow::GetPageByIndex(int index) const
{
    // widget() returns null for an index out of range, and the cast passes that on.
    return qobject_cast<PageBase*>(m_tabs->widget(index));
}

void PageMainWindow::ShowMax(bool maximised)
{
    if (maximised)
        showMaximized();
    else
        showNormal();
}

PageMainWindow* PageMainWindow::Sibling() const
{
    const QList<PageMainWindow*>& ring = Ring();
    const int at = ring.indexOf(const_cast<PageMainWindow*>(this));
    if (at < 0 || ring.isEmpty())
        return nullptr;
    // With three windows the one at index 2 gets (2 + 1) % 3 = 0, the first; a lone window gets
    // itself.
    return ring.at((at + 1) % ring.size());
}

void PageMainWindow::adjustWndSize()
{
    const QSize minimum(Applicatioin::GetScreenMinWidth(), Applicatioin::GetScreenMinHeight());
    constexpr int kMinimumDivisor = 2;
    // The window may shrink to half the given size: 1280 by 720 allows 640 by 360.
    setMinimumSize(minimum / kMinimumDivisor);
    if (width() < minimum.width() / kMinimumDivisor || height() < minimum.height() / kMinimumDivisor)
        resize(minimum);
}

PageMainWindow* PageMainWindow::GetWidgetAncestor(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* window = qobject_cast<PageMainWindow*>(w))
            return window;
    }
    return nullptr;
}

IVMSScreenManager* PageMainWindow::GetScreenMgr()
{
    return IVMSScreenManager::instance();
}

PageBase* PageMainWindow::GetPageById(int id)
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        PageBase* page = GetPageByIndex(i);
        if (page && page->GetId() == id)
            return page;
    }
    return nullptr;
}

bool PageMainWindow::IsPageOpenedById(int id)
{
    return GetPageById(id) != nullptr;
}

void PageMainWindow::SetAccount(IVMSDataUSR* user)
{
    m_btnAccount->setText(user ? user->GetName() : QString());
}

void PageMainWindow::OnRecall()
{
    showNormal();
    raise();
    activateWindow();
}

void PageMainWindow::OnPageOpened(PageBase* page)
{
    if (!page)
        return;
    int index = GetPageIndex(page);
    if (index < 0) {
        // Only a page without a tab is loaded; an open one is just brought forward. Loading comes
        // before the tab, so a page that refuses with a negative result gets none.
        if (page->OnLoad() < 0)
            return;
        index = m_tabs->addCustomTab(page, page->GetIcon(BtnNormal), page->title());
    }
    m_tabs->setCurrentIndex(index);
}

void PageMainWindow::OnPageOpened(int pageId)
{
    // An id without an open page is ignored; nothing is created for it.
    if (PageBase* page = GetPageById(pageId))
        m_tabs->setCurrentWidget(page);
}

void PageMainWindow::OnPageClosing(int index)
{
    // Tested before OnUnload(): RemoveTab() would refuse the fixed tab too, but by then its page
    // would be unloaded while still on display.
    if (index == 0 && GetTabBar()->IsFixMainTab())
        return;
    if (PageBase* page = GetPageByIndex(index))
        page->OnUnload();
    m_tabs->RemoveTab(index);
}

void PageMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Sent at each show event, so again when the window is shown after being hidden.
    emit SigMainWindowShow();
}
} // namespace ZODUD
