#pragma once

#include <QString>

// The data folder holds account hashes, the device list and logs: it is for its owner only. Folders get
// mode 0700 and files 0600, also when they were made earlier with wider modes.

// Creates the folder when missing (parents as usual) and takes group and other access from it.
bool JXMakePrivateFolder(const QString& path);
// JXMakePrivateFolder for top and for every folder below it down to path (path lies inside top).
bool JXMakePrivateFolders(const QString& top, const QString& path);
// Takes group and other access from an existing file; true when there is none.
bool JXMakePrivateFile(const QString& path);
// Creates an empty file with mode 0600 when missing, so that what later opens it inherits no wider mode.
bool JXCreatePrivateFile(const QString& path);
// JXMakePrivateFile for every regular file directly in folder (links are left alone).
bool JXMakePrivateFiles(const QString& folder);

// From here on every folder and file the process makes is its owner's only (0700 and 0600, whatever the mode
// asked for): recordings, snapshots, downloads and exports of the cameras' video and pictures go to folders
// the operator picks, by default in a home folder that others may read, and the media library writes some
// of them itself. Called once at start.
void JXKeepNewFilesPrivate();
