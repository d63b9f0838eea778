#pragma once

#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"

#include <QDate>
#include <QString>

#include <cstdint>

// The snapshot records that the face result panels fill from smart results and hand to the detail dialogs.
// Pictures are shared packets (a reference each, may be null); boxes are left, top, right, bottom in the
// scene's normalised coordinates (0-8191).
struct SnapBox
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct SmartFaceSnapshot
{
    QString name;
    QDate birthday;
    QString nationality;
    QString province;
    QString city;
    int idType = -1; // -1 none
    QString idNumber;
    int age = -1;     // -1 unknown
    int glasses = -1; // 1 wears, 0 not, -1 unknown
    int gender = -1;  // 0 male, 1 female, -1 unknown
    RefPtr<CPacket> facePicture;
    RefPtr<CPacket> extPicture;
    RefPtr<CPacket> scenePicture;
    SnapBox box;
    QString facePath;
    QString extPath;
    QString scenePath;
    QString textA;
    QString textB;
    QString time; // "%02d:%02d:%02d"
    QString deviceAddress;
    uint32_t deviceId = 0;
};

struct SmartHumanSnapshot
{
    int age = -1;
    int gender = -1;
    int coatColour = -1;
    int dressColour = -1;
    RefPtr<CPacket> bodyPicture;
    RefPtr<CPacket> scenePicture;
    SnapBox box;
    QString bodyPath;
    QString scenePath;
    QString textA;
    QString textB;
    QString time;
};

struct SmartVehicleSnapshot
{
    RefPtr<CPacket> objectPicture;
    RefPtr<CPacket> scenePicture;
    SnapBox box;
    QString objectPath;
    QString scenePath;
    QString textA;
    QString textB;
    QString time;
};

// A plate tile's texts: the plate, its country and the lists it is on ("a,b").
struct SmartPlateSnapshot
{
    QString country;
    QString plate;
    QString time;
    QString listNames;
};

using FaceSnapRecord = SmartFaceSnapshot;
using HumanSnapRecord = SmartHumanSnapshot;
using VehicleSnapRecord = SmartVehicleSnapshot;
