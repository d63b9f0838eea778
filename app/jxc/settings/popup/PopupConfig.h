#pragma once

#include "base/JXCDispatcher.h"

#include "JXBase/CJXMutex.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/VMSPermWidget.h"

class IJXRef;
class IVMSData;
class IVMSList;
class QStandardItem;

namespace Ui {
class PopupConfig;
}

// The settings panel of the alarm pop-up: whether alarms open live video in the pop-up, which stream it
// plays, how long a pop-up window stays open and for which channels. It edits the configuration's live
// pop-up block under its own lock; the pop-up reads the settings only through GetPopupOption.
class PopupConfig : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    // Stream choices (also the stored stream type).
    enum Stream { StreamAuto = 0, StreamMain = 1, StreamSub = 2, StreamThird = 3 };
    // Device change kinds of SigDeviceChanged.
    enum DeviceChange { DeviceConnectionChanged = 0, DeviceDeleted = 1 };

    explicit PopupConfig(QWidget* parent = nullptr);
    ~PopupConfig() override;

    // A copy of the stored settings, taken under the lock.
    void GetPopupOption(JXC::PopupOption& out);
    Ui::PopupConfig* GetForm() const { return m_form; }

    void OptionToUI();
    // Widgets into the block, saved; 0 or -1. Raises SigStreamSwitch when the stream type changed.
    int UIToOption();
    // Fetches the groups and builds the channel tree from them.
    void InitGroupTree();
    void BuildGroupTree(IVMSList* groups);

    int OnDataSyncEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

signals:
    void SigUpdateDisplay();
    void SigLayoutChanged(bool bIsLock, int splitNum = 0);
    void SigOnSave2();
    void SigData2UI();
    void SigStreamSwitch(int nStream);
    void SigDeviceChanged(int type, uint devid);

private slots:
    void OnLayoutChange(bool bIsLock, int splitNum);
    void OnSaveClicked();
    void OnDefaultClicked();
    void OnFilter(const QString& text);
    void OnLayoutSave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowChecks(QStandardItem* group);
    void GroupChanged(int op, IVMSData* group, IJXRef* before);
    // Drops stored channels no group of the tree holds any more; saves when that changed anything.
    void KeepPresentChannels();

    Ui::PopupConfig* m_form;
    JXC::PopupOption* m_option;
    CJXMutex m_lock;
};
