#pragma once

#include <QColor>
#include <QFont>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace ZODUD
{
// Reader of "custom.ini" in the program folder (never written). Without that file the built-in copy in
// the resource bundle gives the defaults; a key missing in both answers the getter's own default.
class Customization
{
public:
    Customization();
    // Reads the given file instead (tests, tools).
    explicit Customization(const QString& path);
    ~Customization();

    static QString DefaultPath();

    // Theme colour by name, exact first, then ignoring case ("UX_FONT" and "UX_Font" are one colour).
    QColor GetUxColor(const QString& name, const QColor& defaultColor = QColor(Qt::black)) const;
    // Every theme colour (style-sheet tokens "#name#").
    QMap<QString, QColor> GetUxColor() const;
    // Replaces every "#name#" token of the theme colours by "#AARRGGBB" (case-sensitive).
    QString ApplyColorTokens(QString sheet) const;
    QFont GetFont() const;

    int GetAutoBackupPlayer() const;
    QString GetVMSServer() const;
    QString GetEventServerName() const;
    QString GetRecorderServerName() const;
    int GetMaintenancePosition() const;
    int GetShowSmartDetect() const;
    int GetShowFaceSmart() const;
    int GetShowFaceSearch() const;
    int GetShowANPR() const;
    int GetShowBroadcast() const;
    int GetShowPeopleCounting() const;
    bool GetShowAlarmPopup() const;
    QString GetHelpContent() const;
    QString GetPlayerName() const;
    QString GetPlayerTitle() const;
    QString GetOpenSource() const;
    QString GetProtocol() const;
    int GetShowTLS() const;
    int GetDefaultPort() const;
    QString GetDefaultPassword() const;
    int GetShowEditEyePwd() const;
    int GetUseManaulDisc() const;
    QString GetCloudWebAddr() const;
    bool GetCloudAutoLogin() const;
    bool GerSavePassword() const;
    int GetAwsEnable() const;
    bool GetSupportOnvifSetting() const;
    int GetEventTriggerWndFlash() const;
    int GetVideoGridHintMode() const;
    int GetNoStreamShowVideoLost() const;
    int GetHideLogoShowErrorInfo() const;
    int GetCruiseShowLogo() const;
    int GetGroupTreeOrder() const;
    bool GetPresianCalendar() const;
    int GetSubStreamPriority() const;
    int GetPlaybackStreamType() const;

    // Any key ("Section/key") with a default.
    QVariant Value(const QString& key, const QVariant& defaultValue = QVariant()) const;

private:
    int Int(const char* key, int defaultValue = 0) const;
    QString Text(const char* key, const QString& defaultValue = QString()) const;

    std::unique_ptr<QSettings> m_file;
    std::unique_ptr<QSettings> m_builtin;
};
} // namespace ZODUD
