#pragma once

// Command names of the face databases, face pictures and face comparison tasks, shared by the CGI library
// and the device simulator (the add of a picture, "face.picture.add", is in CgiCommands.h).
// docs/device-protocol.md gives each command's content and answer.
constexpr char kCgiFaceListGet[] = "face.list.get";
constexpr char kCgiFaceListAdd[] = "face.list.add";
constexpr char kCgiFaceListModify[] = "face.list.modify";
constexpr char kCgiFaceListDelete[] = "face.list.delete";
constexpr char kCgiFacePictureQuery[] = "face.picture.query";
constexpr char kCgiFacePicturePage[] = "face.picture.page";
constexpr char kCgiFacePictureGet[] = "face.picture.get";
constexpr char kCgiFacePictureModify[] = "face.picture.modify";
constexpr char kCgiFacePictureDelete[] = "face.picture.delete";
constexpr char kCgiFacePictureModel[] = "face.picture.model";
constexpr char kCgiFacePictureCopy[] = "face.picture.copy";
constexpr char kCgiFaceTaskGet[] = "face.task.get";
constexpr char kCgiFaceTaskAdd[] = "face.task.add";
constexpr char kCgiFaceTaskModify[] = "face.task.modify";
constexpr char kCgiFaceTaskDelete[] = "face.task.delete";
constexpr char kCgiFaceTaskCopy[] = "face.task.copy";
