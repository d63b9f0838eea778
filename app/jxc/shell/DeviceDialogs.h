#pragma once

class QObject;

// Answers the areas' requests for the device dialogs (the live preview of a device or group item, the
// remote configuration) for as long as context lives.
void AnswerDeviceDialogs(QObject* context);
