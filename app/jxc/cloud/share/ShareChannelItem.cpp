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
const char* const kWeekdayCaptions[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

ShareChannelItem::ShareChannelItem(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::ShareChannelItemClass>())
{
    m_ui->setupUi(this);
    InitForm();
    Retranslate();
}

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
    switch (power) {
    case ShareRules::kPowerPreview:
        return m_ui->previewChk;
    case ShareRules::kPowerConfig:
        return m_ui->remoteChk;
    case ShareRules::kPowerPlayback:
        return m_ui->playbackChk;
    default:
        return m_ui->alarmChk;
    }
}

QCheckBox* ShareChannelItem::PeriodBox(int period) const
{
    return period == 0 ? m_ui->periodChk1 : period == 1 ? m_ui->periodChk2 : m_ui->periodChk3;
}

QTimeEdit* ShareChannelItem::StartEdit(int period) const
{
    return period == 0 ? m_ui->starttimeEdit1 : period == 1 ? m_ui->starttimeEdit2 : m_ui->starttimeEdit3;
}

QTimeEdit* ShareChannelItem::EndEdit(int period) const
{
    return period == 0 ? m_ui->endtimeEdit1 : period == 1 ? m_ui->endtimeEdit2 : m_ui->endtimeEdit3;
}

QPushButton* ShareChannelItem::WeekdayButton(int day) const
{
    QPushButton* buttons[] = {m_ui->monBtn, m_ui->tueBtn, m_ui->wedBtn, m_ui->thuBtn,
                              m_ui->friBtn, m_ui->satBtn, m_ui->sunBtn};
    return buttons[qBound(0, day, ShareRules::kWeekdays - 1)];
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
    for (int day = 0; day < ShareRules::kWeekdays; ++day)
        static_cast<autoFitPushButton*>(WeekdayButton(day))->SetFulltextWithIcon(true);
    connect(m_ui->chnChk, &QCheckBox::stateChanged, this, &ShareChannelItem::stateChanged);
    connect(m_ui->optBtn, &QPushButton::clicked, this, &ShareChannelItem::ToggleDetails);
    for (QCheckBox* box : {m_ui->previewChk, m_ui->remoteChk, m_ui->playbackChk, m_ui->alarmChk})
        connect(box, &QCheckBox::stateChanged, this, &ShareChannelItem::OnStateChanged);
    for (int day = 0; day < ShareRules::kWeekdays; ++day)
        connect(WeekdayButton(day), &QPushButton::clicked, this, &ShareChannelItem::OnWeekdays);
    CollapseDetails();
    OnStateChanged(0);
}

void ShareChannelItem::Retranslate()
{
    m_ui->previewChk->setText(Tr("K0437_Preview"));
    m_ui->playbackChk->setText(Tr("K0026_Playback"));
    m_ui->alarmChk->setText(Tr("K0631_Alarm"));
    m_ui->remoteChk->setText(Tr("K0033_RemoteConfig"));
    for (int period = 0; period < ShareRules::kPeriods; ++period)
        PeriodBox(period)->setText(Tr("K6444_Period"));
    for (int day = 0; day < ShareRules::kWeekdays; ++day)
        WeekdayButton(day)->setText(Tr(kWeekdayCaptions[day]));
}

void ShareChannelItem::SetChannel(int number, const QString& name, const QString& subCode)
{
    m_number = number;
    m_name = name;
    m_subCode = subCode;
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

void ShareChannelItem::OnStateChanged(int)
{
    // Preview cannot be withdrawn.
    if (!m_ui->previewChk->isChecked())
        m_ui->previewChk->setChecked(true);
    QStringList names;
    for (const QString& key : ShareRules::RightsKeys(ShareRules::PowersText(
             {m_ui->remoteChk->isChecked(), m_ui->playbackChk->isChecked(), m_ui->alarmChk->isChecked()})))
        names.append(Tr(key.toUtf8().constData()));
    m_ui->permissionsLbl->setText(names.join(QLatin1Char(',')));
}

QString ShareChannelItem::GetSummary() const
{
    return m_ui->permissionsLbl->text();
}

void ShareChannelItem::OnWeekdays()
{
    auto* sender = qobject_cast<QPushButton*>(QObject::sender());
    if (!sender)
        return;
    for (int day = 0; day < ShareRules::kWeekdays; ++day) {
        if (WeekdayButton(day)->isChecked())
            return;
    }
    sender->setChecked(true);
}

tag_WMKCLOUD_SHARE_SUBDEV* ShareChannelItem::FillSubDevice(tag_WMKCLOUD_SHARE_SUBDEV* record,
                                                           bool* fits) const
{
    if (!record)
        return nullptr;
    std::memset(record, 0, sizeof(*record));
    ShareRules::Weekdays days{};
    for (int day = 0; day < ShareRules::kWeekdays; ++day)
        days[size_t(day)] = WeekdayButton(day)->isChecked();
    ShareRules::Periods periods{};
    for (int period = 0; period < ShareRules::kPeriods; ++period)
        periods[size_t(period)] = {PeriodBox(period)->isChecked(), StartEdit(period)->time(),
                                   EndEdit(period)->time()};
    bool ok = WMKText::Write(record->subCode, m_subCode);
    ok = WMKText::Write(record->name, m_name) && ok;
    ok = WMKText::Write(record->powers,
                        ShareRules::PowersText({m_ui->remoteChk->isChecked(), m_ui->playbackChk->isChecked(),
                                                m_ui->alarmChk->isChecked()})) &&
         ok;
    ok = WMKText::Write(record->weekdays, ShareRules::WeekdaysText(days)) && ok;
    ok = WMKText::Write(record->periods, ShareRules::PeriodsText(periods)) && ok;
    if (fits)
        *fits = ok;
    return record;
}

void ShareChannelItem::ApplySubDevice(const IVMSCloudShareSubDevice* rule)
{
    if (!rule)
        return;
    const ShareRules::Rights rights = ShareRules::ReadRights(rule->GetPowers());
    m_ui->previewChk->setChecked(ShareRules::HasCode(rule->GetPowers(), ShareRules::kPowerPreview));
    m_ui->remoteChk->setChecked(rights.config);
    m_ui->playbackChk->setChecked(rights.playback);
    m_ui->alarmChk->setChecked(rights.alarm);
    const ShareRules::Weekdays days = ShareRules::ReadWeekdays(rule->GetWeekdays());
    for (int day = 0; day < ShareRules::kWeekdays; ++day)
        WeekdayButton(day)->setChecked(days[size_t(day)]);
    ShareRules::Periods periods{};
    for (int period = 0; period < ShareRules::kPeriods; ++period)
        periods[size_t(period)] = {PeriodBox(period)->isChecked(), StartEdit(period)->time(),
                                   EndEdit(period)->time()};
    periods = ShareRules::ReadPeriods(rule->GetPeriods(), periods, false);
    for (int period = 0; period < ShareRules::kPeriods; ++period) {
        StartEdit(period)->setTime(periods[size_t(period)].start);
        EndEdit(period)->setTime(periods[size_t(period)].end);
    }
}
