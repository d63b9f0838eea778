#include "device/page/DeviceFilterDialog.h"

#include "Plimsa/Customization.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr int kMargin = 20;
}

DeviceFilterDialog::DeviceFilterDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DeviceFilterDialog"));
    resize(kWidth, kHeight);
    setStyleSheet(QStringLiteral("#widget{border: 1px solid #434343;} #line{background: #434343;}"));
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    outer->addWidget(frame);
    auto* stack = new QVBoxLayout(frame);
    stack->setObjectName(QStringLiteral("verticalLayout_2"));
    stack->setSpacing(0);
    stack->setContentsMargins(0, 0, 0, 0);

    auto* stateRow = new QHBoxLayout();
    stateRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    stateRow->setSpacing(kMargin);
    stateRow->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_stateLbl = new QLabel(frame);
    m_stateLbl->setObjectName(QStringLiteral("stateLbl"));
    m_stateCbx = new QComboBox(frame);
    m_stateCbx->setObjectName(QStringLiteral("stateCbx"));
    stateRow->addWidget(m_stateLbl);
    stateRow->addWidget(m_stateCbx);
    stack->addLayout(stateRow);

    auto* line = new QFrame(frame);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMaximumHeight(1);
    stack->addWidget(line);

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(kMargin, 10, kMargin, 10);
    buttons->addStretch();
    m_confirmBtn = new QPushButton(frame);
    m_confirmBtn->setObjectName(QStringLiteral("confirmBtn"));
    m_cancelBtn = new QPushButton(frame);
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    buttons->addWidget(m_confirmBtn);
    buttons->addWidget(m_cancelBtn);
    stack->addLayout(buttons);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_manualDisc = ZODUD::Customization().GetUseManaulDisc();
    connect(m_confirmBtn, &QPushButton::clicked, this, &DeviceFilterDialog::OnComfirmClick);
    connect(m_cancelBtn, &QPushButton::clicked, this, &DeviceFilterDialog::OnCancelClick);

    m_stateLbl->setText(tr("K0407_OnlineStat"));
    m_confirmBtn->setText(tr("K0420_Confirm"));
    m_cancelBtn->setText(tr("K0421_Cancel"));
    m_stateCbx->clear();
    m_stateCbx->addItem(tr("K6338_ALL"), QVariant());
    m_stateCbx->addItem(tr("K0475_Online"), QVariant());
    m_stateCbx->addItem(tr("K0429_Offline"), QVariant());
    if (m_manualDisc != 0)
        m_stateCbx->addItem(tr("K6557_Disconnect"));
}

void DeviceFilterDialog::OnComfirmClick()
{
    accept();
    if (m_stateCbx->currentIndex() >= 0)
        m_filterIndex = m_stateCbx->currentIndex();
    close();
}

void DeviceFilterDialog::OnCancelClick()
{
    reject();
    close();
}
