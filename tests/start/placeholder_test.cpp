/*
 * Checks that the fixture brings up a main window on screen.
 */
#include <gtest/gtest.h>
#include "GuiTestSupport.h"
#include "ui/main_window/MainWindow.h"
TEST_F(SimulatorTest, Builds) { EXPECT_TRUE(window->shown()); }
