// What nearly every test program includes, compiled once for all of them:
// parsing GoogleTest and the device's headers again in every file was most
// of the build.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/device_fixture.h"
