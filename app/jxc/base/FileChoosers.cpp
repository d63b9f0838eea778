/*
 * The Choose functions ask the installed chooser if there is one and open Qt's own dialog
 * otherwise. One chooser serves the whole program and stays until SetChooser replaces it.
 */
#include "base/FileChoosers.h"

#include <QFileDialog>

namespace FileChoosers {
namespace {
Chooser& Current()
{
    // Made on first use, so a chooser can be installed even while other files' static objects are
    // being built.
    static Chooser chooser;
    return chooser;
}
} // namespace

void SetChooser(Chooser chooser)
{
    Current() = std::move(chooser);
}

namespace {
QString Folder(QWidget* parent, const QString& caption, const QString& start, QFileDialog::Options options)
{
    // The options do not reach the chooser: it gets the same Ask::Folder from both folder
    // functions.
    if (Current())
        return Current()(Ask::Folder, caption, start, QString());
    return QFileDialog::getExistingDirectory(parent, caption, start, options);
}
} // namespace

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& start)
{
    return Folder(parent, caption, start, QFileDialog::ShowDirsOnly);
}

QString ChooseFolderKeepingLinks(QWidget* parent, const QString& caption, const QString& start)
{
    return Folder(parent, caption, start, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    if (Current())
        return Current()(Ask::OpenFile, caption, start, filter);
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    if (Current())
        return Current()(Ask::SaveFile, caption, start, filter);
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

QStringList ChooseOpenFiles(QWidget* parent, const QString& caption, const QString& start,
                            const QString& filter)
{
    // Skipping empty parts turns a cancelled, empty answer into an empty list rather than a list
    // with one empty path.
    if (Current())
        return Current()(Ask::OpenFile, caption, start, filter).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(parent, caption, start, filter);
}
} // namespace FileChoosers
