/*
 * Offers two check boxes and reports their state in one signal when confirmed. Confirm and Cancel
 * both merely hide the panel, so the ticks stay as they were for the next showing; a real close
 * sets both again.
 */
#include "lpr/passrecords/LprExportWidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

LprExportWidget::LprExportWidget(QWidget* parent)
    : QWidget(parent), m_picture(new QCheckBox(Tr("K9272_ANPR_ExportPicture"), this)),
      m_details(new QCheckBox(Tr("K9273_ANPR_ExportDetails"), this))
{
    setObjectName(QStringLiteral("LprExportWidget"));
    m_picture->move(12, 12);
    m_details->move(12, 42);
    m_picture->setChecked(true);
    m_details->setChecked(true);
    auto* ok = new QPushButton(Tr("K0420_Confirm"), this);
    ok->setObjectName(QStringLiteral("btnok"));
    ok->setGeometry(120, 68, 40, 25);
    auto* cancel = new QPushButton(Tr("K0421_Cancel"), this);
    cancel->setObjectName(QStringLiteral("btncancel"));
    cancel->setGeometry(75, 68, 45, 25);
    connect(ok, &QPushButton::clicked, this, &LprExportWidget::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
}

void LprExportWidget::OnConfirm()
{
    // Both values may be false; the receiver has to deal with an export of nothing.
    const bool pic = m_picture->checkState() == Qt::Checked;
    const bool detail = m_details->checkState() == Qt::Checked;
    emit sigExportMode(pic, detail);
    // hide() sends no close event, so closeEvent does not reset the boxes here.
    hide();
}

void LprExportWidget::paintEvent(QPaintEvent*)
{
    // A QWidget subclass has to draw PE_Widget itself for a style sheet's background and border to
    // appear.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void LprExportWidget::closeEvent(QCloseEvent* event)
{
    // After a close the panel starts again with its defaults, pictures and details both chosen.
    m_picture->setChecked(true);
    m_details->setChecked(true);
    QWidget::closeEvent(event);
}
