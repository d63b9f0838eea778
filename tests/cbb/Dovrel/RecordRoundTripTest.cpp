#include "RecordKinds.h"

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
QJsonObject JsonOf(const IVMSData* record)
{
    return QJsonDocument::fromJson(record->ToJsonString()).object();
}

// A value for every scalar field that differs from the empty record's.
QJsonValue SampleFor(const QString& key, const QJsonValue& empty)
{
    if (key == QLatin1String("subdev_pwds"))
        return QStringLiteral("{\"3\":\"p&w:d@/x\"}");
    if (empty.toString() == QLatin1String("0"))
        return QStringLiteral("9007199254740993"); // 64-bit fields travel as text
    if (empty.isString())
        return QStringLiteral("v-%1 ü:@/&").arg(key);
    if (empty.isBool())
        return !empty.toBool();
    if (empty.isDouble())
        return empty.toDouble() == 7 ? 8 : 7;
    return empty;
}

class RecordRoundTrip : public ::testing::TestWithParam<uint32_t>
{
};
} // namespace

TEST_P(RecordRoundTrip, EveryFieldSurvivesJsonAndCopy)
{
    const uint32_t type = GetParam();
    RefPtr<IVMSData> record(VMSCreateObject(type));
    ASSERT_TRUE(record) << type;
    EXPECT_EQ(record->GetObjectID(), type);

    const QJsonObject empty = JsonOf(record.get());
    QJsonObject filled;
    for (auto it = empty.begin(); it != empty.end(); ++it)
        filled.insert(it.key(),
                      it.key() == QLatin1String("type") ? it.value() : SampleFor(it.key(), it.value()));
    ASSERT_EQ(record->LoadJsonString(QJsonDocument(filled).toJson()), 0) << type;

    const QByteArray text = record->ToJsonString();
    RefPtr<IVMSData> loaded(VMSCreateObject(type));
    ASSERT_EQ(loaded->LoadJsonString(text), 0) << text.constData();
    EXPECT_TRUE(loaded->Equals(record.get())) << text.constData();
    const QJsonObject back = JsonOf(loaded.get());
    for (auto it = filled.begin(); it != filled.end(); ++it)
        EXPECT_EQ(back.value(it.key()), it.value()) << type << " key " << it.key().toStdString();

    RefPtr<IVMSData> clone(record->Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetRef(), 1);
    EXPECT_TRUE(clone->Equals(record.get()));

    record->Clear();
    EXPECT_FALSE(record->Equals(loaded.get()));
    EXPECT_EQ(JsonOf(record.get()).value(QStringLiteral("type")).toInt(), static_cast<int>(type));
}

TEST_P(RecordRoundTrip, RefusesMalformedInput)
{
    const uint32_t type = GetParam();
    RefPtr<IVMSData> record(VMSCreateObject(type));
    ASSERT_TRUE(record);
    EXPECT_LT(record->LoadJsonString("{\"id\": 3"), 0);
    EXPECT_LT(record->LoadJsonString("[1, 2]"), 0);
    EXPECT_LT(record->LoadJsonString(QByteArray("{\"type\": ") + QByteArray::number(type + 1) + "}"), 0);
    EXPECT_LT(record->LoadJsonString("{\"id\": \"seven\"}"), 0);
    EXPECT_LT(record->LoadJsonString("{\"id\": -1}"), 0) << "ids are unsigned";

    // Every field of the wrong JSON kind is refused.
    const QJsonObject empty = JsonOf(record.get());
    for (auto it = empty.begin(); it != empty.end(); ++it) {
        if (it.key() == QLatin1String("type"))
            continue;
        QJsonObject bad = empty;
        bad.insert(it.key(), it.value().isString() ? QJsonValue(12) : QJsonValue(QStringLiteral("x")));
        EXPECT_LT(record->LoadJsonString(QJsonDocument(bad).toJson()), 0)
            << type << " " << it.key().toStdString();
    }
}

TEST_P(RecordRoundTrip, KeyComparisonKindsAndTheJsonForm)
{
    const uint32_t type = GetParam();
    RefPtr<IVMSData> record(VMSCreateObject(type));
    ASSERT_TRUE(record);
    record->SetID(41);
    EXPECT_EQ(record->Serialize(), JsonOf(record.get()));

    RefPtr<IVMSData> loaded(VMSCreateObject(type));
    ASSERT_TRUE(loaded->LoadFrom(record->Serialize()));
    EXPECT_TRUE(loaded->Equals(record.get()));
    EXPECT_TRUE(loaded->EqualsNoState(record.get()));
    EXPECT_TRUE(loaded->EqualsByKey(record.get()));
    loaded->SetDirty();
    EXPECT_TRUE(loaded->EqualsNoState(record.get())) << "the dirty mark is state";
    loaded->SetID(42);
    EXPECT_FALSE(loaded->EqualsByKey(record.get())) << type;
    EXPECT_FALSE(loaded->LoadFrom(QJsonObject{{QStringLiteral("id"), QStringLiteral("seven")}}));

    // Another kind is neither compatible nor equal, nor copied from.
    const std::vector<uint32_t> kinds = AllRecordKinds();
    const uint32_t other = kinds.front() == type ? kinds.back() : kinds.front();
    RefPtr<IVMSData> stranger(VMSCreateObject(other));
    stranger->SetID(41);
    EXPECT_TRUE(record->IsCompatible(loaded.get()));
    EXPECT_FALSE(record->IsCompatible(stranger.get()));
    EXPECT_FALSE(record->IsCompatible(nullptr));
    EXPECT_FALSE(record->EqualsByKey(stranger.get()));
    EXPECT_FALSE(record->Copy(stranger.get()));
    EXPECT_TRUE(record->OnIsValid());
}

INSTANTIATE_TEST_SUITE_P(AllKinds, RecordRoundTrip, ::testing::ValuesIn(AllRecordKinds()));

TEST(VMSCreateObject, UnknownTypesAndFactories)
{
    EXPECT_EQ(VMSCreateObject(12345), nullptr);
    EXPECT_EQ(VMSCreateObject(0), nullptr);
    EXPECT_LT(VMSRegisterObjectFactory(VMS_OBJ_DEV, [] { return VMSCreateObject(VMS_OBJ_CHN); }), 0)
        << "a kind of the data model cannot be taken over";
    ASSERT_EQ(VMSRegisterObjectFactory(60001, [] { return VMSCreateObject(VMS_OBJ_LIST); }), 0);
    RefPtr<IVMSData> made(VMSCreateObject(60001));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetObjectID(), VMS_OBJ_LIST);
}
