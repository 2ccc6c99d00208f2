#include "gdi/font_config.h"

#include <sys/stat.h>

#include <string>

namespace kp::gdi {

namespace {

// Where Debian and the other common layouts put the DejaVu family.
constexpr const char* kFontFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                        "/usr/share/fonts/TTF"};
constexpr const char* kFaceFile = "DejaVuSansCondensed.ttf";

FcConfig* build() {
  for (const char* folder : kFontFolders) {
    struct stat st {};
    if (::stat((std::string(folder) + "/" + kFaceFile).c_str(), &st) != 0) continue;
    // The system's cache first, as fc-cache made it; the user's when the
    // folder changed since, which fontconfig then fills itself.
    const std::string xml = std::string("<?xml version=\"1.0\"?><fontconfig><dir>") + folder +
                            "</dir><cachedir>/var/cache/fontconfig</cachedir>"
                            "<cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";
    FcConfig* config = FcConfigCreate();
    if (!config) return nullptr;
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue) &&
        FcConfigBuildFonts(config))
      return config;
    FcConfigDestroy(config);
    return nullptr;
  }
  return nullptr;
}

}  // namespace

FcConfig* device_font_config() {
  static FcConfig* const config = [] {
    FcConfig* built = build();
    // Also the process's current configuration: pango starts every font map
    // by loading the current one, which would otherwise be the host's whole
    // configuration, read in a thread of its own on each start.
    if (built) FcConfigSetCurrent(built);
    return built;
  }();
  return config;
}

}  // namespace kp::gdi
