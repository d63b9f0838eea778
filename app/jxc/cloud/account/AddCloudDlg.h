#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <memory>

namespace Ui {
class cloudlogin;
}

// The log-in form of one cloud account. The add form edits every field; the edit form (enabling an account,
// changing its password) fixes the user name and has no enable box. Which of the auto-login and
// save-password boxes show follows the customisation's two switches. The caller runs it modally and reads
// the fields; the form checks nothing itself.
class AddCloudDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    // The add form.
    explicit AddCloudDlg(QWidget* parent = nullptr, bool autoLoginSwitch = DefaultAutoLoginSwitch(),
                         bool savePasswordSwitch = DefaultSavePasswordSwitch());
    // The edit form.
    AddCloudDlg(const QString& user, const QString& password, bool autoLogin, bool savePassword,
                QWidget* parent = nullptr, bool autoLoginSwitch = DefaultAutoLoginSwitch(),
                bool savePasswordSwitch = DefaultSavePasswordSwitch());
    ~AddCloudDlg() override;

    QString GetUser() const;
    QString GetPassword() const;
    bool IsEnableChecked() const;
    bool IsAutoLoginChecked() const;
    bool IsSavePasswordChecked() const;

    static bool DefaultAutoLoginSwitch();
    static bool DefaultSavePasswordSwitch();

private:
    void Build();
    void ShowAutoLoginBox();
    void ShowSavePasswordBox();
    void OnEnableClicked(bool checked);
    void OnAutoLoginToggled(bool checked);
    void OnSavePasswordToggled(bool checked);

    std::unique_ptr<Ui::cloudlogin> m_ui;
    bool m_autoLoginSwitch;
    bool m_savePasswordSwitch;
};
