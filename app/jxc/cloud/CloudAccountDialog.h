#pragma once

#include "Plimsa/FrameLessDialog.h"

class CloudAccountManager;

// The cloud-account dialog of the main window: its content is the account manager, which works from
// start-up whether or not the dialog is ever shown. While automatic log-ins run its title says so.
class CloudAccountDialog : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CloudAccountDialog(QWidget* parent = nullptr);

    CloudAccountManager* GetManager() const { return m_manager; }

public slots:
    void OnSlotEnable(bool enable);

private:
    CloudAccountManager* m_manager;
};
