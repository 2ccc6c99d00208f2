/*
 * Switches the card's state at once and posts the program work to the system process. Because
 * install and uninstall run later, each looks at the files again instead of relying on what held
 * when it was posted. The copy in \Windows links the two: install makes it, and uninstall can run
 * only what is still there.
 */
#include "power/card_autorun.h"

#include <cstdio>

#include "base/text.h"
#include "kernel/kernel.h"
#include "pocketpc/system_process.h"
#include "storage/storage.h"

namespace kp::power {

void CardAutorun::insert_card() {
  // A repeated insertion returns here, so one change of state posts one install.
  if (storage_.card_inserted()) return;
  storage_.insert_card();
  system_.post([this] { install(); });
}

void CardAutorun::eject_card() {
  if (!storage_.card_inserted()) return;
  storage_.eject_card();
  system_.post([this] { uninstall(); });
}

void CardAutorun::install() {
  // The card may have been ejected between the post and this call.
  if (!storage_.card_inserted()) return;
  DWORD attributes = 0;
  if (storage_.files().get_attributes(kCardProgram, attributes) != ERROR_SUCCESS) return;
  // A copy still running from the last insertion keeps its file; the new
  // one is not started over it.
  if (DWORD e = storage_.files().copy(kCardProgram, kCopy, false)) {
    std::fprintf(stderr, "card: cannot copy the card's autorun program: error %u\n", static_cast<unsigned>(e));
    return;
  }
  auto r = kernel_.start_process(kCopy, u"install");
  if (!r.process) std::fprintf(stderr, "card: cannot start the autorun program: %s\n", r.detail.c_str());
}

void CardAutorun::uninstall() {
  DWORD attributes = 0;
  // Without a copy there is nothing to tell about the removal, so this is no error.
  if (storage_.files().get_attributes(kCopy, attributes) != ERROR_SUCCESS) return;
  auto r = kernel_.start_process(kCopy, u"uninstall");
  if (!r.process) std::fprintf(stderr, "card: cannot start the autorun program: %s\n", r.detail.c_str());
}

}  // namespace kp::power
