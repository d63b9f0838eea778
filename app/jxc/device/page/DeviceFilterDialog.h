#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace Ui {
class DeviceFilterDialog;
}

// Lets the operator narrow the device table to one online state: 0 all, 1 online, 2 offline, 3 manually
// disconnected (only in builds that allow manual disconnection).
class DeviceFilterDialog : public QDialog
{
    Q_OBJECT
public:
    enum Kind { All = 0, Online = 1, Offline = 2, Disconnected = 3 };

    explicit DeviceFilterDialog(QWidget* parent = nullptr);
    ~DeviceFilterDialog() override;

    int GetFilterIndex() const { return m_filterIndex; }
    QComboBox* StateBox() const { return m_stateCbx; }
    QPushButton* ConfirmButton() const { return m_confirmBtn; }
    QPushButton* CancelButton() const { return m_cancelBtn; }

public slots:
    void OnComfirmClick();
    void OnCancelClick();

private:
    std::unique_ptr<Ui::DeviceFilterDialog> m_form;
    QLabel* m_stateLbl;
    QComboBox* m_stateCbx;
    QPushButton* m_confirmBtn;
    QPushButton* m_cancelBtn;
    int m_filterIndex = 0;
    int m_manualDisc = 0;
};
