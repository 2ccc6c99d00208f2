// What a Pocket PC does when a storage card comes and goes: on insertion it
// copies the card's \2577\autorun.exe to \Windows\autorun.exe and runs that
// copy with "install"; on removal it runs the copy with "uninstall" (the
// card's own file is gone by then). Both run on the system process.
//
// Baton holder only.
#pragma once

#include <string_view>

namespace kp::kernel {
class Kernel;
}
namespace kp::storage {
class Storage;
}
namespace kp::pocketpc {
class SystemProcess;
}

namespace kp::power {

class CardAutorun {
 public:
  static constexpr std::u16string_view kCardProgram = u"\\Storage Card\\2577\\autorun.exe";
  static constexpr std::u16string_view kCopy = u"\\Windows\\autorun.exe";

  CardAutorun(kernel::Kernel& kernel, pocketpc::SystemProcess& system, storage::Storage& storage)
      : kernel_(kernel), system_(system), storage_(storage) {}

  // Insert or eject the card and do what follows.
  void insert_card();
  void eject_card();

 private:
  void install();
  void uninstall();

  kernel::Kernel& kernel_;
  pocketpc::SystemProcess& system_;
  storage::Storage& storage_;
};

}  // namespace kp::power
