/*
 * Puts the state word of one disk on the form as a row of numbers. The constructor only builds and
 * styles the dialog; a caller stores the word with SetDiskState and then calls RefreshDiskState,
 * because storing alone changes no label. Until a word is stored, a refresh shows kInitialState.
 */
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
    // The number beside each label is an index into the flags array, not its place on the form:
    // m_label_format reads element 1 and m_label_mount element 0.
    Ui::PageRecordServerDiskStatus& ui = *m_ui;
    // written format first, as the labels stand in the form; each label shows its own bit
    const std::pair<QLabel*, size_t> values[] = {
        {ui.m_label_format, 1}, {ui.m_label_mount, 0}, {ui.m_label_ready, 2},     {ui.m_label_read, 3},
        {ui.m_label_write, 4},  {ui.m_label_sleep, 5}, {ui.m_label_diskfull, 6},  {ui.m_label_diskerror, 7},
        {ui.m_label_open, 8},   {ui.m_label_close, 9}, {ui.m_label_overtime, 10}, {ui.m_label_switchip, 11}};
    const std::array<int, 12> flags = VMRTableRules::DiskFlagValues(m_state);
    for (const auto& [label, flag] : values)
        label->setText(QStringLiteral("%1").arg(flags[flag]));
}
