// Saving and loading of the Poincaré map files.
#include "poincare/map_files.h"

#include <array>
#include <string>

#include "app/parameter_files.h"
#include "draw/screen_region.h"
#include "masks/file_error_box.h"
#include "model/state.h"
#include "platform/dos/file.h"
#include "platform/dos/io_result.h"
#include "platform/dos/path.h"
#include "platform/video/notice.h"
#include "poincare/map_runs.h"
#include "views/layouts.h"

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

}  // namespace

bool SaveMap(const MapWindow& window) {
    const MapFileNames names = BaseName();
    MapWindow copy = window;
    std::array<double, kMapValueCount> values{};
    const auto variables = MapVariables(copy);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = *variables[i];
    }

    // A new file that is not closed is dropped: after any failure before
    // the last close the pair on the disk stays the old one.
    dos::File parameters;
    dos::Assign(parameters, names.parameters);
    dos::Rewrite(parameters, sizeof(double));
    dos::BlockWrite(parameters, values.data(), kMapValueCount);
    if (const int error = dos::IoResult(); error != 0) {
        masks::ShowFileError(masks::FileAction::Save, names.parameters, error);
        return false;
    }
    dos::File picture;
    dos::Assign(picture, names.picture);
    dos::Rewrite(picture, draw::kRegionBlockBytes);
    int error = dos::IoResult();
    if (error == 0) {
        draw::SaveScreenRegion(MapFrame::left, MapFrame::top, MapFrame::right, MapFrame::bottom, picture);
        dos::Close(picture);
        error = dos::IoResult();
    }
    if (error != 0) {
        masks::ShowFileError(masks::FileAction::Save, names.picture, error);
        return false;
    }
    dos::Close(parameters);
    if (error = dos::IoResult(); error != 0) {
        masks::ShowFileError(masks::FileAction::Save, names.parameters, error);
        return false;
    }
    platform::video::ShowNotice("Map saved as " + dos::FExpand(names.picture) + " and .POP");
    return true;
}

bool LoadMap(MapWindow& window) {
    const MapFileNames names = BaseName();
    dos::File parameters;
    dos::Assign(parameters, names.parameters);
    dos::Reset(parameters, sizeof(double));
    if (const int error = dos::IoResult(); error != 0) {
        // Nothing has changed: the map on the screen stays.
        masks::ShowFileError(masks::FileAction::Load, names.parameters, error);
        return false;
    }
    // A short file replaces only the values it holds in full.
    int error = 0;
    for (double* variable : MapVariables(window)) {
        double value = 0.0;
        dos::Read(parameters, value);
        error = dos::IoResult();
        if (error != 0) {
            break;
        }
        *variable = value;
    }
    dos::Close(parameters);
    const int closeError = dos::IoResult();
    if (error == 0) {
        error = closeError;
    }

    views::ComputeViewScales();
    MakeMapAxisLabels(window);
    views::SetViewTexts();
    views::DrawFrame();
    if (error != 0) {
        masks::ShowFileError(masks::FileAction::Load, names.parameters, error);
        return false;
    }
    draw::LoadScreenRegion(MapFrame::left, MapFrame::top, MapFrame::right, MapFrame::bottom, names.picture);
    if (const int pictureError = dos::IoResult(); pictureError != 0) {
        masks::ShowFileError(masks::FileAction::Load, names.picture, pictureError);
        return false;
    }
    return true;
}

}  // namespace poincare
