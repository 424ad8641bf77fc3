#pragma once
// A folder of its own under the test temporary folder for a test that
// writes files, emptied and removed when the test ends, with the small file
// reads and writes such tests check with.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

class CTempFolder {
public:
    explicit CTempFolder(const char* prefix)
    {
        std::string base = ::testing::TempDir() + prefix + ".XXXXXX";
        if (mkdtemp(base.data()))
            m_dir = base;
    }
    ~CTempFolder()
    {
        if (m_dir.empty())
            return;
        for (const std::string& name : Entries()) {
            const std::string path = Path(name);
            if (rmdir(path.c_str()) != 0)
                std::remove(path.c_str());
        }
        rmdir(m_dir.c_str());
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    bool IsValid() const { return !m_dir.empty(); }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    // The names in the folder, sorted.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(m_dir.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The whole file, or "" when it cannot be read.
    static std::string ReadAll(const std::string& path)
    {
        std::string out;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                out.append(buf, n);
            std::fclose(f);
        }
        return out;
    }
    static bool WriteAll(const std::string& path, const std::string& bytes)
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && written;
    }

private:
    std::string m_dir;
};
