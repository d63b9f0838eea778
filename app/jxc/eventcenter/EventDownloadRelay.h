#pragma once

class QObject;

// Keeps the object through whose signalDownLoadStar the event pages send their download requests (null
// keeps the previous one); answers the kept object.
QObject* SetEventDownloadRelay(QObject* settings);
