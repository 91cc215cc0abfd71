#pragma once

namespace gvt {

class MainWindow;

// Shows a message in the Message editor, opening it first when it is not
// open: the number goes into its goto box in decimal and its Goto button is
// pressed, then the editor gets the focus.
void gotoMessage(MainWindow& main, double number);

} // namespace gvt
