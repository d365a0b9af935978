#pragma once
#include <filesystem>
#include <string>

#include <unistd.h>

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string t = (std::filesystem::temp_directory_path() / "lumio-store-XXXXXX").string();
        root_ = mkdtemp(t.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path(const std::string& rel = "") const { return rel.empty() ? root_ : root_ + "/" + rel; }

private:
    std::string root_;
};
