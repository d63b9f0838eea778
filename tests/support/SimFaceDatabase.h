#pragma once

#include "ZOZizIRI/JXCGIConfig.h"
#include "ZOZizIRI/JXCGIFace.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstring>

// A face database built on a simulated device through its CGI, as the face database pages would: the
// database, its pictures (bytes and the person's name each) and an enabled comparison task on each channel
// given that links it with the threshold given. Answers the database's id, or -1 when a call failed.
struct SimFacePicture
{
    QByteArray jpeg;
    QString name;
};

inline int BuildSimFaceDatabase(const QString& cgiUrl, const QString& name,
                                const QList<SimFacePicture>& pictures, const QList<int>& channels,
                                int threshold)
{
    JXCGIHANDLE handle = nullptr;
    if (JXCGIConfigCreate(&handle, cgiUrl.toUtf8().constData()) != 0)
        return -1;
    FaceListInfo list;
    list.name = name.toStdString();
    int result = JXCGIAddFaceList(handle, list);
    for (const SimFacePicture& picture : pictures) {
        if (result != 0)
            break;
        FacePictureInfo info;
        std::memset(&info, 0, sizeof(info));
        qstrncpy(info.name, picture.name.toUtf8().constData(), sizeof(info.name));
        qstrncpy(info.gender, "U", sizeof(info.gender));
        qstrncpy(info.idType, "OTHER", sizeof(info.idType));
        qstrncpy(info.resolution, "160x200", sizeof(info.resolution));
        info.picture = reinterpret_cast<const uint8_t*>(picture.jpeg.constData());
        info.pictureSize = picture.jpeg.size();
        result = JXCGIAddFacePicture(handle, list.id, &info);
    }
    for (int channel : channels) {
        if (result != 0)
            break;
        FaceTaskInfo task;
        task.name = "Watch";
        task.threshold = threshold;
        task.enabled = true;
        task.faceListMask = 1u << list.id;
        result = JXCGIAddFaceTask(handle, channel, task);
    }
    JXCGIConfigDelete(handle);
    return result == 0 ? list.id : -1;
}
