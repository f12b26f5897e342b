#pragma once
// A fresh temporary folder for a benchmark's data, removed with its contents when
// the object goes (the benchmarks keep their data in function-local statics: at exit).
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace kvt::bench {

class BenchFolder {
public:
    explicit BenchFolder(const std::string& prefix = "kvt-bench") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern + "/";
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    // The folder, ending with "/".
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace kvt::bench
