#include "Kelvar/RemoteConfigWidget.h"

#include "Kelvar/DeviceConfigCommands.h"
#include "Kelvar/KelvarError.h"
#include "Kelvar/RemoteConfigSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
const char* const kImageKeys[] = {"K0615_Brightness", "K0616_Contrast", "K0617_Saturation",
                                  "K0618_Sharpness"};
const QString kAddressPattern =
    QStringLiteral("^((25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)$");
constexpr int kFieldHeight = 30;

QString Text(const char* text)
{
    return QString::fromLatin1(text);
}

int* ImageValue(RemoteConfigImage& image, int field)
{
    int* values[] = {&image.brightness, &image.contrast, &image.saturation, &image.sharpness};
    return values[field];
}
} // namespace

RemoteConfigWidget::RemoteConfigWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RemoteConfigWidget"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabsRemoteConfig"));
    BuildNetworkPage(m_tabs);
    BuildTimePage(m_tabs);
    BuildChannelsPage(m_tabs);
    BuildImagePage(m_tabs);
    layout->addWidget(m_tabs, 1);

    auto* bottom = new QHBoxLayout();
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblConfigStatus"));
    m_save = new QPushButton(tr("K0009_Save"), this);
    m_save->setObjectName(QStringLiteral("btnConfigSave"));
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_save);
    layout->addLayout(bottom);
    connect(m_save, &QPushButton::clicked, this, [this] { SaveCurrentPage(); });
    Clear();
}

void RemoteConfigWidget::BuildNetworkPage(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    auto* form = new QFormLayout(page);
    auto* validator = new QRegularExpressionValidator(QRegularExpression(kAddressPattern), page);
    auto field = [&](const char* name, const QString& label) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumHeight(kFieldHeight);
        edit->setValidator(validator);
        form->addRow(label, edit);
        return edit;
    };
    m_dhcp = new QCheckBox(page);
    m_dhcp->setObjectName(QStringLiteral("chkConfigDhcp"));
    form->addRow(tr("K0481_DHCP"), m_dhcp);
    m_ip = field("edtConfigIp", tr("K0403_IPAddress"));
    m_mask = field("edtConfigMask", tr("K0480_SubnetMask"));
    m_gateway = field("edtConfigGateway", tr("K0484_Gateway"));
    m_dns1 = field("edtConfigDns1", tr("K0482_PrimaryDNS"));
    m_dns2 = field("edtConfigDns2", tr("K0483_SecondaryDNS"));
    m_mac = new QLineEdit(page);
    m_mac->setObjectName(QStringLiteral("edtConfigMac"));
    m_mac->setReadOnly(true);
    form->addRow(tr("K0448_MacAddr"), m_mac);
    connect(m_dhcp, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit* edit : {m_ip, m_mask, m_gateway, m_dns1, m_dns2})
            edit->setEnabled(!on);
    });
    tabs->addTab(page, tr("K0405_Network"));
}

void RemoteConfigWidget::BuildTimePage(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    auto* form = new QFormLayout(page);
    m_deviceName = new QLabel(page);
    m_deviceName->setObjectName(QStringLiteral("lblConfigDeviceName"));
    form->addRow(tr("K0623_Name"), m_deviceName);
    m_time = new QDateTimeEdit(page);
    m_time->setObjectName(QStringLiteral("edtConfigTime"));
    m_time->setDisplayFormat(Text(kDeviceTimeFormat));
    m_time->setMinimumHeight(kFieldHeight);
    form->addRow(tr("K0580_DeviceTime"), m_time);
    m_timezone = new QSpinBox(page);
    m_timezone->setObjectName(QStringLiteral("spnConfigTimezone"));
    m_timezone->setRange(-kDeviceTimezoneMaxMinutes, kDeviceTimezoneMaxMinutes);
    m_timezone->setSuffix(QStringLiteral(" min"));
    form->addRow(tr("K0581_TimeZone"), m_timezone);
    m_syncTime = new QPushButton(tr("K0582_SyncWithPC"), page);
    m_syncTime->setObjectName(QStringLiteral("btnConfigSyncTime"));
    form->addRow(QString(), m_syncTime);
    connect(m_syncTime, &QPushButton::clicked, this, [this] {
        const QDateTime now = QDateTime::currentDateTime();
        m_time->setDateTime(now);
        m_timezone->setValue(now.offsetFromUtc() / 60);
    });
    tabs->addTab(page, tr("K0583_Time"));
}

void RemoteConfigWidget::BuildChannelsPage(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    m_channels = new QTableWidget(0, 2, page);
    m_channels->setObjectName(QStringLiteral("tblConfigChannels"));
    m_channels->setHorizontalHeaderLabels({tr("K0584_ChannelNo"), tr("K0585_ChannelName")});
    m_channels->horizontalHeader()->setStretchLastSection(true);
    m_channels->verticalHeader()->hide();
    layout->addWidget(m_channels);
    tabs->addTab(page, tr("K0586_Channels"));
}

void RemoteConfigWidget::BuildImagePage(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    auto* form = new QFormLayout(page);
    m_imageChannel = new QComboBox(page);
    m_imageChannel->setObjectName(QStringLiteral("cmbConfigImageChannel"));
    form->addRow(tr("K0587_Channel"), m_imageChannel);
    const char* const names[] = {"spnConfigBrightness", "spnConfigContrast", "spnConfigSaturation",
                                 "spnConfigSharpness"};
    for (int field = 0; field < 4; ++field) {
        m_imageValues[field] = new QSpinBox(page);
        m_imageValues[field]->setObjectName(QLatin1String(names[field]));
        m_imageValues[field]->setRange(0, kDeviceImageValueMax);
        form->addRow(tr(kImageKeys[field]), m_imageValues[field]);
    }
    connect(m_imageChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int position) {
        KeepImage();
        ShowImage(position);
    });
    tabs->addTab(page, tr("K0588_Image"));
}

void RemoteConfigWidget::ShowData(const RemoteConfigData& data)
{
    m_data = data;
    const CJXNetAdapterCfg* adapter = data.net.GetDefaultAdapter();
    m_ip->setText(adapter ? QString::fromLatin1(adapter->GetHostIP()) : QString());
    m_mask->setText(adapter ? QString::fromLatin1(adapter->GetSubMask()) : QString());
    m_gateway->setText(adapter ? QString::fromLatin1(adapter->GetGateway()) : QString());
    m_mac->setText(adapter ? QString::fromLatin1(adapter->GetMacAddr()) : QString());
    m_dhcp->setEnabled(adapter && adapter->IsSupportDHCP());
    m_dhcp->setChecked(adapter && adapter->GetDHCPEnable() != 0);
    m_dns1->setText(QString::fromLatin1(data.net.GetPrimaryDNS()));
    m_dns2->setText(QString::fromLatin1(data.net.GetSecondaryDNS()));

    m_deviceName->setText(data.deviceName);
    m_time->setDateTime(data.deviceTime);
    m_timezone->setValue(data.timezoneMinutes);

    m_channels->setRowCount(data.channelNames.size());
    for (int row = 0; row < data.channelNames.size(); ++row) {
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setFlags(Qt::ItemIsEnabled);
        m_channels->setItem(row, 0, number);
        m_channels->setItem(row, 1, new QTableWidgetItem(data.channelNames.at(row)));
    }

    const QSignalBlocker blocker(m_imageChannel);
    m_imageChannel->clear();
    for (const RemoteConfigImage& image : data.images)
        m_imageChannel->addItem(QString::number(image.index));
    m_imagePosition = -1;
    ShowImage(data.images.empty() ? -1 : 0);
    setEnabled(true);
    SetStatus(QString(), false);
}

void RemoteConfigWidget::Clear()
{
    ShowData(RemoteConfigData());
    setEnabled(false);
}

void RemoteConfigWidget::ShowImage(int position)
{
    m_imagePosition = position;
    const bool valid = position >= 0 && position < static_cast<int>(m_data.images.size());
    for (int field = 0; field < 4; ++field) {
        RemoteConfigImage image = valid ? m_data.images[static_cast<size_t>(position)] : RemoteConfigImage();
        m_imageValues[field]->setValue(*ImageValue(image, field));
        m_imageValues[field]->setEnabled(valid);
    }
}

void RemoteConfigWidget::KeepImage()
{
    if (m_imagePosition < 0 || m_imagePosition >= static_cast<int>(m_data.images.size()))
        return;
    RemoteConfigImage& image = m_data.images[static_cast<size_t>(m_imagePosition)];
    for (int field = 0; field < 4; ++field)
        *ImageValue(image, field) = m_imageValues[field]->value();
}

bool RemoteConfigWidget::SaveCurrentPage()
{
    if (m_saving)
        return false;
    RemoteConfigSession& session = RemoteConfigSession::Instance();
    switch (m_tabs->currentIndex()) {
    case PageNetwork: {
        CJXNetCfg net = m_data.net;
        CJXNetAdapterCfg* adapter = net.GetDefaultAdapter();
        if (!adapter || !m_ip->hasAcceptableInput() || !m_mask->hasAcceptableInput() ||
            !m_gateway->hasAcceptableInput()) {
            OnSaved(PageNetwork, KELVAR_ERR_BAD_VALUE);
            return false;
        }
        const QByteArray ip = m_ip->text().toLatin1();
        const QByteArray mask = m_mask->text().toLatin1();
        const QByteArray gateway = m_gateway->text().toLatin1();
        const QByteArray dns1 = m_dns1->text().toLatin1();
        const QByteArray dns2 = m_dns2->text().toLatin1();
        adapter->SetHostIP(ip.constData(), ip.size());
        adapter->SetSubMask(mask.constData(), mask.size());
        adapter->SetGateway(gateway.constData(), gateway.size());
        adapter->SetDHCPEnable(m_dhcp->isChecked() ? 1 : 0);
        net.SetPrimaryDNS(dns1.constData(), dns1.size());
        net.SetSecondaryDNS(dns2.constData(), dns2.size());
        RunSave(PageNetwork, [&session, net] { return session.SaveNetwork(net); });
        return true;
    }
    case PageTime: {
        const QDateTime time = m_time->dateTime();
        const int zone = m_timezone->value();
        RunSave(PageTime, [&session, time, zone] { return session.SaveTime(time, zone); });
        return true;
    }
    case PageChannels: {
        QStringList names;
        for (int row = 0; row < m_channels->rowCount(); ++row) {
            const QTableWidgetItem* item = m_channels->item(row, 1);
            names.append(item ? item->text() : QString());
        }
        for (const QString& name : names) {
            if (!RemoteConfigSession::IsValidChannelName(name)) {
                OnSaved(PageChannels, KELVAR_ERR_BAD_VALUE);
                return false;
            }
        }
        RunSave(PageChannels, [&session, names] { return session.SaveChannelNames(names); });
        return true;
    }
    case PageImage: {
        KeepImage();
        const std::vector<RemoteConfigImage> images = m_data.images;
        RunSave(PageImage, [&session, images] { return session.SaveImages(images); });
        return true;
    }
    default:
        return false;
    }
}

void RemoteConfigWidget::RunSave(int page, std::function<int()> task)
{
    m_saving = true;
    m_save->setEnabled(false);
    SetStatus(tr("K2504_Loading"), false);
    auto* watcher = new QFutureWatcher<int>(this);
    connect(watcher, &QFutureWatcher<int>::finished, this, [this, watcher, page] {
        watcher->deleteLater();
        OnSaved(page, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(task)));
}

void RemoteConfigWidget::OnSaved(int page, int result)
{
    m_saving = false;
    m_save->setEnabled(true);
    if (result == 0) {
        m_data = RemoteConfigSession::Instance().Snapshot();
        SetStatus(tr("K0488_NetCfgPass"), false);
    } else {
        SetStatus(QStringLiteral("%1,code=%2").arg(tr("K2356_Fail")).arg(result), true);
    }
    emit saved(page, result);
    // The network change was committed: the device restarts.
    if (page == PageNetwork && result == 0)
        emit configReboot();
}

void RemoteConfigWidget::SetStatus(const QString& text, bool failure)
{
    m_status->setText(text);
    m_status->setProperty("level", failure ? QStringLiteral("warning") : QStringLiteral("info"));
}

QString RemoteConfigWidget::StatusText() const
{
    return m_status->text();
}
