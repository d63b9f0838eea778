#pragma once

#include <QString>

// Live-stream address of a device channel of the private protocol:
// "tovi://user[:password]@host:port/mode=real&idc=C&ids=S" ("/tls=1" appended for TLS devices). User and
// password are percent-encoded, so that none of their characters can change where the address points.
class DeviceStreamUrl
{
public:
    static constexpr int kMainStream = 1;
    static constexpr int kSubStream = 2;

    DeviceStreamUrl(const QString& user, const QString& password, const QString& address, int port,
                    int channel, int stream, bool tls = false);

    // Empty when the address cannot be used as a host.
    QString ToString() const;

    // The address with "&ids=<from>" written as "&ids=<to>".
    static QString SwitchStream(const QString& url, int from, int to);

private:
    QString m_user;
    QString m_password;
    QString m_address;
    int m_port;
    int m_channel;
    int m_stream;
    bool m_tls;
};
