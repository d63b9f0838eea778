#include "eventcenter/AlarmPopup.h"

#include "settings/popup/PopupConfig.h"
#include "shell/controlpanel/PlaceholderNote.h"

#include "Plimsa/JXCOptions.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace {
constexpr char kTitleKey[] = "K9361_Popup_Popup";
constexpr int kWidth = 760;
constexpr int kHeight = 663;
constexpr int kButtonSize = 25;
constexpr int kBarHeight = 35;
constexpr int kWindowCount = 1;
const char* const kStreamKeys[] = {"K6920_AutoSelectStream", "K0435_MainStream", "K0436_SubStream",
                                   "K0642_ThirdStream"};

QPointer<AlarmPopup>& Single()
{
    static QPointer<AlarmPopup> popup;
    return popup;
}

QString Text(const char* key)
{
    return QCoreApplication::translate("AlarmPopup", key);
}
} // namespace

AlarmPopup::AlarmPopup(QWidget* parent) : ZODUD::FramelessForm(parent)
{
    setObjectName(QStringLiteral("AlarmPopup"));
    const QString title = Text(kTitleKey);
    SetTitle(title);

    auto* main = new QWidget();
    auto* row = new QHBoxLayout(main);
    row->setContentsMargins(0, 0, 0, 0);
    auto* wallpaper = new QWidget(main);
    wallpaper->setObjectName(QStringLiteral("wallpaper"));
    auto* column = new QVBoxLayout(wallpaper);
    column->setContentsMargins(5, 2, 5, 2);
    column->addWidget(new PlaceholderNote(title, wallpaper), 1);
    m_settingsView = new QLabel(wallpaper);
    m_settingsView->setObjectName(QStringLiteral("lblPopupSettings"));
    m_settingsView->setAlignment(Qt::AlignCenter);
    column->addWidget(m_settingsView);
    auto* bar = new QWidget(wallpaper);
    bar->setObjectName(QStringLiteral("widget_2"));
    bar->setFixedHeight(kBarHeight);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(2, 0, 2, 0);
    m_lockLayout = new QCheckBox(Text("K9362_Popup_LockLayout"), bar);
    m_lockLayout->setObjectName(QStringLiteral("locklayout"));
    m_settingsButton = new QToolButton(bar);
    m_settingsButton->setObjectName(QStringLiteral("btnset"));
    m_settingsButton->setFixedSize(kButtonSize, kButtonSize);
    m_settingsButton->setAutoRaise(true);
    m_settingsButton->setToolTip(Text("K4760_Set"));
    m_settingsButton->setIcon(QIcon(QStringLiteral(":res/default/image/common/settings.png")));
    barLayout->addWidget(m_lockLayout);
    barLayout->addStretch(1);
    barLayout->addWidget(m_settingsButton);
    column->addWidget(bar);
    row->addWidget(wallpaper, 1);

    m_config = new PopupConfig(main);
    m_config->hide();
    row->addWidget(m_config);
    SetMainWidget(main);
    resize(kWidth, kHeight);

    connect(m_settingsButton, &QToolButton::clicked, this, &AlarmPopup::OnConfigPage);
    connect(m_lockLayout, &QCheckBox::stateChanged, this, &AlarmPopup::OnLayoutLock);
    connect(m_config, &PopupConfig::SigUpdateDisplay, this, &AlarmPopup::UpdateDisplay);
    connect(m_config, &PopupConfig::SigStreamSwitch, this, &AlarmPopup::OnStreamSwitch);
    // Until the pop-up plays video, it shows what it would play after every save of the settings.
    connect(m_config, &PopupConfig::SigData2UI, this, &AlarmPopup::UpdateDisplay);
    connect(m_config->findChild<QWidget*>(QStringLiteral("btnsave")), SIGNAL(clicked()), this,
            SLOT(UpdateDisplay()));
    UpdateDisplay();
}

void AlarmPopup::Create(QWidget* parent)
{
    if (Single())
        return;
    auto* popup = new AlarmPopup(parent);
    Single() = popup;
    // Without a parent nothing else owns it: it goes with the event loop.
    if (!parent)
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, popup, &QObject::deleteLater);
}

AlarmPopup* AlarmPopup::Instance()
{
    return Single();
}

void AlarmPopup::OnConfigPage()
{
    m_config->setVisible(!m_config->isVisible());
}

void AlarmPopup::OnLayoutLock(int lockState)
{
    emit m_config->SigLayoutChanged(lockState == Qt::Checked, kWindowCount);
}

void AlarmPopup::OnStreamSwitch(int nStream)
{
    m_stream = nStream;
    UpdateDisplay();
}

QString AlarmPopup::ShownSettings() const
{
    JXC::PopupOption option;
    m_config->GetPopupOption(option);
    const int stream =
        option.streamType >= 0 && option.streamType < int(std::size(kStreamKeys)) ? option.streamType : 0;
    QStringList lines;
    lines << QStringLiteral("%1: %2").arg(Text("K9363_Popup_Enable"),
                                          Text(option.enabled ? "K6432_Yes" : "K4738_No"));
    lines << QStringLiteral("%1: %2").arg(Text("K0637_StreamType"), Text(kStreamKeys[stream]));
    lines << QStringLiteral("%1: %2 s").arg(Text("K9365_Popup_Autoclose")).arg(option.autoCloseSeconds);
    lines << QStringLiteral("%1: %2").arg(Text("K9366_Popup_DeviceSelection")).arg(option.channels.size());
    lines << QStringLiteral("%1: %2").arg(Text("K9362_Popup_LockLayout"),
                                          option.lockLayout ? QString::number(option.lockedWindowCount)
                                                            : Text("K4738_No"));
    return lines.join(QLatin1Char('\n'));
}

void AlarmPopup::UpdateDisplay()
{
    m_settingsView->setText(ShownSettings());
}
