#pragma once

#include "Plimsa/FrameLessDialog.h"

class QLineEdit;
class QPushButton;

namespace Ui {
class SaveViewDlg;
}

// Asks the name under which the current screen page is saved as a view: the name as typed, not blank and
// at most 32 characters; a toast at the field says what is wrong, and the dialog stays.
class SaveViewDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    // The longest name a view takes (its rename in the views panel takes no longer one either).
    static constexpr int kNameMax = 32;

    explicit SaveViewDlg(QWidget* parent = nullptr);
    ~SaveViewDlg() override;

    // The text the field starts with.
    void SetName(const QString& name);
    // The accepted name, as typed.
    QString GetName() const { return m_name; }
    QLineEdit* NameEdit() const;
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;

protected:
    SaveViewDlg(QWidget* parent, const char* titleKey);
    // Return and Enter confirm; other keys are the frame's.
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void onOk();
    void onCancel();

private:
    Ui::SaveViewDlg* m_ui;
    QString m_name;
};
