/*
 * Connects a generator that works on its own thread with the readers of each channel. Calls to the
 * generator are queued to its thread, and its frames come back queued to OnFrame, so the reader
 * lists and counters are touched only on the service's thread. The first reader of a channel
 * switches its generation on and the last one to leave switches it off. Control checks a request's
 * values, raises detections through RaiseDetection and reports the counters.
 */
#include "SmartService.h"

#include "DevsimOptions.h"
#include "SmartStreamer.h"

#include <QThread>
#include <QUrlQuery>

namespace {
constexpr int kHttpBadRequest = 400;
constexpr int kMaxKind = 3;
} // namespace

SmartService::SmartService(const DevsimOptions& options, PlateService* plates, PlateRecordService* plateRecords,
                           QObject* parent)
    : QObject(parent), m_channels(options.channels),
      m_faceCompare(std::make_unique<FaceCompareService>(options.channels)), m_thread(new QThread(this))
{
    // Queued calls copy their arguments by type name, so the type has to be registered before the
    // first raise.
    qRegisterMetaType<SmartRaise>("SmartRaise");
    SmartGenerator::Setup setup;
    setup.channels = options.channels;
    setup.rate = options.smartRate;
    // Without kinds in the options the default of Setup stays.
    if (!options.smartKinds.isEmpty())
        setup.kinds = options.smartKinds;
    setup.model = options.model;
    FaceCompareService* faceCompare = m_faceCompare.get();
    // The callback holds a plain pointer, which stays valid because the destructor ends the thread
    // before the members are destroyed.
    setup.compare = [faceCompare](int channel, int person, SmartFaceMatch* match) {
        return faceCompare->Match(channel, person, match);
    };
    setup.plates = plates;
    setup.plateRecords = plateRecords;
    setup.lyingPictures = options.lyingPictures;
    m_generator = new SmartGenerator(setup);
    // Only an object without a parent can change threads, so the thread's end deletes the
    // generator instead of a parent.
    m_generator->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_generator, &QObject::deleteLater);
    connect(m_generator, &SmartGenerator::frameReady, this, &SmartService::OnFrame, Qt::QueuedConnection);
    m_thread->setObjectName(QStringLiteral("devsim-smart"));
    m_thread->start();
}

SmartService::~SmartService()
{
    m_thread->quit();
    // Waiting also lets the deferred deletion of the generator finish, while everything its setup
    // points to in this service still exists.
    m_thread->wait();
}

void SmartService::AddReader(int channel, SmartStreamer* reader)
{
    QList<QPointer<SmartStreamer>>& readers = m_readers[channel];
    readers.append(reader);
    // Later readers share the generation that is already running.
    if (readers.size() == 1)
        QMetaObject::invokeMethod(m_generator, "SetActive", Qt::QueuedConnection, Q_ARG(int, channel),
                                  Q_ARG(bool, true));
}

void SmartService::RemoveReader(int channel, SmartStreamer* reader)
{
    QList<QPointer<SmartStreamer>>& readers = m_readers[channel];
    // A streamer calls this from its destructor, when its QPointer is not yet cleared, so the
    // comparison still finds it. Entries that have become null go too, or they would keep the
    // channel active.
    readers.removeAll(reader);
    readers.removeAll(nullptr);
    if (readers.isEmpty())
        QMetaObject::invokeMethod(m_generator, "SetActive", Qt::QueuedConnection, Q_ARG(int, channel),
                                  Q_ARG(bool, false));
}

void SmartService::OnFrame(int channel, const QByteArray& frame, int objects)
{
    // The loop runs over a copy of the list, so a reader that leaves meanwhile does not disturb
    // it. Objects count once per reader: a frame of 2 objects for three readers, one of them
    // behind, adds 4 to sent and 2 to skipped.
    for (const QPointer<SmartStreamer>& reader : m_readers.value(channel)) {
        if (!reader)
            continue;
        if (reader->SendDetection(frame))
            m_sent[channel] += objects;
        else
            m_skipped[channel] += objects;
    }
}

void SmartService::RaiseDetection(int channel, const SmartRaise& raise)
{
    QMetaObject::invokeMethod(m_generator, "Raise", Qt::QueuedConnection, Q_ARG(int, channel),
                              Q_ARG(SmartRaise, raise));
}

QByteArray SmartService::Control(const QUrlQuery& query, int* status)
{
    bool channelOk = false;
    const int channel = query.queryItemValue(QStringLiteral("idc")).toInt(&channelOk);
    if (!channelOk || channel < 1 || channel > m_channels) {
        *status = kHttpBadRequest;
        return "no such channel";
    }
    int raised = 0;
    // Without a kind nothing is raised and the request only reads the counters.
    if (query.hasQueryItem(QStringLiteral("kind"))) {
        SmartRaise raise;
        bool kindOk = false;
        bool countOk = true;
        raise.kind = query.queryItemValue(QStringLiteral("kind")).toInt(&kindOk);
        if (query.hasQueryItem(QStringLiteral("count")))
            raise.count = query.queryItemValue(QStringLiteral("count")).toInt(&countOk);
        bool personOk = true;
        if (query.hasQueryItem(QStringLiteral("face")))
            raise.person = query.queryItemValue(QStringLiteral("face")).toInt(&personOk);
        bool sceneOk = true;
        if (query.hasQueryItem(QStringLiteral("scene"))) {
            const QString scene = query.queryItemValue(QStringLiteral("scene"));
            sceneOk = scene == QLatin1String("0") || scene == QLatin1String("1");
            raise.scene = scene == QLatin1String("1");
        }
        // A failed conversion yields 0, which is a valid kind and a valid person, so the flags are
        // needed besides the ranges.
        if (!kindOk || !sceneOk || raise.kind < 0 || raise.kind > kMaxKind || !countOk || raise.count < 1 ||
            raise.count > kMaxRaise || !personOk || raise.person < 0 ||
            raise.person > SmartGenerator::kPersons) {
            *status = kHttpBadRequest;
            return "bad kind, count, face or scene";
        }
        // Full decoding is asked for because the default leaves some escapes, such as %25, in the
        // text.
        raise.plate = query.queryItemValue(QStringLiteral("plate"), QUrl::FullyDecoded).toUtf8();
        if (query.hasQueryItem(QStringLiteral("text0")))
            raise.text0 = query.queryItemValue(QStringLiteral("text0"), QUrl::FullyDecoded);
        if (query.hasQueryItem(QStringLiteral("text32")))
            raise.text32 = query.queryItemValue(QStringLiteral("text32"), QUrl::FullyDecoded);
        RaiseDetection(channel, raise);
        raised = raise.count;
    }
    int readers = 0;
    for (const QPointer<SmartStreamer>& reader : m_readers.value(channel))
        readers += reader ? 1 : 0;
    *status = 200;
    // The raise above is only queued, so its objects are not yet in these totals.
    return "readers=" + QByteArray::number(readers) + " raised=" + QByteArray::number(raised) +
           " sent=" + QByteArray::number(m_sent.value(channel)) +
           " skipped=" + QByteArray::number(m_skipped.value(channel));
}
