#include "resources/admin_resources.h"

const kp::res::ResourceTable& ConfigurationResources() {
  static const kp::res::ResourceTable table{};
  return table;
}
