#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

class QDateTime;
class QXmlStreamWriter;
struct HttpAnswer;

// What the ONVIF services of the simulator share: reading a SOAP 1.2 request, the WS-Security
// UsernameToken digest check, and writing answers and faults.
namespace OnvifSoap {
constexpr char kSoap[] = "http://www.w3.org/2003/05/soap-envelope";
constexpr char kSchema[] = "http://www.onvif.org/ver10/schema";
constexpr char kError[] = "http://www.onvif.org/ver10/error";
constexpr char kSearch[] = "http://www.onvif.org/ver10/search/wsdl";
constexpr char kDevice[] = "http://www.onvif.org/ver10/device/wsdl";
constexpr char kMedia[] = "http://www.onvif.org/ver10/media/wsdl";

// The texts of a request by the local names of its elements (the last one of a name wins), and its
// operation: the first element of the body.
struct Request
{
    QHash<QString, QString> texts;
    QString operation;
    bool wellFormed = false;
};

Request Read(const QByteArray& body);
// Whether the request's UsernameToken names user and carries the digest of password, created at most
// maxAgeSeconds away from the device's clock (nowUtc).
bool Authorized(const Request& request, const QString& user, const QString& password, int maxAgeSeconds,
                const QDateTime& nowUtc);
QByteArray Envelope(const std::function<void(QXmlStreamWriter&)>& body);
HttpAnswer Fault(int status, const char* subcode, const QString& reason);
HttpAnswer Ok(const QByteArray& body);
} // namespace OnvifSoap
