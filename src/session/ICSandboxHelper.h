#pragma once
// The app's sandbox folders and a few file operations on them (cache size
// and clearing).

#include <string>
#include <vector>

namespace client {

class ICSandboxHelper {
public:
    static std::string homePath();
    static std::string appPath();
    static std::string docPath();
    static std::string libraryPath();
    static std::string libPrefPath();
    static std::string libCachePath();
    static std::string libCacheWebKitPath();
    static std::string libWebKitPath();
    static std::string tmpPath();

    static bool hasExistence(const std::string& path);
    // Makes sure the folder exists, creating missing parents.
    static bool hasLive(const std::string& folder);
    // Megabytes held by a file, or by all files below a folder; 0 when nothing is there.
    static double sizeWithFilePath(const std::string& path);
    // Relative paths of everything below the folder, a folder before its content.
    static std::vector<std::string> getAllFileNames(const std::string& folder);
    static bool clearCachesWithFilePath(const std::string& path);
    // Deletes everything below the folder; false when there was nothing or a deletion failed.
    static bool clearCachesFromDirectoryPath(const std::string& folder);
    // Deletes everything below the folder, ignoring failures; the folder stays.
    static void clearMyCachesFromDirectoryPath(const std::string& folder);
};

}  // namespace client
