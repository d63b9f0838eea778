#include "record/server/PageRecordServerDiskStatus.h"

#include "ui_PageRecordServerDiskStatus.h"

#include "record/server/rules/VMRTableRules.h"

#include "Plimsa/DAVIrovude.h"

#include <QCoreApplication>

PageRecordServerDiskStatus::PageRecordServerDiskStatus(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::PageRecordServerDiskStatus>())
{
    m_ui->setupUi(GetMainWidget());
    SetDefaultButton(NoButton);
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);
    SetCascadingStyle(DAVIrovude::GetAppStylebyQssFile(QStringLiteral("RecordServerConfig")));
    SetTitle(QCoreApplication::translate("QObject", "K3713_DiskStatus"));
}

PageRecordServerDiskStatus::~PageRecordServerDiskStatus() = default;

void PageRecordServerDiskStatus::RefreshDiskState()
{
    Ui::PageRecordServerDiskStatus& ui = *m_ui;
    QLabel* values[] = {ui.m_label_mount, ui.m_label_format,    ui.m_label_ready, ui.m_label_read,
                        ui.m_label_write, ui.m_label_sleep,     ui.m_label_diskfull, ui.m_label_diskerror,
                        ui.m_label_open,  ui.m_label_close,     ui.m_label_overtime, ui.m_label_switchip};
    const std::array<int, 12> flags = VMRTableRules::DiskFlagValues(m_state);
    for (size_t i = 0; i < flags.size(); ++i)
        values[i]->setText(QString::number(flags[i]));
}
