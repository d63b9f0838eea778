/*
 * Translates interface texts from key=value language files held in m_texts. Keys look like
 * K6927_DefaultGroup, and a key without an entry is shown as readable words made from its name.
 * Load a language before texts are looked up; Text() goes through QCoreApplication, so it reaches
 * this table once the translator is installed there.
 */
#include "Plimsa/VMSTranslator.h"

#include "Plimsa/DAVIrovude.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {
const QRegularExpression& KeyPattern()
{
    // Compiled once and shared. It needs K, at least one digit, an underscore and at least one
    // more character, and captures what follows the underscore.
    static const QRegularExpression pattern(QStringLiteral("^K\\d+_(.+)$"));
    return pattern;
}
} // namespace

VMSTranslator::VMSTranslator(QObject* parent) : QTranslator(parent) {}

bool VMSTranslator::IsKey(const QString& text)
{
    return KeyPattern().match(text).hasMatch();
}

QString VMSTranslator::ReadableName(const QString& key)
{
    const QRegularExpressionMatch match = KeyPattern().match(key);
    if (!match.hasMatch())
        return key;
    const QString name = match.captured(1);
    QString spaced;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('_') || c == QLatin1Char('-')) {
            spaced += QLatin1Char(' ');
            continue;
        }
        // A capital after a small letter starts a new word: "K6927_DefaultGroup" gives "Default
        // group". In "EMap" the M follows a capital, so the name stays whole.
        const bool wordStart = i > 0 && c.isUpper() && name.at(i - 1).isLower();
        if (wordStart)
            spaced += QLatin1Char(' ');
        spaced += (wordStart ? c.toLower() : c);
    }
    return spaced.simplified();
}

QString VMSTranslator::Text(const QString& keyOrText)
{
    if (!IsKey(keyOrText))
        return keyOrText;
    const QByteArray key = keyOrText.toUtf8();
    const QString shown = QCoreApplication::translate("", key.constData());
    // Qt returns the source text itself when no translator knows it, so an unchanged key means
    // there was no translation.
    return shown == keyOrText ? ReadableName(keyOrText) : shown;
}

// Adds to the texts already loaded; a key read again replaces the earlier text. Returns false only
// when the file cannot be opened.
bool VMSTranslator::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        // The first equals sign splits the line, so the text may contain more of them. Lines with
        // no sign, or with nothing before it, are skipped.
        const int equal = line.indexOf(QLatin1Char('='));
        if (equal <= 0)
            continue;
        QString text = line.mid(equal + 1).trimmed();
        // A backslash followed by n in the file stands for a line break.
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        m_texts.insert(line.left(equal).trimmed(), text);
    }
    return true;
}

bool VMSTranslator::LoadLanguage(const QString& languageCode)
{
    const QString name = QStringLiteral("/res/lang/%1.lang").arg(languageCode);
    // A language file on disk wins over the one built into the resources, which serves as the
    // fallback.
    if (LoadFile(DAVIrovude::GetModuleFileInformations() + name))
        return true;
    return LoadFile(QLatin1Char(':') + name);
}

QString VMSTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                 int n) const
{
    if (!sourceText)
        return QString();
    const QString key = QString::fromUtf8(sourceText);
    const auto it = m_texts.constFind(key);
    if (it != m_texts.constEnd())
        return *it;
    // An unlisted key is answered here, so Qt does not go on to ask other translators for it.
    if (IsKey(key))
        return ReadableName(key);
    // A null string tells Qt that this translator has no answer and the next one may be tried.
    return QString();
}
