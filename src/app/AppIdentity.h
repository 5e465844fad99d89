#pragma once
// The one name a desktop knows this program by: the menu entry's file name and its
// StartupWMClass, the metainfo's id, the window's class on X11 and its app id on Wayland.
// A dock matches the running window to the menu entry only when they all agree.

namespace dz {

inline constexpr char kAppId[] = DIZURO_APP_ID;

// Gives the application object that name; before the first window is created.
void setAppIdentity();

}  // namespace dz
