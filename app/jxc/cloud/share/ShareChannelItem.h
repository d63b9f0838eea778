#pragma once

#include "cloud/share/ShareRuleWidgets.h"

#include <QWidget>

#include <memory>

class IVMSCloudShareSubDevice;
class QCheckBox;
class QPushButton;
class QTimeEdit;
struct tag_WMKCLOUD_SHARE_SUBDEV;

namespace Ui {
class ShareChannelItemClass;
}

// One channel of the share dialog's channel list: a check box that includes it in a by-channel share, the
// summary of its rights and, unfolded by the option button, its own rule (rights, three daily periods,
// weekdays). It writes its sub-device record and takes rules back from shares and the dialog's apply-all.
class ShareChannelItem : public QWidget
{
    Q_OBJECT
public:
    explicit ShareChannelItem(QWidget* parent = nullptr);
    ~ShareChannelItem() override;

    void SetChannel(int number, const QString& name, const QString& subCode);
    int GetChannel() const { return m_number; }
    QString GetSubCode() const { return m_subCode; }
    bool IsChecked() const;
    void SetChecked(bool checked);
    void SetPeriodChecks(bool first, bool second, bool third);
    // Rights, weekdays and period times of the rule; the period checks stay as they are.
    void ApplySubDevice(const IVMSCloudShareSubDevice* rule);
    // Writes the item's record (zero-filled first) and answers it; false in *fits when a text did not fit
    // its field (it is then left empty).
    tag_WMKCLOUD_SHARE_SUBDEV* FillSubDevice(tag_WMKCLOUD_SHARE_SUBDEV* record, bool* fits = nullptr) const;
    QString GetSummary() const;
    bool DetailsShown() const;
    QCheckBox* ChannelBox() const;
    QPushButton* OptionButton() const;
    QCheckBox* RightBox(int power) const;
    QCheckBox* PeriodBox(int period) const;
    QTimeEdit* StartEdit(int period) const;
    QTimeEdit* EndEdit(int period) const;
    QPushButton* WeekdayButton(int day) const;

signals:
    void stateChanged(int state);

public slots:
    void OnStateChanged(int state);
    void OnWeekdays();

private:
    void InitForm();
    void Retranslate();
    void ToggleDetails();
    void CollapseDetails();
    void ExpandDetails();

    std::unique_ptr<Ui::ShareChannelItemClass> m_ui;
    ShareRuleWidgets m_rule;
    int m_number = 0;
    QString m_name;
    QString m_subCode;
};
