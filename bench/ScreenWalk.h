// The benches' way into play: through the screens as a player goes (the title, Enter, the
// controls, Enter), with the game's own frame listener reading a scripted keyboard.
#pragma once

#include <functional>

class PFrameListener;
class ScriptedKeyboard;

// Draws each frame with `frame`, holding Enter past the controls screen's lockout; true once
// the listener is in play. Whatever else a bench holds (the thrust) it holds after this.
bool walkIntoPlay(const std::function<void()>& frame, ScriptedKeyboard& keyboard, PFrameListener& listener);
