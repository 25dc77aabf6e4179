#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// A small file system of its own (tmpfs) for one test, to run a disk full or read-only; unmounted and removed when
// the object goes. Mounting needs root: where it is not allowed, Mounted() is false and Why() says so, for a skip.
class SmallDisk
{
public:
    explicit SmallDisk(std::uintmax_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return _mounted; }
    const std::string& Why() const { return _why; }
    const std::filesystem::path& Path() const { return _path; }

    // Fills the disk with a file of its own until no more than leftBytes are free.
    void Fill(std::uintmax_t leftBytes = 0) const;
    // Frees the room that Fill took.
    void Unfill() const;
    void MakeReadOnly() const;
    std::uintmax_t FreeBytes() const;

private:
    std::filesystem::path _path;
    bool _mounted = false;
    std::string _why;
};
