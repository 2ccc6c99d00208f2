#include "resources/admin_resources.h"

const kp::res::ResourceTable& SupervisionResources() {
  static const kp::res::ResourceTable table{};
  return table;
}
