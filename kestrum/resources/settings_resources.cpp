#include "resources/admin_resources.h"

const kp::res::ResourceTable& SettingsResources() {
  static const kp::res::ResourceTable table{};
  return table;
}
