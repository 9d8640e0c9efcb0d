// Three frames from the title to play: Enter seen on the title, then again on the controls
// screen once its lockout is waived.
#include "bench/ScreenWalk.h"

#include "flow/PFrameListener.h"
#include "flow/ScriptedKeyboard.h"

bool walkIntoPlay(const std::function<void()>& frame, ScriptedKeyboard& keyboard, PFrameListener& listener)
{
    frame();
    keyboard.hold(OIS::KC_RETURN);
    frame();
    listener.enterDelay = -1;  // past the lockout
    frame();
    keyboard.release(OIS::KC_RETURN);
    return listener.screen == SCREEN_PLAY;
}
