#pragma once
#include <string>

namespace host {

// True when `name` is a regular file inside `folder`. Names that could leave the
// folder (absolute, holding "..", a backslash or a NUL) are never found.
bool isFileInFolder(const std::string& folder, const std::string& name);

}  // namespace host
