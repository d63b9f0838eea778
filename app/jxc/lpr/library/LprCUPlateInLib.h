#pragma once

#include "lpr/library/LprPlateEditRequest.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

class IVMSDataVLM;
namespace Ui {
class LprCUPlateInLib;
}

// The plate editor of a library: adds plates (any number, "add and continue") or modifies one. It checks
// the input and commits each plate on PlateEditSignal; it calls no device itself.
class LprCUPlateInLib : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    enum Mode { kAddMode = 1, kModifyMode = 2 };
    static constexpr int kPlateChars = 24; // what the device's record holds
    static constexpr int kOwnerBytes = 32;
    static constexpr int kPeriodMonths = 3;
    static constexpr char kSendFormat[] = "yyyy-MM-dd HH:mm:ss";

    explicit LprCUPlateInLib(int mode, QWidget* parent = nullptr);
    ~LprCUPlateInLib() override;

    // Fills the form from a plate of the table (nothing for none).
    void LoadPlate(IVMSDataVLM* plate);
    Ui::LprCUPlateInLib* GetForm() const { return m_ui; }
    const LprPlateEditRequest& GetRequest() const { return *m_request; }
    // Keeps the confirm buttons off while the page still sends the previous plate.
    void SetSending(bool sending);

private:
    void UpdateButtons();
    // True when the plate was committed.
    bool Confirm();
    void ResetForm();

    Ui::LprCUPlateInLib* m_ui;
    RefPtr<LprPlateEditRequest> m_request;
    int m_mode;
    bool m_sending = false;
};
