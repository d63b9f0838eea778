#pragma once

#include <QString>
#include <QStringList>

// A configuration import stages its files in the folder "TempBak" of the data folder; the next start
// moves them into the data folder and removes the staging folder. Only the configuration files an import
// writes are taken: no program files, no sub-folders, no names with separators or "..", no links.
namespace PendingConfig
{
// The file names an import may stage (the local servers' files are named after their programs).
QStringList AllowedNames();
// Applies dataFolder/TempBak to dataFolder and removes it; answers the files taken.
int Apply(const QString& dataFolder);
} // namespace PendingConfig
