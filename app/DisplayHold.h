// One connection of the game's own to the X server, held for as long as the game runs.
#pragma once

// An X server resets when its last client leaves (a bare Xvfb, an Xorg started without a
// display manager): the atoms made so far go, and for a moment no connection is taken. The
// game's own short conversations, the dialog's connection and the preparation helper's all
// close before the renderer opens its own, so without a client that stays the renderer's could
// meet that moment and the start would end with "Couldn't open X display". Held idle: it
// makes no request and reads no event.
class DisplayHold {
public:
    // Without a display it holds nothing: a start-up fault before the window must still be the
    // one reported.
    DisplayHold();
    ~DisplayHold();
    DisplayHold(const DisplayHold&) = delete;
    DisplayHold& operator=(const DisplayHold&) = delete;

private:
    // Xlib's Display, kept opaque: its headers define plain words as macros.
    void* display;
};
