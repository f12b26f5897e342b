#pragma once
// One server file fetched the update window's way (TUpdateForm.DownLoadFile):
// Folder is a URL folder or "" (the plain or zipped area), Name the server name,
// Target a file below DataFolder (plain) and UnzipFolder a folder below it (zipped).
// True when the file arrived and, zipped, unpacked. The worker passes its own fetch
// (its cancel token, its request's texts); the window passes DownLoadFile.
#include <functional>
#include <string>

namespace kvt {

using UpdateFetch = std::function<bool(const std::string& Folder, const std::string& Name, bool Zipped,
                                       const std::string& Target, const std::string& UnzipFolder)>;

}  // namespace kvt
