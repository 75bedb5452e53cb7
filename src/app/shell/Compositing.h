#pragma once

// Whether top-level windows can show per-pixel alpha: on Wayland and on X11 with a compositing
// manager running, yes; on plain X11 (or Xvfb) no; offscreen counts as yes.
bool platformHasCompositing();
