#pragma once

#include "device/adding/AddDeviceWidgetBase.h"

#include <QList>

#include <functional>
#include <memory>

struct DeviceImportRecord;

namespace Ui {
class batchimport;
}

// The add-device dialog's file import: a device-list file (the JSON list or the older XML list, with the
// caps of the list import) chosen or typed by the operator, and a template list to start one from.
class AddDeviceByFile : public AddDeviceWidgetBase
{
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 90;
    static constexpr int kPathButtonWidth = 30;

    explicit AddDeviceByFile(QWidget* parent = nullptr);
    ~AddDeviceByFile() override;

    void Init(int mode, IVMSData* data, int reloginForm) override;

    // Reads the named file: 0, kAddErrFileEmpty with a toast at the field when no file is named, or
    // kAddErrListRefused when the file gives no device, kAddErrListCancelled when the operator cancelled the
    // passphrase of a sealed list.
    int ReadList(QList<DeviceImportRecord>& records);
    QString GetFilePath() const;

    // Where the file dialogs' answers come from (tests answer instead of the operator); null restores them.
    using FileChooser = std::function<QString(bool save)>;
    static void SetFileChooser(FileChooser chooser);

    // The two buttons (connected by the form, not declared as slots).
    void OnSelectFile();
    void OnExportTemplate();

private:
    QString Choose(bool save);

    std::unique_ptr<Ui::batchimport> ui;
};
