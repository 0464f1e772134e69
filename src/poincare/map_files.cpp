// Saving and loading of the Poincaré map files.
#include "poincare/map_files.h"

#include <array>
#include <string>

#include "app/parameter_files.h"
#include "draw/screen_region.h"
#include "draw/world_draw.h"
#include "model/state.h"
#include "platform/dos/file.h"
#include "platform/dos/io_result.h"
#include "platform/dos/path.h"
#include "platform/video/notice.h"
#include "poincare/map_runs.h"
#include "views/layouts.h"
#include "views/run_loop.h"

namespace poincare {
namespace {

namespace dos = platform::dos;

// Never set by anything: written as 0 and ignored when read.
double reservedValue = 0.0;

// The variables in file order; the inner pendulum comes first.
std::array<double*, kMapValueCount> MapVariables(MapWindow& window) {
    model::PendulumParams& p = model::pendulumParams;
    return {&p.m1, &p.l1, &p.m2, &p.l2, &p.g, &model::poincareSettings.energy, &reservedValue,
            &window.xMin, &window.xMax, &window.yMin, &window.yMax};
}

struct MapFileNames {
    std::string parameters, picture;
};

// FileName becomes the full path without extension; the extensions are
// appended to it in lower case. The names are built in full, so that a long
// path can never cut both down to the same name.
MapFileNames BaseName() {
    model::fileName = app::PathWithoutExtension(model::fileName.view());
    const std::string base = model::fileName.str();
    return {base + ".pop", base + ".poi"};
}

void ReportFileError() {
    draw::DrawText(2, 347, "File operation error. Please press any key", 4);
    views::WaitKeyAndFlush();
    draw::DrawText(2, 347, views::Blocks(58), views::kBackground);
}

}  // namespace

void SaveMap(const MapWindow& window) {
    const MapFileNames names = BaseName();
    MapWindow copy = window;
    std::array<double, kMapValueCount> values{};
    const auto variables = MapVariables(copy);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = *variables[i];
    }

    dos::File parameters;
    dos::Assign(parameters, names.parameters);
    dos::Rewrite(parameters, sizeof(double));
    dos::BlockWrite(parameters, values.data(), kMapValueCount);
    dos::CheckIoResult();

    dos::File picture;
    dos::Assign(picture, names.picture);
    dos::Rewrite(picture, draw::kRegionBlockBytes);
    dos::CheckIoResult();
    draw::SaveScreenRegion(MapFrame::left, MapFrame::top, MapFrame::right, MapFrame::bottom, picture);
    dos::Close(picture);
    if (dos::IoResult() != 0) {
        // The parameter file is not closed: the new one is dropped, so the
        // pair on the disk stays the old one.
        ReportFileError();
        return;
    }
    dos::Close(parameters);
    dos::CheckIoResult();
    platform::video::ShowNotice("Map saved as " + dos::FExpand(names.picture) + " and .POP");
}

void LoadMap(MapWindow& window) {
    const MapFileNames names = BaseName();
    dos::File parameters;
    dos::Assign(parameters, names.parameters);
    dos::Reset(parameters, sizeof(double));
    // After the first failure the further operations do nothing, so a short
    // file replaces only the values it holds in full.
    for (double* variable : MapVariables(window)) {
        double value = 0.0;
        dos::Read(parameters, value);
        const int code = dos::IoResult();
        dos::SetIoResult(code);
        if (code != 0) {
            break;
        }
        *variable = value;
    }
    dos::Close(parameters);

    views::ComputeViewScales();
    MakeMapAxisLabels(window);
    views::SetViewTexts();
    views::DrawFrame();
    draw::LoadScreenRegion(MapFrame::left, MapFrame::top, MapFrame::right, MapFrame::bottom, names.picture);
    if (dos::IoResult() != 0) {
        ReportFileError();
    }
}

}  // namespace poincare
