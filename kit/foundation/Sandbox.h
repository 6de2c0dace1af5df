#pragma once
// The app's sandbox: one home folder chosen at start, with the standard
// folders below it (Documents, Library, Library/Caches, Library/Preferences, tmp).

#include <string>

namespace kit {

class Sandbox {
public:
    // Chooses the home folder and creates the standard folders in it.
    static void setHome(const std::string& path);
    static const std::string& home();
    static std::string documents();
    static std::string library();
    static std::string caches();
    static std::string preferences();
    static std::string tmp();
    // The first user-domain application folder (home + "/Applications").
    static std::string applications();
    // documents() + "/" + name
    static std::string documentPath(const std::string& name);
};

}  // namespace kit
