/*
 * Reads and writes whole files as binary strings, and runs SQL over SQLite connections that last
 * for one call. ScrambleAfterFirstPage joins the byte helpers: it reads the file, swaps its tail
 * for seeded noise and writes it back. A failed ASSERT here only returns from the helper, so the
 * calling test runs on.
 */
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <random>

std::string TestFiles::ReadBytes(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void TestFiles::WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string TestFiles::RandomBytes(std::size_t count)
{
    std::mt19937 generator(1234);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
    {
        byte = static_cast<char>(generator());
    }
    return bytes;
}

void TestFiles::RunSql(const std::filesystem::path& file, const std::string& sql, bool keepLog)
{
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    if (keepLog)
    {
        // Closing the last connection normally copies the log into the database and deletes it, so
        // this must be set before sqlite3_close.
        sqlite3_db_config(database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(database);
}

int TestFiles::QueryInt(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* database = nullptr;
    sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    // Stays -1 when the SQL does not compile, too; a NULL column reads as 0.
    int value = -1;
    if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
    {
        value = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return value;
}

void TestFiles::ScrambleAfterFirstPage(const std::filesystem::path& file)
{
    constexpr std::size_t PageSize = 4096;
    std::string bytes = ReadBytes(file);
    // Also keeps the unsigned subtraction below from wrapping. A file of 10000 bytes gets 5904
    // bytes of noise and keeps its length.
    ASSERT_GT(bytes.size(), PageSize) << "only the first page to scramble";
    std::string noise = RandomBytes(bytes.size() - PageSize);
    bytes.replace(PageSize, noise.size(), noise);
    WriteBytes(file, bytes);
}
