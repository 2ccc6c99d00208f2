/*
 * Exports the C-linkage entry point that ViewerLibrary::open looks up at run time, and passes the
 * call on to Viewer::open.
 */
#include "viewer/viewer.h"

#include <type_traits>

using namespace kp::emulator;

// The caller takes ownership of the released pointer, null included. options and error are
// dereferenced, so neither may be null.
extern "C" __attribute__((visibility("default"))) DeviceWindow* kdevice_open_window(const ViewerOptions* options,
                                                                                    FrameSource* frames,
                                                                                    InputSink* input,
                                                                                    ControlsSink* controls,
                                                                                    std::string* error) {
  return Viewer::open(*options, frames, input, controls, *error).release();
}
// The looked-up symbol is cast without any check, so a changed signature has to stop the build
// here.
static_assert(std::is_same_v<decltype(&kdevice_open_window), OpenDeviceWindow>);
