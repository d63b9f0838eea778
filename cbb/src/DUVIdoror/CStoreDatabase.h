#pragma once

#include "CPasswordHasher.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

// The SQLite file of the store. Lives on the server thread only (a connection belongs to its thread).
// Every statement is prepared and binds its values.
class CStoreDatabase
{
public:
    struct Row
    {
        uint32_t type = 0;
        uint32_t id = 0;
        QByteArray body;
    };

    CStoreDatabase();
    ~CStoreDatabase();
    CStoreDatabase(const CStoreDatabase&) = delete;
    CStoreDatabase& operator=(const CStoreDatabase&) = delete;

    // Checks an existing file before anything is written to it, then opens it or creates a new store.
    // created tells whether the file was new.
    int Open(const QString& path, bool* created);
    void Close();

    // Reading at start-up.
    int ReadRecords(const std::function<void(Row&&)>& sink);
    int ReadSequences(std::map<uint32_t, uint32_t>* lastIds);
    int ReadCredentials(std::map<uint32_t, PasswordHash>* credentials);
    QString ReadMeta(const QString& key, bool* found);
    bool ReadMetaWithPrefix(const QString& prefix, std::map<QString, QString>* values);

    bool Begin();
    bool Commit();
    void Rollback();
    bool PutRecord(uint32_t type, uint32_t id, uint32_t category, const QByteArray& body);
    bool DeleteRecord(uint32_t type, uint32_t id);
    bool PutSequence(uint32_t type, uint32_t lastId);
    bool PutCredential(uint32_t userId, const PasswordHash& hash);
    bool DeleteCredential(uint32_t userId);
    bool PutMeta(const QString& key, const QString& value);
    bool DeleteMeta(const QString& key);

    QString LastError() const { return m_lastError; }

    // Identity of our files: "VMS1" in the SQLite header's application id, and the schema version.
    static constexpr uint32_t kApplicationId = 0x564D5331;
    static constexpr int kSchemaVersion = 1;

private:
    // checked tells whether the whole check ran already (on a copy, when a log was left behind).
    int CheckExistingFile(const QString& path, bool* checked);
    int CheckCopy(const QString& path);
    static void RemoveStaleCopies(const QString& folder);
    // Identity, schema version, integrity and the four tables of an open database.
    int CheckContent(QSqlDatabase& db);
    int CreateSchema();
    bool Exec(const QString& sql);
    bool Run(QSqlQuery& query);
    bool Prepare();

    QString m_connection;
    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_putRecord;
    std::unique_ptr<QSqlQuery> m_deleteRecord;
    std::unique_ptr<QSqlQuery> m_putSequence;
    std::unique_ptr<QSqlQuery> m_putCredential;
    std::unique_ptr<QSqlQuery> m_deleteCredential;
    std::unique_ptr<QSqlQuery> m_putMeta;
    QString m_lastError;
};
