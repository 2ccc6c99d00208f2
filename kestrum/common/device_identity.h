// The identity of the device the programs run on, as the event log writes it.
// The device keeps it in HKEY_LOCAL_MACHINE\Ident: "DeviceId" when the device
// provides one, else the device name "Name"; empty when it has neither.
#pragma once

#include <string>

std::u16string ReadDeviceId();
