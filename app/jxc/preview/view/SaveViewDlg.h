#pragma once

#include "Plimsa/FrameLessDialog.h"

class QLineEdit;

namespace Ui {
class SaveViewDlg;
}

// Asks the name under which the current screen page is saved as a view. An empty name cannot be
// confirmed.
class SaveViewDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit SaveViewDlg(QWidget* parent = nullptr, const QString& name = QString());
    ~SaveViewDlg() override;

    QString GetName() const;
    QLineEdit* NameEdit() const;

public slots:
    void OnConfirm() override;

private:
    Ui::SaveViewDlg* m_ui;
};
