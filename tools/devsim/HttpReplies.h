#pragma once

#include <QByteArray>

class QTcpSocket;
class SimDevice;

// A plain-text answer after which the connection closes; extra: further header lines, each ending in CRLF.
void SendPlainText(QTcpSocket* socket, int status, const QByteArray& reason, const QByteArray& text,
                   const QByteArray& extra = QByteArray());
// Whether a media request is a GET with the device's credentials; false after the 405 or 401 answer.
bool AcceptMediaGet(QTcpSocket* socket, SimDevice* device, const QByteArray& method,
                    const QByteArray& authorization);
