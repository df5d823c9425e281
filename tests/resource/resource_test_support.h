#pragma once

// The shared temporary folders, file reading, log capture and comma locale
// under the names the resource and pack tests use, and the maker of a
// stand-in texture type.

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/resource/resource.h"
#include "tests/support/comma_locale.h"
#include "tests/support/log_capture.h"
#include "tests/support/stand_in_resource.h"
#include "tests/support/temp_folder.h"

namespace resource_test
{

using ::CommaLocale;
using ::LogCapture;
using ::ReadFileBytes;
using ::TempFolder;

// Stands in for the renderer's texture type.
inline cResource* NewTestTexture(const std::string& name, const ResourceSource& source)
{
    return new cStandInResource(name, source, "texture");
}

} // namespace resource_test
