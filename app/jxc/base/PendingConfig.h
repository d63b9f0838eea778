#pragma once

#include <QString>
#include <QStringList>

// A configuration import stages its files in the folder "TempBak" of the data folder; the next start
// moves them into the data folder and removes the staging folder. Only the configuration files an import
// writes are taken: no program files, no other folders, no names with "..", no links.
namespace PendingConfig {
// The file names an import may stage (the local servers' files are named after their programs), in the
// order a back-up writes them; a name ending in "/" is a folder taken with the files below it (the video
// wall's file lies in "DUVIdoror/").
QStringList AllowedNames();
// The names right below an allowed folder that stay out of a back-up.
QStringList SkippedInFolder(const QString& folder);
// Applies dataFolder/TempBak to dataFolder and removes it; answers the files taken.
int Apply(const QString& dataFolder);
} // namespace PendingConfig
