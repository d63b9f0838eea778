#include "PtzService.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QUrlQuery>

namespace {
// 0-3 up, down, left, right; 32-35 the diagonals; 4 stop; the rest zoom, focus, iris, presets and the like.
constexpr int kStop = 4;
constexpr int kMaxCommand = 255;

CgiAnswer Refused(const QString& message)
{
    CgiAnswer answer;
    answer.result = ZOZ_ERR_DEVICE;
    answer.message = message;
    return answer;
}
} // namespace

PtzService::PtzService(int channels) : m_heads(channels) {}

bool PtzService::IsPtzCommand(const QString& command)
{
    return command == QLatin1String(kCgiPtzControl) || command == QLatin1String(kCgiPtzLocate3D);
}

CgiAnswer PtzService::HandleCgi(const CgiRequest& request)
{
    return request.command == QLatin1String(kCgiPtzControl) ? Control(request.content)
                                                            : Locate(request.content);
}

PtzService::Head* PtzService::HeadOf(const CgiNode& content)
{
    const qint64 channel = content.Number(QStringLiteral("channel"), -1);
    return channel >= 0 && channel < m_heads.size() ? &m_heads[static_cast<int>(channel)] : nullptr;
}

CgiAnswer PtzService::Control(const CgiNode& content)
{
    Head* head = HeadOf(content);
    if (!head)
        return Refused(QStringLiteral("no such channel"));
    const int command = static_cast<int>(content.Number(QStringLiteral("command"), -1));
    const int speed1 = static_cast<int>(content.Number(QStringLiteral("speed1")));
    const int speed2 = static_cast<int>(content.Number(QStringLiteral("speed2")));
    if (command < 0 || command > kMaxCommand || speed1 < 0 || speed2 < 0)
        return Refused(QStringLiteral("unknown command or speed"));
    const bool stop = content.Number(QStringLiteral("stop")) != 0 || command == kStop;
    head->command = command;
    head->speed1 = speed1;
    head->speed2 = speed2;
    head->moving = !stop;
    if (!stop)
        ++head->moves;
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    return answer;
}

CgiAnswer PtzService::Locate(const CgiNode& content)
{
    Head* head = HeadOf(content);
    if (!head)
        return Refused(QStringLiteral("no such channel"));
    const char* names[] = {"x1", "y1", "x2", "y2"};
    for (int i = 0; i < 4; ++i)
        head->box[i] = static_cast<int>(content.Number(QString::fromLatin1(names[i])));
    head->mode = static_cast<int>(content.Number(QStringLiteral("mode")));
    head->moving = false;
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    return answer;
}

QByteArray PtzService::StateText(const QUrlQuery& query) const
{
    const int channel = query.queryItemValue(QStringLiteral("idc")).toInt();
    if (channel < 1 || channel > m_heads.size())
        return QByteArray();
    const Head& head = m_heads[channel - 1];
    return "command=" + QByteArray::number(head.command) +
           " moving=" + QByteArray::number(head.moving ? 1 : 0) +
           " speed1=" + QByteArray::number(head.speed1) + " speed2=" + QByteArray::number(head.speed2) +
           " moves=" + QByteArray::number(head.moves) + " box=" + QByteArray::number(head.box[0]) + ',' +
           QByteArray::number(head.box[1]) + ',' + QByteArray::number(head.box[2]) + ',' +
           QByteArray::number(head.box[3]) + " mode=" + QByteArray::number(head.mode);
}
