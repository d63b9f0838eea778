/*
 * Adds a name label to each live cell and turns drops away. The label is a direct child of its
 * cell, found again by object name instead of through a list kept here, so it lives and dies with
 * the cell. The drop flag is applied to existing cells when it changes and to later ones as they
 * are set up.
 */
#include "eventcenter/popup/AlarmPopupPanel.h"

#include "cell/panel/Cell.h"

#include <QEvent>
#include <QLabel>

namespace {
constexpr char kNameItem[] = "nameItem";
constexpr int kNameInset = 6;
} // namespace

AlarmPopupPanel::AlarmPopupPanel(QWidget* host) : PreviewCellPanel(host)
{
    SetDropEnable(false);
}

void AlarmPopupPanel::InitGridWidget(Cell* cell, int index)
{
    PreviewCellPanel::InitCell(cell, index);
    cell->setAcceptDrops(m_dropEnabled);
    InitNameItem(cell);
}

void AlarmPopupPanel::SetDropEnable(bool enable)
{
    m_dropEnabled = enable;
    for (int index = 0; index < GetCellCount(); ++index) {
        if (Cell* cell = GetCellByIndex(index))
            cell->setAcceptDrops(enable);
    }
}

bool AlarmPopupPanel::OnCellEvent(QObject* watched, QEvent* event)
{
    // A drop that still reaches a cell ends here, so the base never acts on it.
    if (!m_dropEnabled && event->type() == QEvent::Drop) {
        event->ignore();
        return true;
    }
    return PreviewCellPanel::OnCellEvent(watched, event);
}

void AlarmPopupPanel::InitNameItem(Cell* cell)
{
    // Both the cell set-up and NameItem come through here, so an existing label is kept and no
    // second one is stacked on it.
    if (cell->findChild<QLabel*>(QLatin1String(kNameItem), Qt::FindDirectChildrenOnly))
        return;
    auto* name = new QLabel(cell);
    name->setObjectName(QLatin1String(kNameItem));
    // names come from devices: never rich text
    name->setTextFormat(Qt::PlainText);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    name->setStyleSheet(
        QStringLiteral("color: white; background-color: rgba(0, 0, 0, 120); padding: 1px 4px;"));
    name->move(kNameInset, kNameInset);
    name->hide();
}

QLabel* AlarmPopupPanel::NameItem(int index, bool create)
{
    Cell* cell = GetCellByIndex(index, create);
    if (!cell)
        return nullptr;
    InitNameItem(cell);
    return cell->findChild<QLabel*>(QLatin1String(kNameItem), Qt::FindDirectChildrenOnly);
}

void AlarmPopupPanel::SetCellName(int index, const QString& name)
{
    // An empty name creates no cell just to hide its label; on an existing cell it clears the text
    // and hides the label.
    QLabel* item = NameItem(index, !name.isEmpty());
    if (!item)
        return;
    item->setText(name);
    // The label is in no layout, so it has to be fitted to its new text by hand.
    item->adjustSize();
    item->setVisible(!name.isEmpty());
    item->raise();
}

QString AlarmPopupPanel::CellName(int index)
{
    QLabel* item = NameItem(index, false);
    return item ? item->text() : QString();
}
