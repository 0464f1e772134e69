// Saving and restoring the graphics library's settings.
#include "graphics/graph_state.h"

namespace graphics {
namespace graph = platform::graph;
namespace {

// The graphics library has no query for the write mode, so it is found out on
// pixel (0, 0): a one-pixel line in colour 1 leaves 1 in copy mode; in XOR
// mode it leaves something else, or 1 only when the pixel was 0, and then a
// second line takes it back to 0.
graph::WriteMode TestWriteMode() {
    const graph::ViewPort viewport = graph::GetViewSettings();
    const int colour = graph::GetColor();
    const graph::LineSettings line = graph::GetLineSettings();
    const int x = graph::GetX();
    const int y = graph::GetY();

    graph::SetViewPort(0, 0, graph::GetMaxX(), graph::GetMaxY(), graph::Clip::On);
    graph::SetColor(1);
    graph::SetLineStyle(graph::LineStyle::Solid, 0xFFFF, graph::LineThickness::Normal);
    const int p0 = graph::GetPixel(0, 0);
    graph::Line(0, 0, 0, 0);
    graph::WriteMode mode = graph::WriteMode::Xor;
    if (graph::GetPixel(0, 0) == 1) {
        graph::Line(0, 0, 0, 0);
        if (graph::GetPixel(0, 0) == 1) {
            mode = graph::WriteMode::Copy;
        }
    }
    graph::PutPixel(0, 0, p0);

    graph::SetViewPort(viewport.x1, viewport.y1, viewport.x2, viewport.y2, viewport.clip);
    graph::SetLineStyle(line.lineStyle, line.pattern, line.thickness);
    graph::SetColor(colour);
    // Setting the viewport moved the position to its corner.
    graph::MoveTo(x, y);
    return mode;
}

bool Restores(RestorePart part) { return (restoreMask & part) != 0; }

}  // namespace

void SaveGraphState(GraphState& state) {
    state.graphMode = int16_t(graph::GetGraphMode());
    state.x = int16_t(graph::GetX());
    state.y = int16_t(graph::GetY());
    state.writeMode = TestWriteMode();
    state.color = int16_t(graph::GetColor());
    state.bkColor = int16_t(graph::GetBkColor());
    int xAsp = 0;
    int yAsp = 0;
    graph::GetAspectRatio(xAsp, yAsp);
    state.xAsp = int16_t(xAsp);
    state.yAsp = int16_t(yAsp);
    state.palette = graph::GetPalette();
    state.viewport = graph::GetViewSettings();
    const graph::FillSettings fill = graph::GetFillSettings();
    state.fillPattern = fill.pattern;
    state.fillColor = int16_t(fill.colour);
    state.userFillPattern = graph::GetFillPattern();
    const graph::TextSettings text = graph::GetTextSettings();
    state.font = text.font;
    state.direction = text.direction;
    state.charSize = int16_t(text.charSize);
    state.horizJustify = text.horiz;
    state.vertJustify = text.vert;
    const graph::LineSettings line = graph::GetLineSettings();
    state.lineStyle = line.lineStyle;
    state.linePattern = line.pattern;
    state.lineThickness = line.thickness;
}

void RestoreGraphState(const GraphState& state) {
    if (Restores(kRestoreGraphMode) && graph::GetGraphMode() != state.graphMode) {
        graph::SetGraphMode(state.graphMode);
    }
    if (Restores(kRestorePalette)) {
        graph::SetAllPalette(state.palette);
    }
    if (Restores(kRestoreViewport)) {
        const graph::ViewPort& v = state.viewport;
        graph::SetViewPort(v.x1, v.y1, v.x2, v.y2, v.clip);
    }
    if (Restores(kRestoreColor)) {
        graph::SetColor(state.color);
    }
    if (Restores(kRestoreBkColor)) {
        graph::SetBkColor(state.bkColor);
    }
    if (Restores(kRestorePosition)) {
        graph::MoveTo(state.x, state.y);
    }
    if (Restores(kRestoreAspectRatio)) {
        graph::SetAspectRatio(state.xAsp, state.yAsp);
    }
    // The user pattern first: setting it selects the user fill, and the
    // fill style that follows selects the saved one again.
    if (Restores(kRestoreUserFillPattern)) {
        graph::SetFillPattern(state.userFillPattern, state.fillColor);
    }
    if (Restores(kRestoreFillStyle)) {
        graph::SetFillStyle(state.fillPattern, state.fillColor);
    }
    if (Restores(kRestoreTextStyle)) {
        graph::SetTextStyle(state.font, state.direction, state.charSize);
    }
    if (Restores(kRestoreTextJustify)) {
        graph::SetTextJustify(state.horizJustify, state.vertJustify);
    }
    if (Restores(kRestoreLineStyle)) {
        graph::SetLineStyle(state.lineStyle, state.linePattern, state.lineThickness);
    }
    if (Restores(kRestoreWriteMode)) {
        graph::SetWriteMode(state.writeMode);
    }
}

}  // namespace graphics
