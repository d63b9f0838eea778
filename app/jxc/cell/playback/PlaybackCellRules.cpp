/*
 * Keeps the two-press clip marking and turns failure codes into translated text. MarkClip works
 * only on the state it is given, so the cell just acts on the step it returns. The two text
 * functions hold no state; codes without a text of their own fall to a general one that shows the
 * number.
 */
#include "cell/playback/PlaybackCellRules.h"

#include "cell/playback/PlaybackState.h"
#include "cell/video/CellResult.h"

#include "Plimsa/VMSTranslator.h"

namespace PlaybackCellRules {

namespace {
constexpr int kUnsupportedOperation = 3001;
} // namespace

// The marks are kept in the order of the presses, not of their times. The second press leaves
// clipStart in place, so the caller can read both.
ClipStep MarkClip(PlaybackState* state, const CJXTime& playTime)
{
    if (state->clipToggle == 0) {
        state->clipToggle = 1;
        state->clipStart = playTime;
        return ClipStep::Started;
    }
    state->clipToggle = 0;
    state->clipEnd = playTime;
    return ClipStep::Ended;
}

QString ErrorText(int code, const QString& info, const QString& cellName)
{
    switch (code) {
    case CELL_OK:
        return QString();
    case DEVICE_CHECK_OFFLINE:
        return VMSTranslator::Text(QStringLiteral("K10536_DeviceOffline")).arg(cellName);
    case kUnsupportedOperation:
        return VMSTranslator::Text(QStringLiteral("K1006_OprNotSupport"));
    case CELL_ERR_UNSUPPORTED:
        return VMSTranslator::Text(QStringLiteral("K10534_NotSupportType")).arg(info);
    case CELL_ERR_NOT_FOUND:
        return VMSTranslator::Text(QStringLiteral("K10537_NoRecording")).arg(info);
    default:
        // Each arg fills the lowest place marker left, so a translation must number the name
        // before the code.
        return VMSTranslator::Text(QStringLiteral("K10535_SearchFailed")).arg(info).arg(code);
    }
}

QString PictureErrorText(int code, const QString& name)
{
    switch (code) {
    case CELL_OK:
        return QString();
    case DEVICE_CHECK_OFFLINE:
        return VMSTranslator::Text(QStringLiteral("K10536_DeviceOffline")).arg(name);
    case kUnsupportedOperation:
        return VMSTranslator::Text(QStringLiteral("K1006_OprNotSupport"));
    case CELL_ERR_NOT_FOUND:
        return VMSTranslator::Text(QStringLiteral("K10554_NoPicture")).arg(name);
    case CELL_ERR_UNSUPPORTED:
        return VMSTranslator::Text(QStringLiteral("K10534_NotSupportType")).arg(name);
    default:
        return VMSTranslator::Text(QStringLiteral("K10545_SearchPicFailed")).arg(name).arg(code);
    }
}

} // namespace PlaybackCellRules
