// Precompiled headers shared by every target: the Qt headers nearly every file pulls in,
// limited to the Qt modules the target links.
#pragma once
#ifdef __cplusplus
#include <QtCore>
#if __has_include(<QtWidgets>)
#include <QtGui>
#include <QtWidgets>
#endif
#include <memory>
#include <string>
#include <vector>
#endif
