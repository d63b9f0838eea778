#pragma once

#include "ZOZizIRI/JXCGIConfig.h"

#include <cstdint>

// One picture of a device face database with the person's data (480 bytes). Texts are UTF-8, zero-filled
// and written cut to one byte less than their field (JXCGISetField with keep 1), so they always end with a
// zero byte.
struct FacePictureRecord
{
    int32_t id;
    int32_t state; // 0 not modelled, 1 modelled, 2 modelling failed
    int32_t reserved;
    char birth[32];
    char name[64];
    char gender[4];  // "U", "M", "F"
    char idType[32]; // "IDENT", "PAST", "DRIVE", "OTHER"
    char nationality[64];
    char province[64];
    char city[32];
    char idNumber[128];
    const uint8_t* jpeg; // the caller's JPEG bytes, read during the call only
    int32_t jpegSize;
    char resolution[32]; // width "x" height
    int32_t reserved2;
};
static_assert(sizeof(FacePictureRecord) == 480, "face picture record layout");

// Adds one picture to the face database; any other result than 0 is a failure of that picture. The record's
// id is set to the device's id of the new picture.
int JXCGIAddFacePicture(JXCGIHANDLE handle, int database, FacePictureRecord* record);
