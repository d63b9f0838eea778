#pragma once

#include "Plimsa/FrameLessDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace Ui {
class previewbindscreen;
}

// Modal dialog in which the operator names a preview view and picks the monitor it is bound to. It
// writes nothing: the caller reads name, screen number and screen name after acceptance.
class BindScreenWidget : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 32;
    enum NameCheck { NameValid = 0, NameEmpty, NameTooLong, NameSpecialChars };

    BindScreenWidget(QWidget* parent, int row);
    ~BindScreenWidget() override;

    // The trimmed name field; also kept as the dialog's name.
    QString GetName();
    void SetName(const QString& name);
    // The picked row + 1 once confirmed; 1 before.
    int GetScreenNo() const { return m_screenNo; }
    // Name of the monitor last pressed or preselected ("--" when none).
    QString GetScreenName() const;
    // Checks a trimmed name in the dialog's order.
    static NameCheck CheckName(const QString& name);

    QTableWidget* GetScreenTable() const;
    QLineEdit* GetNameEdit() const;
    QPushButton* GetConfirmButton() const;

public slots:
    void OnConfirmed();
    void OnSelectRow(int row, int col);
    void OnTestScreen();

private:
    void SetupTable();
    void FillScreens();

    QString m_name;
    int m_screenNo = 1;
    int m_initialRow;
    Ui::previewbindscreen* m_ui;
};
