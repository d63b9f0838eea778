/*
 * Lists cameras with check boxes and opens the live view of the checked ones. The caller fills the
 * list through OfferItem, which adds a row and remembers the item at the same index;
 * OnPlayLiveView relies on that match to get from a box back to its camera. The limit on checked
 * boxes is applied when a camera is offered, when a box is clicked and again before playing.
 */
#include "emap/SelectPreviewDlg.h"

#include "emap/EMapItem.h"

#include "Plimsa/MultiMessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void NotifyLimit()
{
    ZODUD::MultiMessageBox::Notify(Tr("K4505_Fail"), Tr("K9825_Map_Upto4Channel"), 1);
}
} // namespace

SelectPreviewDlg::SelectPreviewDlg(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_info(new QLabel), m_list(new QListWidget),
      m_play(new QPushButton)
{
    QWidget* form = GetMainWidget();
    form->setObjectName(QStringLiteral("SelectPreviewDlgClass"));
    auto* layout = new QVBoxLayout(form);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    // The label, list and button are created without a parent; adding them to the layout hands
    // them to the form, which then deletes them.
    m_info->setObjectName(QStringLiteral("infoLbl"));
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_play->setObjectName(QStringLiteral("playBtn"));
    m_play->setMaximumWidth(100);
    layout->addWidget(m_info);
    layout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_play);
    layout->addLayout(row);
    resize(300, 300);
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget { border: none; margin: 0; padding: 0; }QListWidget::item { border: none; "
        "margin: 0; padding: 0; background-color: transparent; }QListWidget::item:selected { "
        "border: none; margin: 0; padding: 0; background-color: transparent; }"));
    connect(m_play, &QPushButton::clicked, this, &SelectPreviewDlg::OnPlayLiveView);
    SetTitle(Tr("K9366_Popup_DeviceSelection"));
    m_info->setText(Tr("K9713_ANPR_VideoChannel"));
    m_play->setText(Tr("K8618_LiveView"));
}

void SelectPreviewDlg::OfferItem(EMapItem* item)
{
    if (!item || item->kind() != EMapKindCamera)
        return;
    // Counted before the new box exists: the fourth camera finds 3 checked and starts checked, the
    // fifth finds 4 and does not.
    const bool checked = CheckedCount() < kMaxChecked;
    // Plain pointers are kept, so an offered item has to stay alive until the dialog has played or
    // is gone. Rows and m_items must grow together, in the same order.
    m_items.append(item);
    auto* box = new QCheckBox(item->nameText(), this);
    box->setProperty("id", uint(item->id()));
    box->setProperty("type", uint(item->kind()));
    box->setProperty("gid", uint(item->grpid()));
    box->setChecked(checked);
    // clicked comes only from the user, unlike toggled, so the setChecked calls here and in
    // OnCheckClicked do not call the slot.
    connect(box, &QCheckBox::clicked, this, &SelectPreviewDlg::OnCheckClicked);
    auto* row = new QListWidgetItem(m_list);
    // The row does not take its height from the widget placed in it, so the box's size is passed
    // on.
    row->setSizeHint(box->sizeHint());
    m_list->setItemWidget(row, box);
}

int SelectPreviewDlg::CheckedCount() const
{
    int checked = 0;
    for (int row = 0; row < m_list->count(); ++row) {
        auto* box = qobject_cast<QCheckBox*>(m_list->itemWidget(m_list->item(row)));
        if (box && box->isChecked())
            ++checked;
    }
    return checked;
}

void SelectPreviewDlg::OnCheckClicked(bool check)
{
    // The clicked box already has its new state and is counted: a fifth tick gives 5 and is taken
    // back, while a fourth gives 4 and stays.
    if (check && CheckedCount() > kMaxChecked) {
        if (auto* box = qobject_cast<QCheckBox*>(sender()))
            box->setChecked(false);
        NotifyLimit();
    }
}

void SelectPreviewDlg::OnPlayLiveView()
{
    // Checked again because boxes changed by code rather than by a click do not pass through
    // OnCheckClicked. Nothing is opened when the limit is exceeded, and the dialog stays open.
    if (CheckedCount() > kMaxChecked) {
        NotifyLimit();
        return;
    }
    for (int row = 0; row < m_list->count() && row < m_items.size(); ++row) {
        auto* box = qobject_cast<QCheckBox*>(m_list->itemWidget(m_list->item(row)));
        if (box && box->isChecked())
            m_items.at(row)->callPreviewDlg();
    }
    // The dialog closes even when no box was checked.
    OnClose();
}
