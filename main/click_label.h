#pragma once
// The clickable label lives with the other widgets of the platform layer.
#include "platform/ui/click_label.h"
