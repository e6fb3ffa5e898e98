#pragma once

class Fl_Widget;
class Fl_Window;

// Presses and releases the left mouse button over a widget of a shown window as the X server
// delivers a user's click: sent from a connection of its own, and waited for until the server has
// queued both events for the window. Returns false when no display can be opened.
bool click_through_the_server(Fl_Window* window, Fl_Widget* widget);
