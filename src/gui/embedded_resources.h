// The resource files the build embeds into the programs (resources/embed_resources.cmake writes
// the definition). Private to gui/.
#pragma once

#include <span>

namespace gui {

struct EmbeddedResource {
  const char* name;  // file name, "upgrade2011.dlg"
  const char* text;  // its contents, Windows-1252
};

std::span<const EmbeddedResource> embeddedResources();

}  // namespace gui
