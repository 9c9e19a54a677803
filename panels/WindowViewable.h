// Whether drawing outside a paint would reach the screen: the window and every window it sits
// in are mapped. Shown is not enough: until the window manager maps the frame, and while the
// frame is minimised, drawing on its surface lands on the desktop behind it.
#pragma once

class wxWindow;

bool WindowViewable(wxWindow& window);
