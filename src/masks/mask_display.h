// Drawing masks straight into text video memory: cells, field extents, the
// opening effect of a mask image, the closing effect of a restored screen,
// text colours and cursor shapes adapted to the display adapter, and reading
// a key at a screen position.
#pragma once

#include <cstdint>
#include <string_view>

#include "masks/mask_catalog.h"

namespace masks {

enum class CursorShape { Hidden, Normal, Block };

// Detects the adapter (and sets the directory prefix) at the first use.
void EnsureModuleStarted();

// On a monochrome adapter the foreground gets bit 2 and the background is 0.
void SetTextColors(int foreground, int background);
void SetCursorShape(CursorShape shape);
// Puts the cursor at the screen position (counted from 1) and reads one key.
void ReadKeyAt(int column, int row);
// lastKeyChar 27 and lastKeyCode 0: no key.
void ClearLastKey();

// Cells at screen positions counted from 1; positions off the screen are
// skipped, so no mask can write outside video memory.
void PutCell(int column, int row, uint8_t character, uint8_t attribute);
uint16_t GetCell(int column, int row);  // character in the low byte
void PutCellWord(int column, int row, uint16_t cell);
void WriteText(int column, int row, std::string_view text, uint8_t attribute);
void SetAttributes(int column, int row, int width, uint8_t attribute);

// The field's first cell on the screen.
int FieldColumn(const Mask& mask, const MaskField& field);
int FieldRow(const Mask& mask, const MaskField& field);
uint8_t FieldAttribute(const MaskField& field);
// The colour of the chosen button and of the field being edited: black on
// light grey, or black on cyan where the mask is light grey around the field.
uint8_t HighlightAttribute(const Mask& mask, const MaskField& field);
// The button or editable field of the mask that covers the screen cell
// (counted from 1); nullptr for any other cell.
MaskField* FieldAt(const Mask& mask, int column, int row);

// Draws a width x height image at the mask's origin, from the centre
// outward; on a monochrome adapter with black background.
void DrawMaskImage(const Mask& mask, const uint8_t* cells);
// Copies a saved 4000-byte screen back, from the edges towards the centre
// of the current mask.
void RestoreScreen(const uint8_t* saved);

}  // namespace masks
