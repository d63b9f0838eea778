/*
 * Runs one channel's row: a check box, a foldable rule form and a label that sums up the rights.
 * The rule controls are reached through m_rule, and FillSubDevice reads the rule back from them
 * when a record is needed. SetChannel supplies the name and sub code that go into the same record.
 * A right that changes, by click or through ApplySubDevice, refreshes the label by way of
 * OnStateChanged.
 */
#include "cloud/share/ShareChannelItem.h"

#include "ui_ShareChannelItem.h"

#include "cloud/rules/ShareRules.h"

#include "Dovrel/IVMSCloudShareSubDevice.h"
#include "Dovrel/WMKCloudRecords.h"

#include <QCoreApplication>

#include <cstring>

namespace {
constexpr int kIconSize = 30;
const QString kExpandIcon = QStringLiteral(":res/default/image/icons/commsettings/expand_normal.png");
const QString kCollapseIcon = QStringLiteral(":res/default/image/icons/commsettings/collapse_normal.png");

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

// The order is fixed: setupUi creates the widgets, m_rule is then taken from them, and InitForm
// and Retranslate both work through m_rule.
ShareChannelItem::ShareChannelItem(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::ShareChannelItemClass>())
{
    m_ui->setupUi(this);
    m_rule = ShareRuleWidgets::Of(m_ui.get());
    InitForm();
    Retranslate();
}

// Defaulted here, where the generated header completes the form class; unique_ptr could not delete
// the type that the class header only forward-declares.
ShareChannelItem::~ShareChannelItem() = default;

QCheckBox* ShareChannelItem::ChannelBox() const
{
    return m_ui->chnChk;
}

QPushButton* ShareChannelItem::OptionButton() const
{
    return m_ui->optBtn;
}

QCheckBox* ShareChannelItem::RightBox(int power) const
{
    return m_rule.RightBox(power);
}

QCheckBox* ShareChannelItem::PeriodBox(int period) const
{
    return m_rule.PeriodBox(period);
}

QTimeEdit* ShareChannelItem::StartEdit(int period) const
{
    return m_rule.StartEdit(period);
}

QTimeEdit* ShareChannelItem::EndEdit(int period) const
{
    return m_rule.EndEdit(period);
}

QPushButton* ShareChannelItem::WeekdayButton(int day) const
{
    return m_rule.WeekdayButton(day);
}

void ShareChannelItem::InitForm()
{
    setStyleSheet(QStringLiteral(
        "#monBtn,#satBtn,#thuBtn,#friBtn,#tueBtn,#wedBtn,#sunBtn{background-color: #ffffff; color: black;}"
        "#monBtn:checked,#satBtn:checked,#thuBtn:checked,#friBtn:checked,#tueBtn:checked,#wedBtn:checked,"
        "#sunBtn:checked{background-color: #1d6dc3; color: white;}#widget{border: 1px solid #434343;}"));
    m_ui->optBtn->setProperty("uitype", QStringLiteral("LiteButton"));
    m_ui->optBtn->setIcon(QIcon(kExpandIcon));
    m_ui->optBtn->setIconSize(QSize(kIconSize, kIconSize));
    m_rule.FitWeekdayCaptions();
    // Only the channel box is passed on as the item's own stateChanged signal; changes to the
    // rights boxes stay inside the item and go to OnStateChanged.
    connect(m_ui->chnChk, &QCheckBox::stateChanged, this, &ShareChannelItem::stateChanged);
    connect(m_ui->optBtn, &QPushButton::clicked, this, &ShareChannelItem::ToggleDetails);
    for (QCheckBox* box : {m_ui->previewChk, m_ui->remoteChk, m_ui->playbackChk, m_ui->alarmChk})
        connect(box, &QCheckBox::stateChanged, this, &ShareChannelItem::OnStateChanged);
    for (int day = 0; day < ShareRules::kWeekdays; ++day)
        connect(WeekdayButton(day), &QPushButton::clicked, this, &ShareChannelItem::OnWeekdays);
    CollapseDetails();
    // Called directly so that preview is checked and the label filled before any box has changed.
    // The argument is not used.
    OnStateChanged(0);
}

void ShareChannelItem::Retranslate()
{
    m_rule.Retranslate();
}

void ShareChannelItem::SetChannel(int number, const QString& name, const QString& subCode)
{
    m_number = number;
    m_name = name;
    m_subCode = subCode;
    // The caption is for display only. The plain name stays in m_name, because that is what
    // FillSubDevice writes to the record.
    m_ui->chnChk->setText(ShareRules::ChannelCaption(name, number));
}

bool ShareChannelItem::IsChecked() const
{
    return m_ui->chnChk->isChecked();
}

void ShareChannelItem::SetChecked(bool checked)
{
    m_ui->chnChk->setChecked(checked);
}

void ShareChannelItem::SetPeriodChecks(bool first, bool second, bool third)
{
    m_ui->periodChk1->setChecked(first);
    m_ui->periodChk2->setChecked(second);
    m_ui->periodChk3->setChecked(third);
}

bool ShareChannelItem::DetailsShown() const
{
    // Asks for the explicit hidden flag, not isVisible(), which would also be false while the
    // details are unfolded but the dialog itself is not yet on screen.
    return !m_ui->verticalWidget->isHidden();
}

void ShareChannelItem::ToggleDetails()
{
    if (DetailsShown())
        CollapseDetails();
    else
        ExpandDetails();
}

void ShareChannelItem::CollapseDetails()
{
    m_ui->verticalWidget->hide();
    m_ui->optBtn->setIcon(QIcon(kCollapseIcon));
    m_ui->optBtn->setIconSize(QSize(kIconSize, kIconSize));
}

void ShareChannelItem::ExpandDetails()
{
    m_ui->verticalWidget->show();
    m_ui->optBtn->setIcon(QIcon(kExpandIcon));
    m_ui->optBtn->setIconSize(QSize(kIconSize, kIconSize));
}

// Checking preview again emits stateChanged and enters this slot a second time; that nested call
// finds the box checked, so the recursion ends there. The label is built after this step and
// therefore includes preview.
void ShareChannelItem::OnStateChanged(int)
{
    // Preview cannot be withdrawn.
    if (!m_ui->previewChk->isChecked())
        m_ui->previewChk->setChecked(true);
    QStringList names;
    for (const QString& key : ShareRules::RightsKeys(m_rule.PowersText()))
        names.append(Tr(key.toUtf8().constData()));
    m_ui->permissionsLbl->setText(names.join(QLatin1Char(',')));
}

QString ShareChannelItem::GetSummary() const
{
    return m_ui->permissionsLbl->text();
}

void ShareChannelItem::OnWeekdays()
{
    // sender() is the clicked button only while the slot runs from a signal; in a direct call the
    // cast yields null.
    m_rule.KeepOneWeekday(qobject_cast<QPushButton*>(QObject::sender()));
}

tag_WMKCLOUD_SHARE_SUBDEV* ShareChannelItem::FillSubDevice(tag_WMKCLOUD_SHARE_SUBDEV* record,
                                                           bool* fits) const
{
    if (!record)
        return nullptr;
    std::memset(record, 0, sizeof(*record));
    bool ok = WMKText::Write(record->subCode, m_subCode);
    // Write stands to the left of && so that it runs even after an earlier text failed. With "ok
    // && Write" one overlong name would leave the rights, weekdays and periods unwritten.
    ok = WMKText::Write(record->name, m_name) && ok;
    ok = WMKText::Write(record->powers, m_rule.PowersText()) && ok;
    ok = WMKText::Write(record->weekdays, ShareRules::WeekdaysText(m_rule.ShownWeekdays())) && ok;
    ok = WMKText::Write(record->periods, ShareRules::PeriodsText(m_rule.ShownPeriods())) && ok;
    if (fits)
        *fits = ok;
    return record;
}

void ShareChannelItem::ApplySubDevice(const IVMSCloudShareSubDevice* rule)
{
    if (!rule)
        return;
    // A rule without the preview code unchecks the box only for a moment, as the change signal
    // runs OnStateChanged, which checks it again.
    m_ui->previewChk->setChecked(ShareRules::HasCode(rule->GetPowers(), ShareRules::kPowerPreview));
    m_rule.ShowRights(ShareRules::ReadRights(rule->GetPowers()));
    m_rule.ShowWeekdays(ShareRules::ReadWeekdays(rule->GetWeekdays()));
    m_rule.ShowPeriods(ShareRules::ReadPeriods(rule->GetPeriods(), m_rule.ShownPeriods(), false), false);
}
