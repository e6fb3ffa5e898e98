/*
 * Builds a press and a release of the left button at the widget's centre and hands them to the X
 * server, on a display connection opened and closed within the call.
 */
#include "ServerClick.h"

#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <initializer_list>

bool click_through_the_server(Fl_Window* window, Fl_Widget* widget) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const auto xid = fl_xid(window);
  for (int type : {ButtonPress, ButtonRelease}) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = xid;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = widget->x() + widget->w() / 2;
    event.xbutton.y = widget->y() + widget->h() / 2;
    event.xbutton.button = Button1;
    // X reports the buttons held just before an event, so the press carries 0 and the release
    // Button1Mask.
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.same_screen = True;
    XSendEvent(display, xid, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
               &event);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}
