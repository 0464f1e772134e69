// The printer menu of the graphics views (key h): a one-line menu on the
// status line, the screen turned into black on white for the printer, the
// hardcopy of the chosen kind, and the screen as it was afterwards.
#pragma once

namespace views {

// Offers matrix printer, LaserJet and PostScript; E or Escape leave without
// printing. A printer that is not ready is reported on the status line and
// waits for a key. Returns with the screen as it was, the status line
// erased.
void HardcopyMenu();

// Exclusive-or of the screen with colour 7, so that the grey background
// becomes colour 0 (white paper) and the drawing stays non-zero (black); a
// second call undoes it. In the Poincaré map view and the chaos views the
// black picture inside the plot frame is left out.
void InvertForPrint();

}  // namespace views
