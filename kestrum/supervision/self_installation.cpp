#include "supervision/self_installation.h"

#include "common/installation_settings.h"

StartUpLoad RunSelfInstallationCheck(std::u16string_view installRoot, ConfigRecord& config, ResetBlock& block) {
  return LoadAtStartUp(installRoot, ReadInstallationSettings(), config, block);
}
