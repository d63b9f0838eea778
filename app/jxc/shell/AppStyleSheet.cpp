/*
 * Joins two sheets from the program folder and sets the result, with the font, on the whole
 * application. Colour tokens are replaced in the main sheet only; the picture sheet follows
 * unchanged, so it wins between equally specific rules.
 */
#include "shell/AppStyleSheet.h"

#include "Plimsa/Customization.h"

#include <QApplication>
#include <QFile>

namespace {
const char* const kMainSheet = "/res/default/qss/default.qss";
const char* const kPictureSheet = "/res/default/qss/picture.qss";

QString ReadSheet(const QString& programFolder, const char* relative)
{
    QFile file(programFolder + QLatin1String(relative));
    // An unreadable sheet counts as empty, so the other still applies.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
} // namespace

namespace AppStyleSheet {
QString Build(const QString& programFolder)
{
    const ZODUD::Customization custom;
    return custom.ApplyColorTokens(ReadSheet(programFolder, kMainSheet)) +
           ReadSheet(programFolder, kPictureSheet);
}

void Apply(const QString& programFolder)
{
    QApplication::setFont(ZODUD::Customization().GetFont());
    qApp->setStyleSheet(Build(programFolder));
}
} // namespace AppStyleSheet
