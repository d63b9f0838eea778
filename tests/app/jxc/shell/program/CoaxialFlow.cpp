#include "CoaxialFlow.h"

#include "LiveChannelStep.h"
#include "ProgramFlow.h"
#include "LiveViewFlow.h"

#include "support/WidgetClicks.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/CellState.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"
#include "ptz/CoaxialCtrl.h"
#include "shell/VMSMainWindow.h"
#include "ui_CoaxialCtrl.h"
#include "ui_PagePreview.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSTreeModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
constexpr int kHoldMs = 500;

using Step = FlowSteps::Step;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

class CoaxialFlow : public ProgramFlow
{
public:
    CoaxialFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
                QString shots)
        : ProgramFlow(window, QStringLiteral("coaxflow"), std::move(log), std::move(done), std::move(shots)),
          m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("coax-stuck")))
    {
        m_steps->Start(Steps());
    }

private:
    PagePreview* Page() const { return Visible<PagePreview>(); }
    PreviewCellPanel* Panel() const { return Page() ? Page()->GetVideoPanel() : nullptr; }
    PreviewCell* Cell() const { return Panel() ? Panel()->LiveCell(0) : nullptr; }
    CoaxialCtrl* Coax() const { return Visible<CoaxialCtrl>(); }
    bool Playing() const
    {
        PreviewCell* cell = Cell();
        const ZODUD::RenderView* view = cell ? cell->GetRenderView(0) : nullptr;
        return cell && cell->Channel().channelIndex == 1 && cell->TestState(CELL_STATE_WORKING) && view &&
               view->HasPicture();
    }
    // The recorder's record as the client holds it: the analog channels it reported at log-in.
    int AnalogChannels() const
    {
        const RefPtr<IVMSDataDEV> device =
            Cell() ? Cell()->GetPreviewCtrl()->GetDevice() : RefPtr<IVMSDataDEV>();
        return device ? device->GetAnalogChanNumber() : 0;
    }
    QModelIndex GroupRow() const
    {
        JXCGroupTreeView* tree = Page()->GetGroupTree();
        const QModelIndex row = tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        return tree->GetModel()->rowCount(row) > 0 ? row : QModelIndex();
    }
    QString State() const override
    {
        return QStringLiteral("playing=%1 analog=%2 panel=%3")
            .arg(Playing() ? 1 : 0)
            .arg(AnalogChannels())
            .arg(Coax() ? 1 : 0);
    }
    QWidget* ShotTarget() const override { return Coax() ? static_cast<QWidget*>(Coax()) : m_window; }
    static QAction* MenuEntry(const QString& text) { return WidgetClicks::PopupEntry(text); }
    static void ClickMenuEntry(const QString& text) { WidgetClicks::ClickPopupEntry(text); }
    QToolButton* Left() const { return Coax()->GetForm()->m_btnLeft; }

    QList<Step> Steps();

    FlowSteps* m_steps;
    QElapsedTimer m_held;
};

QList<Step> CoaxialFlow::Steps()
{
    return {
        LiveViewStep(),
        FirstChannelStep([this] { return GroupRow(); }),
        // the recorder told its analog channels at log-in: the window offers the panel
        {QStringLiteral("window-playing"), [this] { return Playing() && AnalogChannels() > 0; },
         [this] {
             m_log(QStringLiteral("coaxflow playing %1").arg(State()));
             QTest::mouseClick(Cell(), Qt::RightButton, Qt::NoModifier, Cell()->rect().center());
         }},
        {QStringLiteral("window-menu"), [] { return MenuEntry(Tr("K0871_CoaxialCtrl")) != nullptr; },
         [this] {
             Shot(QStringLiteral("coax-menu"));
             ClickMenuEntry(Tr("K0871_CoaxialCtrl"));
         }},
        {QStringLiteral("panel-open"),
         [this] { return Coax() && Coax()->IsDeviceOpen() && Left()->isVisible(); },
         [this] {
             QComboBox* channels = Coax()->GetForm()->m_comboChannel;
             QWidget* area = Page()->GetForm()->wGraphicsViewCtrl;
             const QPoint middle = area->mapToGlobal(area->rect().center());
             const QPoint panelMiddle = Coax()->frameGeometry().center();
             m_log(QStringLiteral("coaxflow panel channel=[%1] items=%2 lens=%3 offcentre=%4,%5 modal=%6")
                       .arg(channels->currentText())
                       .arg(channels->count())
                       .arg(Coax()->GetForm()->m_btnZoomPlus->isEnabled() ? 1 : 0)
                       .arg(panelMiddle.x() - middle.x())
                       .arg(panelMiddle.y() - middle.y())
                       .arg(Coax()->IsRunning() ? 1 : 0));
             Shot(QStringLiteral("coax-panel"));
             QTest::mousePress(Left(), Qt::LeftButton, Qt::NoModifier, Left()->rect().center());
             m_held.start();
             m_log(QStringLiteral("coaxflow pressed left down=%1").arg(Left()->isDown() ? 1 : 0));
         }},
        {QStringLiteral("held"), [this] { return m_held.elapsed() >= kHoldMs; },
         [this] {
             QTest::mouseRelease(Left(), Qt::LeftButton, Qt::NoModifier, Left()->rect().center());
             m_log(QStringLiteral("coaxflow released left"));
             QTest::keyClick(Coax(), Qt::Key_Escape);
         }},
        {QStringLiteral("panel-closed"), [this] { return !Coax(); },
         [this] {
             m_log(QStringLiteral("coaxflow closed %1").arg(State()));
             m_done();
         }},
    };
}
} // namespace

void RunCoaxialFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                    const std::function<void()>& done, const QString& shots)
{
    new CoaxialFlow(window, log, done, shots);
}
