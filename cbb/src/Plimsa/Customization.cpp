/*
 * Answers configuration questions from two ini layers, a custom.ini beside the program and one
 * built into the resources. Each lookup goes through Value, which asks the file first, then the
 * built-in copy, then uses the caller's default; Int and Text convert the result, and the named
 * getters only add a key and sometimes a default or a limit. Colours are the exception: GetUxColor
 * merges both layers into one map, which also feeds the tokens of style sheets.
 */
#include "Plimsa/Customization.h"

#include "Plimsa/DAVIrovude.h"

#include <QApplication>
#include <QFile>
#include <QSettings>

namespace ZODUD {
namespace {
const char* const kCustomFile = "/custom.ini";
const char* const kBuiltinFile = ":/res/custom.ini";
const char* const kColorGroup = "UxColor";
constexpr int kDefaultFontPixels = 13;
constexpr int kDefaultDevicePort = 80;

std::unique_ptr<QSettings> OpenIni(const QString& path)
{
    // A missing file gives a null pointer, which Value and GetUxColor take as a layer to pass
    // over.
    if (!QFile::exists(path))
        return nullptr;
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // The codec has to be set before the first value is read, or non-ASCII text would be decoded
    // wrongly.
    settings->setIniCodec("UTF-8");
    return settings;
}
} // namespace

Customization::Customization() : Customization(DefaultPath()) {}

Customization::Customization(const QString& path)
    : m_file(OpenIni(path)), m_builtin(OpenIni(QLatin1String(kBuiltinFile)))
{
}

// Defined here, where QSettings is a complete type, as unique_ptr needs that to delete it.
Customization::~Customization() = default;

QString Customization::DefaultPath()
{
    return DAVIrovude::GetModuleFileInformations() + QLatin1String(kCustomFile);
}

QVariant Customization::Value(const QString& key, const QVariant& defaultValue) const
{
    // The layers are chosen key by key: a custom.ini with a single entry overrides just that
    // entry. An entry that is present but empty still counts and hides the built-in one.
    if (m_file && m_file->contains(key))
        return m_file->value(key);
    if (m_builtin && m_builtin->contains(key))
        return m_builtin->value(key);
    return defaultValue;
}

int Customization::Int(const char* key, int defaultValue) const
{
    bool ok = false;
    const int value = Value(QLatin1String(key)).toInt(&ok);
    // Text that is no integer gives the default: a port entry of "abc" makes GetDefaultPort return
    // 80. The built-in layer is not asked again in that case.
    return ok ? value : defaultValue;
}

QString Customization::Text(const char* key, const QString& defaultValue) const
{
    return Value(QLatin1String(key), defaultValue).toString();
}

QMap<QString, QColor> Customization::GetUxColor() const
{
    QMap<QString, QColor> colors;
    // The built-in colours go in first so that those of the custom file replace them under the
    // same name.
    for (QSettings* settings : {m_builtin.get(), m_file.get()}) {
        if (!settings)
            continue;
        settings->beginGroup(QLatin1String(kColorGroup));
        for (const QString& name : settings->childKeys()) {
            const QColor color(settings->value(name).toString());
            // An unreadable colour is skipped, so a typing error in the custom file leaves the
            // built-in colour in place.
            if (color.isValid())
                colors.insert(name, color);
        }
        // The group must be closed again, because Value uses the same QSettings objects and its
        // keys would otherwise be looked up inside the colour group.
        settings->endGroup();
    }
    return colors;
}

QColor Customization::GetUxColor(const QString& name, const QColor& defaultColor) const
{
    const QMap<QString, QColor> colors = GetUxColor();
    const auto exact = colors.constFind(name);
    if (exact != colors.constEnd())
        return *exact;
    // Names that differ only in case are tried after the exact one; if several match, the first in
    // the map's key order is taken.
    for (auto it = colors.cbegin(); it != colors.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return defaultColor;
}

QString Customization::ApplyColorTokens(QString sheet) const
{
    const QMap<QString, QColor> colors = GetUxColor();
    // Each name between two # signs is replaced by its colour with alpha: with Back set to
    // #1E2030, "#Back#" becomes "#ff1e2030". Unlike GetUxColor with a name, this match is
    // case-sensitive, and tokens without a colour stay in the sheet.
    for (auto it = colors.cbegin(); it != colors.cend(); ++it)
        sheet.replace(QLatin1Char('#') + it.key() + QLatin1Char('#'), it.value().name(QColor::HexArgb));
    return sheet;
}

QFont Customization::GetFont() const
{
    // Starting from the application's font keeps its weight and style; only the family, if one is
    // configured, and the pixel size are replaced.
    QFont font = QApplication::font();
    const QString family = Text("Basic/fontFamily");
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(Int("Basic/fontPixelSize", kDefaultFontPixels));
    return font;
}

int Customization::GetAutoBackupPlayer() const
{
    return Int("Basic/GetAutoBackupPlayer");
}
QString Customization::GetVMSServer() const
{
    return Text("Server/GetVMSServer", QStringLiteral("vmsserver"));
}
QString Customization::GetEventServerName() const
{
    return Text("Server/GetEventServerName", QStringLiteral("vmseventserver"));
}
QString Customization::GetRecorderServerName() const
{
    return Text("Server/GetRecorderServerName", QStringLiteral("vmsrecordserver"));
}
int Customization::GetMaintenancePosition() const
{
    return Int("ControlPanel/GetMaintenancePosition");
}
int Customization::GetShowSmartDetect() const
{
    return Int("ControlPanel/GetShowSmartDetect");
}
int Customization::GetShowFaceSmart() const
{
    return Int("ControlPanel/GetShowFaceSmart");
}
int Customization::GetShowFaceSearch() const
{
    return Int("ControlPanel/GetShowFaceSearch");
}
int Customization::GetShowANPR() const
{
    return Int("ControlPanel/GetShowANPR");
}
int Customization::GetShowBroadcast() const
{
    return Int("ControlPanel/GetShowBroadcast");
}
int Customization::GetShowPeopleCounting() const
{
    return Int("ControlPanel/GetShowPeopleCounting");
}
bool Customization::GetShowAlarmPopup() const
{
    // Any integer but 0 switches this on. The word "true" is no integer, so it counts as a missing
    // number and not as yes.
    return Int("ControlPanel/GetShowAlarmPopup") != 0;
}
QString Customization::GetHelpContent() const
{
    return Text("About/GetHelpContent");
}
QString Customization::GetPlayerName() const
{
    return Text("About/GetPlayerName", QStringLiteral("Pelvane"));
}
QString Customization::GetPlayerTitle() const
{
    return Text("About/GetPlayerTitle", QStringLiteral("Player"));
}
QString Customization::GetOpenSource() const
{
    return Text("About/GetOpenSource");
}
QString Customization::GetProtocol() const
{
    return Text("Device/GetProtocol", QStringLiteral("TOVI"));
}
int Customization::GetShowTLS() const
{
    return Int("Device/GetShowTLS");
}
int Customization::GetDefaultPort() const
{
    return Int("Device/GetDefaultPort", kDefaultDevicePort);
}
QString Customization::GetDefaultPassword() const
{
    return Text("Device/GetDefaultPassword");
}
int Customization::GetShowEditEyePwd() const
{
    return Int("Device/GetShowEditEyePwd");
}
int Customization::GetUseManaulDisc() const
{
    // The ini entry must use this exact spelling; a corrected key here would no longer find
    // existing entries.
    return Int("Device/GetUseManaulDisc");
}
QString Customization::GetCloudWebAddr() const
{
    return Text("Cloud/GetCloudWebAddr");
}
bool Customization::GetCloudAutoLogin() const
{
    return Int("Cloud/GetCloudAutoLogin") != 0;
}
bool Customization::GerSavePassword() const
{
    return Int("Cloud/GerSavePassword") != 0;
}
int Customization::GetAwsEnable() const
{
    return Int("Cloud/GetAwsEnable");
}
bool Customization::GetSupportOnvifSetting() const
{
    return Int("Device/GetSupportOnvifSetting") != 0;
}
int Customization::GetEventTriggerWndFlash() const
{
    return Int("Preview/GetEventTriggerWndFlash");
}
int Customization::GetVideoGridHintMode() const
{
    const int mode = Int("Preview/GetVideoGridHintMode");
    // Only 1 selects the second mode; every other number, such as 2 or -1, is treated as 0.
    return mode == 1 ? 1 : 0;
}
int Customization::GetNoStreamShowVideoLost() const
{
    return Int("Preview/GetNoStreamShowVideoLost");
}
int Customization::GetHideLogoShowErrorInfo() const
{
    return Int("Preview/GetHideLogoShowErrorInfo");
}
int Customization::GetCruiseShowLogo() const
{
    // This key does not follow the method's name as most others do, so it has to be looked up here
    // when writing an ini file.
    return Int("cruise/cruiseShowLogo");
}
int Customization::GetGroupTreeOrder() const
{
    return Int("Group/GetGroupTreeOrder");
}
bool Customization::GetPresianCalendar() const
{
    return Int("Basic/presianCalendar") != 0;
}
int Customization::GetSubStreamPriority() const
{
    return Int("Playback/GetSubStreamPriority");
}
int Customization::GetPlaybackStreamType() const
{
    return Int("Playback/GetPlaybackStreamType");
}
} // namespace ZODUD
