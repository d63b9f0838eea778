/*
 * Dialog for editing an item's name: SetItem fills the fields, OnConfirm accepts only a name that
 * is not empty, and the caller then reads the text with GetName, since the item itself is not
 * written here.
 */
#include "group/AlarmInItemEdit.h"

#include "ui_AlarmInItemEdit.h"

#include "Dovrel/IVMSDataGRPItem.h"
#include "Plimsa/ToastLabel.h"

#include <QCoreApplication>

namespace {
QString Tr(const char* key)
{
    // Keys are looked up in the QObject context; Qt returns the key itself when it finds no
    // translation.
    return QCoreApplication::translate("QObject", key);
}
} // namespace

AlarmInItemEdit::AlarmInItemEdit(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(std::make_unique<Ui::AlarmInItemEdit>())
{
    m_ui->setupUi(GetMainWidget());
    m_ui->labelAddress->setText(QStringLiteral("%1/%2").arg(Tr("K0403_IPAddress"), Tr("K0442_CloudIDAdd")));
    SetTitle(Tr("K0644_ModifyAlarmIn"));
    SetDefaultButton(ConfirmCancel);
    SetMovementMode(MoveAnywhere);
}

// Defined here because unique_ptr needs the complete Ui class to delete it.
AlarmInItemEdit::~AlarmInItemEdit() = default;

void AlarmInItemEdit::SetItem(IVMSDataGRPItem* item)
{
    m_ui->lineEditName->setText(item ? item->GetName() : QString());
    m_ui->labelAddressValue->setText(item ? item->GetDevIP() : QString());
    m_ui->labelGUIDValue->setText(item ? item->GetDevGuid() : QString());
}

QString AlarmInItemEdit::GetName() const
{
    return m_ui->lineEditName->text();
}

void AlarmInItemEdit::OnConfirm()
{
    if (m_ui->lineEditName->text().isEmpty()) {
        ZODUD::ToastLabel::pop(m_ui->lineEditName, Tr("K0648_NameCanNotBeEmpty"), ZODUD::ToastLabel::Below,
                               12, ZODUD::ToastLabel::kDefaultMs);
        return;
    }
    accept();
}

void AlarmInItemEdit::OnCancel()
{
    reject();
}
