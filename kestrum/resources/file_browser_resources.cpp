#include "resources/admin_resources.h"

const kp::res::ResourceTable& FileBrowserResources() {
  static const kp::res::ResourceTable table{};
  return table;
}
