#pragma once

#include <QRgb>
#include <QString>

#include <map>
#include <utility>
#include <vector>

// Device protocols by id: (id, display name). The add-device forms rename protocol 1 once per process.
std::map<int, std::pair<int, QString>>& ProtocolNameTable();
// Stream protocols (transports) each device protocol offers, in display order: (stream protocol id, name).
std::map<int, std::vector<std::pair<int, QString>>>& StreamProtocolTable();
// Weekday names, index 0 Monday to 6 Sunday; translation keys until a page translates them.
QString* WeekdayNames();

// The theme's pair of colours: panel backgrounds and the lines drawn over them.
constexpr QRgb ThemeDarkColor = qRgba(43, 43, 43, 255);
constexpr QRgb ThemeLightColor = qRgba(240, 240, 240, 255);
