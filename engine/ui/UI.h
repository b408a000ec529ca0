#pragma once
/// Everything of the retained UI and the immediate-mode pass.
#include "engine/ui/Canvas.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
