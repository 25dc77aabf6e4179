#pragma once

// Runs the real pinroll executable to its end, as a player or a developer would from a shell, and gives each test a
// data folder of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

struct PinrollRun
{
    int Status;         // the exit status, or -1 when a signal ended it
    std::string Output; // standard output and standard error together
};

// Runs a shell command and gives its exit status with its standard output and standard error together.
inline PinrollRun RunCommand(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
    {
        return {-1, "could not start " + command};
    }
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
    {
        output.append(buffer.data(), read);
    }
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The arguments go through the shell: quote what needs it.
inline PinrollRun RunPinroll(const std::string& arguments)
{
    return RunCommand("'" PINROLL_EXECUTABLE "' " + arguments);
}

// A fresh data folder per test, removed afterwards.
class PinrollTestFixture : public ::testing::Test
{
protected:
    PinrollTestFixture()
        : _data(std::filesystem::temp_directory_path() /
                ("pinroll-e2e-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
    }
    ~PinrollTestFixture() override { std::filesystem::remove_all(_data); }

    std::string DataDir() const { return "--data-dir '" + _data.string() + "'"; }

    std::filesystem::path _data;
};
