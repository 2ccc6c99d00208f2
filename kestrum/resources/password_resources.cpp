#include "resources/admin_resources.h"

const kp::res::ResourceTable& PasswordResources() {
  static const kp::res::ResourceTable table{};
  return table;
}
