// PlaySoundW as the programs call it.
#include "ce/sound.h"
#include "kernel/kernel.h"
#include "sound/sound.h"

BOOL PlaySoundW(LPCWSTR pszSound, HMODULE, DWORD fdwSound) {
  return kp::kernel::current_kernel().service<kp::sound::Sound>().play(pszSound, fdwSound);
}
