#pragma once

class QDialog;
class QWidget;

// The window a dialog or message box belongs to is the one the person works in: the window
// manager keeps a transient child above its owner (in the owner's layer, so above a window that
// stays on top too) and gives it the focus. A hidden window never owns one: a dialog made
// transient for a hidden window is stacked as a plain window and can open behind the window that
// waits for it.

// The top of the modal stack, else the active window, else `fallback` when it is on screen, else
// the top-most visible window of the program (one that stays on top first). Never `exclude`.
// Null when no window of the program is on screen.
QWidget* dialogOwner(QWidget* fallback = nullptr, const QWidget* exclude = nullptr);

// Makes `window` (a top-level window made once and shown many times) a transient child of
// dialogOwner(fallback) for its next showing; returns that owner.
QWidget* attachToOwner(QWidget& window, QWidget* fallback = nullptr);

// attachToOwner, then runs the dialog modally; exec()'s result.
int execOverOwner(QDialog& dialog, QWidget* fallback = nullptr);
