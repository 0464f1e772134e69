// Snapshots of every setting of the graphics library. Routines that draw
// temporary things over a view (progress lines of the hardcopies, cursors,
// the graphics-mode file selector) save the state first and restore it
// afterwards, so the view goes on as if nothing had happened.
#pragma once

#include <cstdint>

#include "platform/graph/graph.h"

namespace graphics {

struct GraphState {
    int16_t graphMode = 0;
    platform::graph::WriteMode writeMode = platform::graph::WriteMode::Copy;
    int16_t x = 0;
    int16_t y = 0;
    int16_t color = 0;
    int16_t bkColor = 0;
    int16_t xAsp = 0;
    int16_t yAsp = 0;
    platform::graph::Palette palette{};
    platform::graph::ViewPort viewport{};
    platform::graph::FillStyle fillPattern = platform::graph::FillStyle::Solid;
    int16_t fillColor = 0;
    platform::graph::FillPattern userFillPattern{};
    platform::graph::Font font = platform::graph::Font::Default;
    platform::graph::TextDirection direction = platform::graph::TextDirection::Horizontal;
    int16_t charSize = 1;
    platform::graph::HorizJustify horizJustify = platform::graph::HorizJustify::Left;
    platform::graph::VertJustify vertJustify = platform::graph::VertJustify::Top;
    platform::graph::LineStyle lineStyle = platform::graph::LineStyle::Solid;
    uint16_t linePattern = 0xFFFF;
    platform::graph::LineThickness lineThickness = platform::graph::LineThickness::Normal;
};

// The bits of the restore mask: which parts RestoreGraphState puts back.
enum RestorePart : uint16_t {
    kRestoreGraphMode = 0x0001,
    kRestorePalette = 0x0002,
    kRestoreViewport = 0x0004,
    kRestoreColor = 0x0008,
    kRestoreBkColor = 0x0010,
    kRestorePosition = 0x0020,
    kRestoreAspectRatio = 0x0040,
    kRestoreFillStyle = 0x0080,
    kRestoreUserFillPattern = 0x0100,
    kRestoreTextStyle = 0x0200,
    kRestoreTextJustify = 0x0400,
    kRestoreLineStyle = 0x0800,
    kRestoreWriteMode = 0x1000,
};

// Everything; nothing in the program changes it.
inline uint16_t restoreMask = 0xFFFF;

// Fills the record from the library. The write mode is found by drawing on
// pixel (0, 0), which gets its colour back; the current position is kept.
void SaveGraphState(GraphState& state);

// Sets the library back to the record, part by part under the restore
// mask. The graph mode is set (which clears the screen) only when it
// differs from the present one.
void RestoreGraphState(const GraphState& state);

// Saves the state when made and restores it when it goes out of scope, so
// that no way out of a routine leaves the library changed.
class GraphStateSaver {
public:
    GraphStateSaver() { SaveGraphState(saved_); }
    ~GraphStateSaver() { RestoreGraphState(saved_); }
    GraphStateSaver(const GraphStateSaver&) = delete;
    GraphStateSaver& operator=(const GraphStateSaver&) = delete;

private:
    GraphState saved_;
};

}  // namespace graphics
