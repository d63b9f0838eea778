/*
 * Turns linkage entries into a check list and reads the ticked names back from it. The item model
 * is the only store between the two: an entry's state becomes a check state or a disabled item,
 * and the library ids are not kept, so the result is names alone.
 */
#include "lpr/monitor/LprUptMonitorTask.h"

#include <QCoreApplication>
#include <QListView>
#include <QStandardItemModel>

namespace {
constexpr int kDefaultButtons = 3; // confirm and cancel
}

LprUptMonitorTask::LprUptMonitorTask(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_list(new QListView(this)),
      m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("LprUptMonitorTask"));
    m_list->setObjectName(QStringLiteral("listLibraries"));
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetMainWidget(m_list, true);
    SetTitle(QCoreApplication::translate("QObject", "K10770_LPDLinkage"));
    SetDefaultButton(kDefaultButtons);
    installEventFilter(this);
    setFixedSize(kWidth, kHeight);
}

void LprUptMonitorTask::SetLibraries(const QMap<int, LinkageEntry>& libraries)
{
    // Emptied first, so that a second call replaces the entries instead of adding to them.
    m_model->clear();
    for (auto it = libraries.constBegin(); it != libraries.constEnd(); ++it) {
        auto* item = new QStandardItem(it->name);
        item->setCheckable(true);
        item->setEditable(false);
        if (it->state == LinkageEntry::kFree)
            item->setCheckState(Qt::Unchecked);
        else if (it->state == LinkageEntry::kThisTask)
            item->setCheckState(Qt::Checked);
        else if (it->state == LinkageEntry::kOtherTask)
            item->setEnabled(false);
        m_model->appendRow(item);
    }
}

// Appends to the caller's list without clearing it and returns that same list, so the list must
// outlive the use of the result. Disabled items, those of another task, are left out.
QStringList& LprUptMonitorTask::GetCheckedLibraries(QStringList& names) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem* item = m_model->item(row, 0);
        if (item && item->isCheckable() && item->isEnabled() && item->checkState() == Qt::Checked)
            names.append(item->text());
    }
    return names;
}
