/*
 * Looks both keys up in the QObject translation context, where an untranslated key comes back
 * unchanged, and hands the result to the notifier.
 */
#include "preview/LiveNotice.h"

#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>

void ShowLiveNotice(const char* titleKey, const char* textKey, int level)
{
    ZODUD::NotifierManager::instance().notify(QCoreApplication::translate("QObject", titleKey),
                                              QCoreApplication::translate("QObject", textKey), level,
                                              QStringLiteral("#"));
}
