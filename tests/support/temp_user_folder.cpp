/*
 * Swaps XDG_DATA_HOME, which the whole process shares, so nested objects must end in reverse order
 * to restore it.
 */
#include "tests/support/temp_user_folder.h"

#include <cstdlib>

TempUserFolder::TempUserFolder() : folder("engine_user")
{
    if (const char* old = std::getenv("XDG_DATA_HOME"))
    {
        previous = old;
        // Tells a variable set to empty from one not set.
        hadPrevious = true;
    }
    if (!folder.path.empty())
    {
        ::setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
    }
}

TempUserFolder::~TempUserFolder()
{
    // The folder itself goes after this, with the member.
    if (hadPrevious)
    {
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    }
    else
    {
        ::unsetenv("XDG_DATA_HOME");
    }
}
