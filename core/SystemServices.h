// The operating system's services that the program's objects are built over, created once at start.
#pragma once

#include <memory>

#include "CodePages.h"
#include "CommApi.h"
#include "Files.h"
#include "PortSource.h"

namespace lorvane {

// Made before the main window and destroyed after it, so that nothing the window owns outlives
// the services it uses. The platform the program is built for supplies each.
struct SystemServices {
  std::unique_ptr<CommApi> comm = CreateSystemCommApi();
  std::unique_ptr<PortSource> ports = CreateSystemPortSource();
  std::unique_ptr<CodePages> codePages = CreateSystemCodePages();
  std::unique_ptr<Files> files = CreateSystemFiles();
};

}  // namespace lorvane
