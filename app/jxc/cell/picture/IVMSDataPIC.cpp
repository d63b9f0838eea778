/*
 * Turns a byte count into list text, dropping the fraction before formatting.
 */
#include "cell/picture/IVMSDataPIC.h"

QString IVMSDataPIC::SizeText(uint64_t bytes)
{
    return QStringLiteral("%1MB").arg(QString::number(static_cast<float>(bytes >> 20), 'f', 2));
}
