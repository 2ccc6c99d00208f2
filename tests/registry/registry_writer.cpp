// Changes the registry in a loop and reports each change once it returned,
// so a test can kill this process at any moment and check the file.
#include <cstdio>
#include <string>

#include "kernel/kernel.h"
#include "registry/registry.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: registry_writer FILE\n");
    return 2;
  }
  kp::kernel::Kernel kernel(kp::kernel::KernelSettings{});
  kp::registry::Registry registry(kernel, argv[1]);
  for (DWORD i = 1;; ++i) {
    kernel.with_baton([&] {
      // Sizes change with every write, so a torn file would show.
      registry.set_string(u"HKLM\\Churn", u"Padding", std::u16string(i % 997, u'p'));
      registry.set_dword(u"HKLM\\Churn", u"Counter", i);
    });
    std::printf("%u\n", static_cast<unsigned>(i));
    std::fflush(stdout);
  }
}
