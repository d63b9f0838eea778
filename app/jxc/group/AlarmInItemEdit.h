#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <memory>

class IVMSDataGRPItem;

namespace Ui {
class AlarmInItemEdit;
}

// Renames one alarm-input item of a group; shows its device's address and GUID. It only collects the
// name: the group page stores it.
class AlarmInItemEdit : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit AlarmInItemEdit(QWidget* parent = nullptr);
    ~AlarmInItemEdit() override;

    void SetItem(IVMSDataGRPItem* item);
    QString GetName() const;

    void OnConfirm() override;
    void OnCancel() override;

private:
    std::unique_ptr<Ui::AlarmInItemEdit> m_ui;
};
