#include "ptz/CoaxialCtrl.h"
#include "ui_CoaxialCtrl.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXConfig/CJXCoaxControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int kLensTipMs = 10000;
constexpr int kSendTimeoutMs = 5000;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

CoaxialCtrl::CoaxialCtrl(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(new Ui::CoaxialCtrl),
      m_device(IVMSDataDEV::CreateObject())
{
    setObjectName(QStringLiteral("CoaxialCtrl"));
    setWindowTitle(QString());
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* form = new QWidget;
    m_ui->setupUi(form);
    form->setFixedSize(form->size());
    SetMainWidget(form);
    SetDefaultButton(NoButton);
    Retranslate();

    using CoaxialRules::CoaxButton;
    const std::pair<QToolButton*, CoaxButton> held[] = {
        {m_ui->m_btnTop, CoaxButton::Top},
        {m_ui->m_btnBottom, CoaxButton::Bottom},
        {m_ui->m_btnLeft, CoaxButton::Left},
        {m_ui->m_btnRight, CoaxButton::Right},
        {m_ui->m_btnZoomMinus, CoaxButton::ZoomMinus},
        {m_ui->m_btnZoomPlus, CoaxButton::ZoomPlus},
        {m_ui->m_btnFocusMinus, CoaxButton::FocusMinus},
        {m_ui->m_btnFocusPlus, CoaxButton::FocusPlus},
        {m_ui->m_btnIrisMinus, CoaxButton::IrisMinus},
        {m_ui->m_btnIrisPlus, CoaxButton::IrisPlus},
    };
    for (const auto& entry : held) {
        entry.first->setProperty("coaxButton", static_cast<int>(entry.second));
        connect(entry.first, &QToolButton::pressed, this, &CoaxialCtrl::onBtnPressed);
        connect(entry.first, &QToolButton::released, this, &CoaxialCtrl::onBtnRelease);
    }
    m_ui->m_btnCenter->setProperty("coaxButton", static_cast<int>(CoaxButton::Center));
    connect(m_ui->m_btnCenter, &QToolButton::clicked, this, &CoaxialCtrl::onBtnClicked);
    for (QToolButton* lens : {m_ui->m_btnZoomMinus, m_ui->m_btnZoomPlus, m_ui->m_btnFocusMinus,
                              m_ui->m_btnFocusPlus, m_ui->m_btnIrisMinus, m_ui->m_btnIrisPlus}) {
        lens->setToolTipDuration(kLensTipMs);
        lens->setEnabled(false);
    }
    // the frame's title and the form: the panel does not resize
    adjustSize();
    setFixedSize(sizeHint());
}

CoaxialCtrl::~CoaxialCtrl()
{
    CloseDevice();
    delete m_ui;
}

void CoaxialCtrl::Retranslate()
{
    m_ui->m_labelChannel->setText(Tr("K8026_Channel"));
    m_ui->m_labelZoom->setText(Tr("K0807_PTZZoom"));
    m_ui->m_labelFocus->setText(Tr("K0809_PTZFocus"));
    m_ui->m_labelIris->setText(Tr("K0812_PTZAperture"));
    m_ui->m_btnZoomPlus->setToolTip(Tr("K08070_PTZZoomIn"));
    m_ui->m_btnZoomMinus->setToolTip(Tr("K0808_PTZZoomOut"));
    m_ui->m_btnFocusPlus->setToolTip(Tr("K0810_PTZFocusIn"));
    m_ui->m_btnFocusMinus->setToolTip(Tr("K0811_PTZFocusOut"));
    m_ui->m_btnIrisPlus->setToolTip(Tr("K0813_PTZApertureIn"));
    m_ui->m_btnIrisMinus->setToolTip(Tr("K0814_PTZApertureOut"));
}

void CoaxialCtrl::CloseDevice()
{
    if (m_handle) {
        JXDeviceClose(m_handle);
        m_handle = nullptr;
    }
}

void CoaxialCtrl::BindCoaxDevice()
{
    CloseDevice();
    QString url;
    if (m_device->GetDeviceURL(url)) {
        const QByteArray address = url.toUtf8();
        JXDEVICE handle = nullptr;
        if (JXDeviceOpen(&handle, address.constData(), nullptr, nullptr) == 0)
            m_handle = handle;
        else
            JXDeviceClose(handle);
    }
    m_ui->m_comboChannel->clear();
    m_channelMask = CoaxialRules::ChannelMask(m_device.get());
    m_analogCount = m_device->GetAnalogChanNumber();
    const bool lens = m_device->IsSupport(CoaxialRules::kAbilityCoaxLens);
    for (QToolButton* button : {m_ui->m_btnZoomMinus, m_ui->m_btnZoomPlus, m_ui->m_btnFocusMinus,
                                m_ui->m_btnFocusPlus, m_ui->m_btnIrisMinus, m_ui->m_btnIrisPlus})
        button->setEnabled(lens);
    const auto items = CoaxialRules::ChannelList(m_device->IsSupport(CoaxialRules::kAbilityCoaxMasked),
                                                 m_device->GetChanNumber(), m_channelMask, m_analogCount);
    for (const CoaxialRules::ChannelItem& item : items) {
        if (item.selectAll)
            m_ui->m_comboChannel->addItem(Tr("K0872_SelectAll"));
        else
            m_ui->m_comboChannel->addItem(item.text, item.channel);
    }
    SelectRequestedChannel();
}

void CoaxialCtrl::SelectRequestedChannel()
{
    QComboBox* combo = m_ui->m_comboChannel;
    for (int i = 0; i < combo->count(); ++i) {
        bool number = false;
        const int channel = combo->itemData(i).toInt(&number);
        if (combo->itemData(i).isValid() && number && channel == m_requestedChannel) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

bool CoaxialCtrl::SenderButton(CoaxialRules::CoaxButton* button) const
{
    auto* tool = qobject_cast<QToolButton*>(sender());
    if (!tool)
        return false;
    bool known = false;
    const int value = tool->property("coaxButton").toInt(&known);
    if (!known)
        return false;
    *button = static_cast<CoaxialRules::CoaxButton>(value);
    return true;
}

void CoaxialCtrl::onBtnClicked()
{
    CoaxialRules::CoaxButton button;
    if (SenderButton(&button))
        SendOption(CoaxialRules::ClickOption(button));
}

void CoaxialCtrl::onBtnPressed()
{
    CoaxialRules::CoaxButton button;
    if (SenderButton(&button))
        SendOption(CoaxialRules::PressOption(button));
}

void CoaxialCtrl::onBtnRelease()
{
    CoaxialRules::CoaxButton button;
    if (SenderButton(&button))
        SendOption(CoaxialRules::ReleaseOption(button));
}

void CoaxialCtrl::SendOption(CoaxialRules::CoaxOption option)
{
    QComboBox* combo = m_ui->m_comboChannel;
    if (!m_handle || option == CoaxialRules::COAX_NONE)
        return;
    const std::vector<int> channels =
        CoaxialRules::TargetChannels(combo->currentIndex(), combo->count(), combo->currentText(),
                                     m_device->GetChanNumber(), m_channelMask);
    for (const int channel : channels) {
        CJXCoaxControl command;
        command.SetCmd(channel, option);
        // the camera shows what it did; nothing is reported
        JXDeviceIoControl(m_handle, JXDEV_IO_COAX_CONTROL, &command, nullptr, kSendTimeoutMs);
    }
}

void CoaxialCtrl::OnClose()
{
    CloseDevice();
    ZODUD::FrameLessDialog::OnClose();
}

void CoaxialCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        QComboBox* combo = m_ui->m_comboChannel;
        if (combo->count() >= 2)
            combo->setItemText(combo->count() - 1, Tr("K0872_SelectAll"));
    }
    ZODUD::FrameLessDialog::changeEvent(event);
}

void CoaxialCtrl::paintEvent(QPaintEvent* event)
{
    // style sheets paint the panel's background only through the widget primitive
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    ZODUD::FrameLessDialog::paintEvent(event);
}
