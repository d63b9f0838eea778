#pragma once

#include "device/page/DeviceListFile.h"

#include "Plimsa/FrameLessDialog.h"

#include <QJsonObject>

class QLineEdit;

namespace Ui {
class DeviceListPassphraseDlg;
}

// Asks for the passphrase that seals the passwords and keys of a device list: twice for a list to be written,
// once for a list to be read, until it opens that list or the operator cancels.
class DeviceListPassphraseDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    // The answers of ReadList.
    enum ListRead { ListRefused = 0, ListReadDone = 1, ListCancelled = -1 };

    // A list to be written (member empty), or the sealed list whose "seal" member is given.
    explicit DeviceListPassphraseDlg(QWidget* parent, const QJsonObject& member = QJsonObject());
    ~DeviceListPassphraseDlg() override;

    // The seal the confirmed passphrase made or opened.
    const DeviceListSeal& Seal() const { return m_seal; }

    // The seal of a new list; not set when the operator cancelled.
    static DeviceListSeal AskNew(QWidget* parent);
    // Reads a device list file into records, asking for its passphrase when its secrets are sealed.
    static int ReadList(QWidget* parent, const QString& path, QList<DeviceImportRecord>& records);

public slots:
    void OnConfirm() override;

private:
    void Toast(QLineEdit* field, const char* key);

    Ui::DeviceListPassphraseDlg* m_ui;
    QJsonObject m_member;
    DeviceListSeal m_seal;
};
