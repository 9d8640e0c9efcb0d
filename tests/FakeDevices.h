// The keyboard and mouse the tests hold keys and buttons on: the game's own scripted devices,
// under the names the tests know them by.
#pragma once

#include "flow/ScriptedKeyboard.h"
#include "flow/ScriptedMouse.h"

using FakeKeyboard = ScriptedKeyboard;
using FakeMouse = ScriptedMouse;
