/*
 * Lets the operator pick the online state to filter devices by and stores the choice as a list
 * index on confirm, while cancel leaves it as it was.
 */
#include "device/page/DeviceFilterDialog.h"

#include "ui_DeviceFilterDialog.h"

#include "Plimsa/Customization.h"

DeviceFilterDialog::DeviceFilterDialog(QWidget* parent) : QDialog(parent), m_form(new Ui::DeviceFilterDialog)
{
    m_form->setupUi(this);
    m_stateLbl = m_form->stateLbl;
    m_stateCbx = m_form->stateCbx;
    m_confirmBtn = m_form->confirmBtn;
    m_cancelBtn = m_form->cancelBtn;
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_manualDisc = ZODUD::Customization().GetUseManaulDisc();
    connect(m_confirmBtn, &QPushButton::clicked, this, &DeviceFilterDialog::OnComfirmClick);
    connect(m_cancelBtn, &QPushButton::clicked, this, &DeviceFilterDialog::OnCancelClick);

    m_stateCbx->clear();
    m_stateCbx->addItem(tr("K6338_ALL"), QVariant());
    m_stateCbx->addItem(tr("K0475_Online"), QVariant());
    m_stateCbx->addItem(tr("K0429_Offline"), QVariant());
    // The stored index is the position in this list, so the optional entry comes last: 0, 1 and 2
    // mean the same with or without it.
    if (m_manualDisc != 0)
        m_stateCbx->addItem(tr("K6557_Disconnect"));
}

DeviceFilterDialog::~DeviceFilterDialog() = default;

void DeviceFilterDialog::OnComfirmClick()
{
    accept();
    // Index -1, no selection, keeps the earlier choice.
    if (m_stateCbx->currentIndex() >= 0)
        m_filterIndex = m_stateCbx->currentIndex();
    close();
}

void DeviceFilterDialog::OnCancelClick()
{
    reject();
    close();
}
