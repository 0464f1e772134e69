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
#include "poincare/map_runs.h"
#include "views/layouts.h"
#include "views/run_loop.h"

namespace poincare {
namespace {

namespace dos = platform::dos;

// The value after the energy: a check of the picture file saved with the
// parameter file, so that a pair whose save was cut off between its two
// renames (a new picture beside the old parameters) is seen. 0 (files saved
// before the check existed) checks nothing.
double reservedValue = 0.0;
constexpr int kReservedIndex = 6;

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

void ReportOnStatusLine(const char* message) {
    draw::DrawText(2, 347, message, 4);
    views::WaitKeyAndFlush();
    draw::DrawText(2, 347, views::Blocks(58), views::kBackground);
}

void ReportFileError() { ReportOnStatusLine("File operation error. Please press any key"); }

// The check of a picture file open with records of 512 bytes, read from
// its start: 1 + the 32-bit FNV-1a hash of its bytes, a whole number that a
// double holds exactly and that is never 0. Leaves the I/O result of a
// failing read.
double PictureCheck(dos::File& file) {
    dos::Seek(file, 0);
    uint32_t hash = 2166136261u;
    std::array<uint8_t, draw::kRegionBlockBytes> block{};
    for (;;) {
        uint32_t records = 0;
        dos::BlockRead(file, block.data(), 1, &records);
        if (records == 0) break;
        for (const uint8_t byte : block) {
            hash = (hash ^ byte) * 16777619u;
        }
    }
    return 1.0 + double(hash);
}

double PictureCheck(const std::string& name) {
    dos::File file;
    dos::Assign(file, name);
    dos::Reset(file, draw::kRegionBlockBytes);
    const double check = PictureCheck(file);
    const int code = dos::IoResult();
    dos::Close(file);
    dos::SetIoResult(code);
    return check;
}

}  // namespace

void SaveMap(const MapWindow& window) {
    const MapFileNames names = BaseName();
    MapWindow copy = window;
    reservedValue = 0.0;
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
    int code = dos::IoResult();
    if (code == 0) {
        const double check = PictureCheck(picture);
        code = dos::IoResult();
        if (code == 0) {
            // The parameters carry the check of their picture; a failure
            // here is fatal, as any with the parameter file.
            dos::Seek(parameters, kReservedIndex);
            dos::Write(parameters, check);
            dos::CheckIoResult();
            dos::Close(picture);
            code = dos::IoResult();
        }
    }
    if (code != 0) {
        // Neither file is closed: both new ones are dropped, so the pair on
        // the disk stays the old one.
        ReportFileError();
        return;
    }
    // Cut off here, the new picture stands beside the old parameters, whose
    // check tells that it is not theirs.
    dos::Close(parameters);
    dos::CheckIoResult();
}

void LoadMap(MapWindow& window) {
    const MapFileNames names = BaseName();
    reservedValue = 0.0;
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

    // A picture that is not the one saved with the parameters is not shown.
    int result = dos::IoResult();
    bool matching = true;
    if (result == 0 && reservedValue != 0.0) {
        matching = PictureCheck(names.picture) == reservedValue;
        result = dos::IoResult();
    }

    views::ComputeViewScales();
    MakeMapAxisLabels(window);
    views::SetViewTexts();
    views::DrawFrame();
    dos::SetIoResult(result);
    if (result == 0 && !matching) {
        ReportOnStatusLine("Map files do not belong together. Press any key");
        return;
    }
    draw::LoadScreenRegion(MapFrame::left, MapFrame::top, MapFrame::right, MapFrame::bottom, names.picture);
    if (dos::IoResult() != 0) {
        ReportFileError();
    }
}

}  // namespace poincare
