#pragma once

#include "engine/core/Result.h"
#include "engine/platform/PersistentStore.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class SqliteFile;
struct sqlite3_stmt;

// The persistent store kept in an SQLite file, prefs.db, in the data folder. Every write is committed before it
// returns (a killed process loses none; a power cut may lose the latest), without waiting for the disk; stores in
// several processes may share one folder and wait for each other's writes instead of failing. A value that another tool
// stored outside the 32-bit range reads as the nearest limit, reported once per key.
class SqliteStore final : public PersistentStore
{
public:
    struct OpenResult
    {
        std::unique_ptr<SqliteStore> Store; // set when opening succeeded
        std::string Error;                  // one line for the user otherwise
    };

    // Opens or creates dataFolder/prefs.db, creating the folder when missing. A file that is damaged or another
    // program's is moved aside (never deleted) to prefs.db.damaged-<UTC time>, reported in one error line, and
    // replaced by an empty store. Fails when the folder or the file cannot be used at all, or the file cannot be
    // written.
    static OpenResult Open(const std::filesystem::path& dataFolder);

    // Every key and value of dataFolder/prefs.db, by key, read without changing anything (for inspecting saved
    // progress): a damaged or foreign file is reported and left where it is. No file yet means no entries.
    static Result<std::vector<std::pair<std::string, int>>> ListEntries(const std::filesystem::path& dataFolder);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    bool SetInts(std::span<const Entry> entries) override;
    std::string_view SaveFailure() const override { return _saveFailure; }
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    // Has the write-ahead log moved into the database file and synced, on the file's own thread.
    void Save() override;

private:
    explicit SqliteStore(std::unique_ptr<SqliteFile> file);

    std::string PrepareStatements();
    // The key's value; nothing when the key is missing or the read failed (logged as `action`).
    std::optional<int> Find(const std::string& key, const char* action) const;
    void LogFailure(const char* action, std::string_view key) const;

    std::unique_ptr<SqliteFile> _file;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::string _saveFailure;
    // Keys whose stored value lies outside the 32-bit range and has been reported: once per key is enough.
    mutable std::unordered_set<std::string> _reportedOutOfRange;
};
