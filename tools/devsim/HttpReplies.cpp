/*
 * Writes complete HTTP/1.1 answers straight to a socket and closes the connection, with a check
 * for media requests that sends its own refusal, so a caller just returns on false.
 */
#include "HttpReplies.h"

#include "SimDevice.h"

#include "ZOZizIRI/ZOZizIRIError.h"

#include <QTcpSocket>

void SendPlainText(QTcpSocket* socket, int status, const QByteArray& reason, const QByteArray& text,
                   const QByteArray& extra)
{
    // The newline is added before the length is taken: "GET only" gives a Content-Length of 9.
    const QByteArray body = text + "\n";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                  "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\n" + extra + "Connection: close\r\n\r\n" + body);
    // Qt closes the socket after the pending bytes are written.
    socket->disconnectFromHost();
}

bool AcceptMediaGet(QTcpSocket* socket, SimDevice* device, const QByteArray& method,
                    const QByteArray& authorization)
{
    if (method != "GET") {
        SendPlainText(socket, 405, "Method Not Allowed", "GET only");
        return false;
    }
    if (device->CheckBasic(authorization) != ZOZ_OK) {
        SendPlainText(socket, 401, "Unauthorized", "unauthorized",
                      "WWW-Authenticate: Basic realm=\"wmk\"\r\n");
        return false;
    }
    return true;
}
