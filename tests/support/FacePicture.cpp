#include "support/FacePicture.h"

#include "support/ImageBytes.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

QByteArray FacePicture(int seed)
{
    QImage image(160, 200, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 47) % 360, 100, 210));
    QPainter painter(&image);
    painter.setBrush(QColor(225, 185, 150));
    painter.drawEllipse(30, 30, 100, 140);
    painter.drawText(10, 190, QString::number(seed));
    painter.end();
    return EncodedImage(image, "JPG", 85);
}
