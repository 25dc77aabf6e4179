#pragma once

#include <filesystem>
#include <string>

// Makes, reads and queries files from outside the code under test, as another program or a damaged disk would.
class TestFiles
{
public:
    // A way to fill a file before the code under test opens it, named for the test's trace.
    struct Content
    {
        const char* Name;
        void (*Write)(const std::filesystem::path& file);
    };

    static std::string ReadBytes(const std::filesystem::path& file);
    static void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
    // The same bytes on every call with the same count.
    static std::string RandomBytes(std::size_t count);

    // Runs sql on the database file through a connection of its own; keepLog leaves the write-ahead log as it is when
    // the connection closes. Fails the test when sql fails.
    static void RunSql(const std::filesystem::path& file, const std::string& sql, bool keepLog = false);
    // One integer read through a read-only connection of its own; -1 when the query finds nothing.
    static int QueryInt(const std::filesystem::path& file, const std::string& sql);
    // Keeps the file's first page (header and schema) and overwrites everything after it with noise, as a disk that
    // damaged the file's data would.
    static void ScrambleAfterFirstPage(const std::filesystem::path& file);
};
