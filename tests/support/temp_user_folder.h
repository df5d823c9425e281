#pragma once

// A private user folder for the life of the object: $XDG_DATA_HOME points
// into a fresh temporary folder, which is removed with everything in it
// afterwards, and the previous value comes back.

#include <string>

#include "tests/support/temp_folder.h"

class TempUserFolder
{
public:
    TempUserFolder();
    ~TempUserFolder();
    TempUserFolder(const TempUserFolder&) = delete;
    TempUserFolder& operator=(const TempUserFolder&) = delete;

    // Empty when no folder could be made.
    const std::string& GetPath() const { return folder.path; }

private:
    TempFolder folder;
    std::string previous;
    bool hadPrevious = false;
};
