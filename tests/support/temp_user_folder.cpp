#include "tests/support/temp_user_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

TempUserFolder::TempUserFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/engine_user_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr)
    {
        path = pattern;
    }
    if (const char* old = std::getenv("XDG_DATA_HOME"))
    {
        previous = old;
        hadPrevious = true;
    }
    if (!path.empty())
    {
        ::setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
}

TempUserFolder::~TempUserFolder()
{
    if (hadPrevious)
    {
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    }
    else
    {
        ::unsetenv("XDG_DATA_HOME");
    }
    if (!path.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
}
