#pragma once

// Switches LC_NUMERIC to a locale with a decimal comma, built for the test
// with localedef, for as long as it lives; Active() is false where no such
// locale can be built (the caller then skips).

#include <clocale>
#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.h"

class CommaLocale
{
public:
    CommaLocale()
    {
        const std::string command =
            "localedef -i de_DE -f ISO-8859-1 '" + folder.path + "/comma' >/dev/null 2>&1";
        if (folder.path.empty() || std::system(command.c_str()) != 0)
        {
            return;
        }
        ::setenv("LOCPATH", folder.path.c_str(), 1);
        active = std::setlocale(LC_NUMERIC, "comma") != nullptr && std::localeconv()->decimal_point[0] == ',';
    }

    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        ::unsetenv("LOCPATH");
    }

    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return active; }

private:
    TempFolder folder;
    bool active = false;
};
