// Routes X faults into the game's own ending. Xlib's defaults print their own lines and end
// the process with status 1: a closed dialog must be a Cancel, and a fault in the game must
// end with the one error line.
#pragma once

// While the configuration dialog is up: its X errors are ignored (the dialog's window may be
// gone from under it), and a connection cut while the server still runs is the player
// closing it, ending as a Cancel does, with status 0 and nothing printed; a server gone ends
// through the error line.
void trapDialogXFaults();

// From the making of the game's window on: the first X error is kept for throwIfXFailed,
// and a lost connection ends the process at once through the error line, as nothing can be
// drawn or shut down cleanly without it. Set again after the engine made its window, as
// the engine sets handlers of its own while it does.
void trapGameXFaults();

// Throws the engine's rendering exception describing the first X error trapped in the game.
void throwIfXFailed();
