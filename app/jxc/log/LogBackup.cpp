/*
 * Exports the log table's records to an XML file, split into an operation and a system section.
 * Write opens the file and calls WriteSection once per log class; each call scans the whole model
 * and hands matching records to WriteLog. The target is replaced by the final commit, so an
 * earlier failure leaves an existing file as it was.
 */
#include "log/LogBackup.h"

#include "log/LogRules.h"

#include "Dovrel/IVMSDataLOG.h"
#include "JXBase/CJXTime.h"
#include "Plimsa/VMSDataModel.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace LogBackup {
namespace {
constexpr int kIndent = 4;

QString Tr(const char* key)
{
    // The LogRules key functions return null for numbers without a name. Such a field becomes an
    // empty element, so every Log keeps the same set of children.
    return key ? QCoreApplication::translate("QObject", key) : QString();
}

void WriteLog(QXmlStreamWriter& xml, const IVMSDataLOG& log)
{
    const IVMSDataLOG::tag_LOGITEM& item = log.GetValue();
    xml.writeStartElement(QStringLiteral("Log"));
    xml.writeTextElement(QStringLiteral("UserName"), log.GetUser());
    // Names are written in the language the program runs in, so the same records can give
    // different text after a language change.
    xml.writeTextElement(QStringLiteral("LogType"), Tr(LogRules::ClassKey(item.logClass)));
    // The stored UTC time, not converted.
    xml.writeTextElement(QStringLiteral("LogTime"), CJXTime(item.time).ToString(false));
    xml.writeTextElement(QStringLiteral("LogModule"), Tr(LogRules::ModuleKey(item.module)));
    xml.writeTextElement(QStringLiteral("OperationInformation"),
                         LogRules::LogOperationText(item.module, item.operation));
    xml.writeTextElement(QStringLiteral("DeviceType"), LogRules::DeviceTypeText(item.devType));
    xml.writeTextElement(QStringLiteral("DeviceName"), log.GetDevName());
    xml.writeTextElement(QStringLiteral("GroupName"), log.GetGroupName());
    xml.writeTextElement(QStringLiteral("ChannelType"), LogRules::NumberText(item.chnType));
    xml.writeTextElement(QStringLiteral("ChannelName"), log.GetChnName());
    xml.writeTextElement(QStringLiteral("ObjectName"), log.GetObjName());
    xml.writeTextElement(QStringLiteral("ObjectType"), Tr(LogRules::ObjectTypeKey(item.objType)));
    xml.writeTextElement(QStringLiteral("Detail"), LogRules::NumberText(item.detail));
    xml.writeEndElement();
}

void WriteSection(QXmlStreamWriter& xml, const VMSDataModel& model, const QString& name, int logClass)
{
    xml.writeStartElement(name);
    xml.writeStartElement(QStringLiteral("Logs"));
    for (int row = 0; row < model.GetRowCount(); ++row) {
        const IVMSData* record = model.GetRowData(row);
        // The object ID is what makes the static_cast below valid, so this test must come first.
        // Empty rows are skipped too.
        if (!record || record->GetObjectID() != VMS_OBJ_LOG)
            continue;
        const auto* log = static_cast<const IVMSDataLOG*>(record);
        // A record whose class is neither of the two requested by Write appears in no section.
        if (log->GetValue().logClass == logClass)
            WriteLog(xml, *log);
    }
    xml.writeEndElement();
    xml.writeEndElement();
}
} // namespace

Result Write(const VMSDataModel& model, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return OpenFailed;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(kIndent);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("LogTypes"));
    WriteSection(xml, model, QStringLiteral("OperationLog"), IVMSDataLOG::LOG_OPERATION);
    WriteSection(xml, model, QStringLiteral("SystemLog"), IVMSDataLOG::LOG_SYSTEM);
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer does not stop at a failed write but remembers it, so one check after the last
    // element covers the whole document. It must come before commit, which would otherwise put a
    // truncated file in place.
    if (xml.hasError()) {
        file.cancelWriting();
        return WriteFailed;
    }
    return file.commit() ? Ok : WriteFailed;
}
} // namespace LogBackup
