#pragma once

// A private user folder for the life of the object: $XDG_DATA_HOME points
// into a fresh temporary folder, which is removed with everything in it
// afterwards, and the previous value comes back.

#include <string>

class TempUserFolder
{
public:
    TempUserFolder();
    ~TempUserFolder();
    TempUserFolder(const TempUserFolder&) = delete;
    TempUserFolder& operator=(const TempUserFolder&) = delete;

    // Empty when no folder could be made.
    const std::string& GetPath() const { return path; }

private:
    std::string path;
    std::string previous;
    bool hadPrevious = false;
};
