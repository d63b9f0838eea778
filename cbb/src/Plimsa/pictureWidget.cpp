/*
 * Shows a picture with a caption, an optional check box and an optional delete button. ShowPicture
 * picks the set pixmap or else the default one and fits it to the label; every change of pixmap or
 * picture size ends there. The check box and the delete button report through checkState and
 * deletePic, which carry m_picId so that a receiver can tell several of these widgets apart.
 */
#include "Plimsa/pictureWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

pictureWidget::pictureWidget(QWidget* parent)
    : QWidget(parent), m_picture(new QLabel(this)), m_infoLabel(new QLabel(this)),
      m_check(new QCheckBox(this)), m_delete(new QToolButton(this))
{
    setObjectName(QStringLiteral("pictureWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_infoLabel->setObjectName(QStringLiteral("info"));
    // Captions are shown literally, so markup in them is not interpreted.
    m_infoLabel->setTextFormat(Qt::PlainText);
    m_infoLabel->setAlignment(Qt::AlignCenter);
    m_check->setObjectName(QStringLiteral("check"));
    m_check->hide();
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setText(QStringLiteral("x"));
    m_delete->setFixedSize(16, 16);
    m_delete->hide();
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_infoLabel);
    // the box and the button sit over the picture's upper corners
    m_check->move(2, 2);
    m_check->raise();
    // clicked, unlike toggled, fires only for the user's clicks, so setChecked stays silent and
    // setCheckState emits the signal itself. The pixmap pointer refers to this widget's own
    // member: it holds only while the widget lives, and its content follows setPixmap and clear.
    connect(m_check, &QCheckBox::clicked, this, [this](bool checked) {
        emit checkState(m_picId, checked ? Qt::Checked : Qt::Unchecked, &m_pixmap, this);
    });
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deletePic(m_picId); });
}

void pictureWidget::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    ShowPicture();
}

void pictureWidget::setDefaultPixmap(const QPixmap& pixmap)
{
    m_default = pixmap;
    ShowPicture();
}

void pictureWidget::clear()
{
    // Drops only the set picture, so the default one appears again if there is one.
    m_pixmap = QPixmap();
    ShowPicture();
}

void pictureWidget::setInfo(const QString& text)
{
    m_info = text;
    m_infoLabel->setText(text);
    m_infoLabel->setVisible(!text.isEmpty());
}

void pictureWidget::select(bool selectable)
{
    m_check->setVisible(selectable);
    m_check->raise();
}

void pictureWidget::setChecked(bool checked)
{
    m_check->setChecked(checked);
}

void pictureWidget::setCheckState(bool checked)
{
    // No signal is sent when the state is already as asked.
    if (m_check->isChecked() == checked)
        return;
    m_check->setChecked(checked);
    emit checkState(m_picId, checked ? Qt::Checked : Qt::Unchecked, &m_pixmap, this);
}

bool pictureWidget::isChecked() const
{
    return m_check->isChecked();
}

void pictureWidget::showDelete(bool shown)
{
    m_delete->setVisible(shown);
    // The button is in no layout, so it is placed by hand from the current width: at 100 pixels
    // wide, x is 100 - 16 - 2 = 82.
    m_delete->move(width() - m_delete->width() - 2, 2);
    m_delete->raise();
}

void pictureWidget::setPictureSize(const QSize& size)
{
    m_picture->setFixedSize(size);
    ShowPicture();
}

void pictureWidget::ShowPicture()
{
    const QPixmap& shown = m_pixmap.isNull() ? m_default : m_pixmap;
    if (shown.isNull()) {
        m_picture->clear();
        return;
    }
    const QSize area =
        m_picture->size().isValid() && !m_picture->size().isEmpty() ? m_picture->size() : shown.size();
    // Pictures are only shrunk, never enlarged: 400 x 200 in a 100 x 100 area becomes 100 x 50.
    // Scaling starts from the stored pixmap each time, so repeated size changes do not add up
    // losses.
    m_picture->setPixmap(shown.width() > area.width() || shown.height() > area.height()
                             ? shown.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : shown);
}
