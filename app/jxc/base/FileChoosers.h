#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The file and folder choosers of the pages. Tests answer in the operator's place; otherwise
// Qt's dialogs ask.
namespace FileChoosers {
enum class Ask { Folder, OpenFile, SaveFile };
using Chooser =
    std::function<QString(Ask ask, const QString& caption, const QString& start, const QString& filter)>;

// An empty chooser gives the dialogs back.
void SetChooser(Chooser chooser);

// Each answers the chosen path, empty when the operator cancelled.
QString ChooseFolder(QWidget* parent, const QString& caption, const QString& start);
// The same, showing a symbolic link as the link it is rather than the folder it points to.
QString ChooseFolderKeepingLinks(QWidget* parent, const QString& caption, const QString& start);
QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
// Several existing files; a test's chooser answers them one a line (Ask::OpenFile).
QStringList ChooseOpenFiles(QWidget* parent, const QString& caption, const QString& start,
                            const QString& filter);
} // namespace FileChoosers
