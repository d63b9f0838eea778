#pragma once

#include <QString>

// The program-wide style sheet: the main sheet with its "#name#" colour tokens replaced by the theme
// colours, followed by the picture sheet unchanged.
namespace AppStyleSheet {
// Sheets of programFolder/res/default/qss (the build puts res/ beside the program); a missing file reads as
// empty text.
QString Build(const QString& programFolder);
// Sets the font of the customisation and the sheet on the application.
void Apply(const QString& programFolder);
} // namespace AppStyleSheet
