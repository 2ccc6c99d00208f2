// The framework's view classes are part of its public headers.
#pragma once

#include "ce/afx/c_tree_ctrl.h"
