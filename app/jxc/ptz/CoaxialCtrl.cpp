/*
 * A panel that steers a camera over the coaxial cable: its buttons become options, which are sent
 * to the channels chosen in the combo box. Opening, commands and closing are all posted to one
 * call queue, and each posted job shares ownership of the device link it works on. Binding a
 * device replaces the link, posts its opening and fills the channel list from the device record
 * without waiting for the result. Commands need a link, so BindCoaxDevice has to come first.
 */
#include "ptz/CoaxialCtrl.h"
#include "ui_CoaxialCtrl.h"

#include "base/DeviceCallQueue.h"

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

// The device handle shared by the panel and its queued jobs. It stays alive until the last of them
// lets go, and the destructor closes a handle that is still open.
struct CoaxialCtrl::Link
{
    JXDEVICE handle = nullptr;
    void Close()
    {
        if (handle)
            JXDeviceClose(handle);
        // Clearing the handle makes a second Close harmless, as when the destructor follows the
        // posted close.
        handle = nullptr;
    }
    ~Link() { Close(); }
};

CoaxialCtrl::CoaxialCtrl(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(new Ui::CoaxialCtrl),
      m_calls(new DeviceCallQueue(this)), m_device(IVMSDataDEV::CreateObject())
{
    setObjectName(QStringLiteral("CoaxialCtrl"));
    setWindowTitle(QString());
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* form = new QWidget;
    m_ui->setupUi(form);
    // Freezes the size the form was designed with, so the frame is measured around it below.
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
    // Held buttons act on both edges, press and release, while the centre button acts once per
    // click. The option is found through the property, so the slots serve all buttons.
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
        // Lens buttons stay off until a bound device reports the lens ability.
        lens->setEnabled(false);
    }
    // the frame's title and the form: the panel does not resize
    adjustSize();
    setFixedSize(sizeHint());
}

CoaxialCtrl::~CoaxialCtrl()
{
    // The close is posted while the queue, a child of this object, still exists.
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

int CoaxialCtrl::PendingCalls() const
{
    return m_calls->Pending();
}

void CoaxialCtrl::CloseDevice()
{
    // Cleared before the early return, so the panel counts as not open even when there was no
    // link.
    m_open = false;
    if (!m_link)
        return;
    // after the commands already queued for it
    m_calls->Post([link = std::move(m_link)]() {
        link->Close();
        return 0;
    });
}

void CoaxialCtrl::BindCoaxDevice()
{
    // The previous link is given up first, so its close is queued ahead of the new opening.
    CloseDevice();
    QString url;
    if (m_device->GetDeviceURL(url)) {
        auto link = std::make_shared<Link>();
        m_link = link;
        // The first function opens the device and writes only to the captured link; the second
        // gets the result and updates the panel.
        m_calls->Post(
            [link, address = url.toUtf8()]() {
                JXDEVICE handle = nullptr;
                const int result = JXDeviceOpen(&handle, address.constData(), nullptr, nullptr);
                if (result == 0)
                    link->handle = handle;
                else
                    JXDeviceClose(handle);
                return result;
            },
            [this, link](int result) {
                // a later binding or a close has taken over meanwhile
                if (link != m_link)
                    return;
                m_open = result == 0;
                emit deviceOpened(result);
            });
    }
    // From here on the panel is filled from the device record alone, so the channels show even
    // while the opening is pending or when there was no address.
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
        // This entry carries no channel number as item data, which is how SelectRequestedChannel
        // tells it from a real channel.
        if (item.selectAll)
            m_ui->m_comboChannel->addItem(Tr("K0872_SelectAll"));
        else
            m_ui->m_comboChannel->addItem(item.text, item.channel);
    }
    SelectRequestedChannel();
}

// Selects the entry of the requested channel; when no entry matches, the combo box keeps its
// current selection.
void CoaxialCtrl::SelectRequestedChannel()
{
    QComboBox* combo = m_ui->m_comboChannel;
    for (int i = 0; i < combo->count(); ++i) {
        bool number = false;
        const int channel = combo->itemData(i).toInt(&number);
        // Without the validity checks the entry for all channels would convert to 0 and pass for
        // channel 0.
        if (combo->itemData(i).isValid() && number && channel == m_requestedChannel) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// Works only inside a slot called by a signal, as sender() is null otherwise. The output is
// written only when true is returned, so callers must test the result before using it.
bool CoaxialCtrl::SenderButton(CoaxialRules::CoaxButton* button) const
{
    auto* tool = qobject_cast<QToolButton*>(sender());
    if (!tool)
        return false;
    // A button without the property fails the conversion; its 0 must not be taken for a real
    // button value.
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

// Holding a button sends two commands, the press option on the way down and the release option
// from onBtnRelease on the way up.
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

// Queues one command per target channel, so three targets make three calls. The targets are worked
// out from the combo box at each send.
void CoaxialCtrl::SendOption(CoaxialRules::CoaxOption option)
{
    QComboBox* combo = m_ui->m_comboChannel;
    // a press while the device still opens is queued behind the opening and sent if it opened
    if (!m_link || option == CoaxialRules::COAX_NONE)
        return;
    const std::vector<int> channels =
        CoaxialRules::TargetChannels(combo->currentIndex(), combo->count(), combo->currentText(),
                                     m_device->GetChanNumber(), m_channelMask);
    for (const int channel : channels) {
        // the camera shows what it did; nothing is reported
        m_calls->Post([link = m_link, channel, option]() {
            // The handle is tested when the job runs, not when it is posted, because the opening
            // may still have been waiting then; after a failed opening it is null and the command
            // ends with -1.
            if (!link->handle)
                return -1;
            CJXCoaxControl command;
            command.SetCmd(channel, option);
            return JXDeviceIoControl(link->handle, JXDEV_IO_COAX_CONTROL, &command, nullptr, kSendTimeoutMs);
        });
    }
}

void CoaxialCtrl::OnClose()
{
    // Closing the window gives up the link, so sending needs a new BindCoaxDevice.
    CloseDevice();
    ZODUD::FrameLessDialog::OnClose();
}

void CoaxialCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Replaces the label and tooltip texts in place, leaving the link and the selected channel
        // alone.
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
    // Copies the widget's rectangle, palette and state into the option, which the style needs to
    // draw this panel.
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    ZODUD::FrameLessDialog::paintEvent(event);
}
