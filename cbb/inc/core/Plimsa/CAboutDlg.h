#pragma once

#include "Plimsa/FrameLessDialog.h"

class QLabel;

// About dialog: product name, version and the result of the upgrade check.
class CAboutDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    // Results of CheckUpgrade.
    static constexpr int kNewerVersion = 0;
    static constexpr int kUpToDate = 1;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // Safe on a pool thread. The client has no upgrade service to ask, so it answers kUpToDate.
    int CheckUpgrade(void* reserved);
    QString GetUpgradeText() const;

public slots:
    void onCheckFinished(int result);

private:
    QLabel* m_upgrade;
};
