#pragma once

#include "Plimsa/FrameLessDialog.h"

class QLineEdit;

namespace Ui {
class SaveViewDlg;
}

// Asks a name: the one under which the current screen page is saved as a view, or a new customised
// layout's (with that title). An empty name cannot be confirmed.
class SaveViewDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit SaveViewDlg(QWidget* parent = nullptr, const QString& name = QString(),
                         const char* titleKey = "K0855_SaveView");
    ~SaveViewDlg() override;

    QString GetName() const;
    QLineEdit* NameEdit() const;

public slots:
    void OnConfirm() override;

private:
    Ui::SaveViewDlg* m_ui;
};
