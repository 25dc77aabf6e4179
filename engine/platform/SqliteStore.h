#pragma once

#include "engine/platform/PersistentStore.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The persistent store kept in an SQLite file, prefs.db, in the data folder. Every write is committed before it
// returns; stores in several processes may share one folder and wait for each other's writes instead of failing.
class SqliteStore final : public PersistentStore
{
public:
    struct OpenResult
    {
        std::unique_ptr<SqliteStore> Store; // set when opening succeeded
        std::string Error;                  // one line for the user otherwise
    };

    // Opens or creates dataFolder/prefs.db, creating the folder when missing. A file that is not a valid store is
    // moved aside (never deleted) to prefs.db.damaged-<UTC time>, reported in one error line, and replaced by an
    // empty store. Fails only when the folder or the file cannot be used at all.
    static OpenResult Open(const std::filesystem::path& dataFolder);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    // Also moves the write-ahead log into the database file and syncs it.
    void Save() override;

    // Every stored key and value, by key (for inspecting saved progress).
    std::vector<std::pair<std::string, int>> Entries() const;

private:
    struct Failure
    {
        std::string Message;
        bool Damaged; // the file is not a usable store, as opposed to the file system refusing access
    };

    explicit SqliteStore(std::filesystem::path filePath) : _filePath(std::move(filePath)) {}

    std::optional<Failure> Connect();
    std::optional<Failure> CheckIntegrity();
    std::optional<Failure> CheckTable();
    std::optional<Failure> Configure();
    Failure FailureOf(int code) const;
    // The key's value; nothing when the key is missing or the read failed (logged as `action`).
    std::optional<int> Find(const std::string& key, const char* action) const;
    void LogFailure(const char* action, const std::string& key) const;

    std::filesystem::path _filePath;
    sqlite3* _database = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
};
