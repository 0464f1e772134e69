// Saving and loading of the Poincaré map files.
#include "poincare/map_files.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "draw/colours.h"
#include "draw/screen_region.h"
#include "draw/world_draw.h"
#include "input/console_keys.h"
#include "masks/file_error_box.h"
#include "model/state.h"
#include "platform/dos/file.h"
#include "platform/dos/io_result.h"
#include "platform/dos/path.h"
#include "platform/language/language.h"
#include "platform/video/notice.h"
#include "poincare/map_runs.h"
#include "views/layouts.h"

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
    return {&p.m1,          &p.l1,        &p.m2,        &p.l2,        &p.g,        &model::poincareSettings.energy,
            &reservedValue, &window.xMin, &window.xMax, &window.yMin, &window.yMax};
}

struct MapFileNames {
    std::string parameters, picture;
};

// FileName becomes the full path without extension; the extensions are
// appended to it in lower case. The names are built in full, so that a long
// path can never cut both down to the same name.
MapFileNames BaseName() {
    model::fileName = dos::PathWithoutExtension(model::fileName.view());
    const std::string base = model::fileName.str();
    return {base + ".pop", base + ".poi"};
}

void ReportOnStatusLine(std::string_view message) {
    views::ShowStatus(message, draw::colour::kRed);
    input::WaitKeyAndFlush();
    views::EraseStatus(58);
}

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
        if (records == 0) {
            break;
        }
        for (const uint8_t byte : block) {
            hash = (hash ^ byte) * 16777619u;
        }
    }
    return 1.0 + double(hash);
}

// The check of a picture file, or 0 (no picture's check) for a file larger
// than any picture of the plot frame, which is not read at all.
double PictureCheck(const std::string& name) {
    dos::File file;
    dos::Assign(file, name);
    dos::Reset(file, draw::kRegionBlockBytes);
    if (const int code = dos::IoResult(); code != 0) {
        dos::SetIoResult(code);
        return 0.0;
    }
    // In 64 bits: a 32-bit size_t wraps at 4 GiB.
    if (uint64_t(dos::FileSize(file)) * draw::kRegionBlockBytes >
        draw::LargestRegionFile(model::PlotFrame::left, model::PlotFrame::top, model::PlotFrame::right,
                                model::PlotFrame::bottom)) {
        dos::Close(file);
        return 0.0;
    }
    const double check = PictureCheck(file);
    const int code = dos::IoResult();
    dos::Close(file);
    dos::SetIoResult(code);
    return check;
}

}  // namespace

bool SaveMap(const MapWindow& window) {
    const MapFileNames names = BaseName();
    MapWindow copy = window;
    reservedValue = 0.0;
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
        draw::SaveScreenRegion(model::PlotFrame::left, model::PlotFrame::top, model::PlotFrame::right,
                               model::PlotFrame::bottom, picture);
        error = dos::IoResult();
    }
    double check = 0.0;
    if (error == 0) {
        check = PictureCheck(picture);
        error = dos::IoResult();
    }
    if (error != 0) {
        masks::ShowFileError(masks::FileAction::Save, names.picture, error);
        return false;
    }
    // The parameters carry the check of their picture.
    dos::Seek(parameters, kReservedIndex);
    dos::Write(parameters, check);
    if (error = dos::IoResult(); error != 0) {
        masks::ShowFileError(masks::FileAction::Save, names.parameters, error);
        return false;
    }
    dos::Close(picture);
    if (error = dos::IoResult(); error != 0) {
        masks::ShowFileError(masks::FileAction::Save, names.picture, error);
        return false;
    }
    // Cut off here, the new picture stands beside the old parameters, whose
    // check tells that it is not theirs.
    dos::Close(parameters);
    if (error = dos::IoResult(); error != 0) {
        masks::ShowFileError(masks::FileAction::Save, names.parameters, error);
        return false;
    }
    platform::video::ShowNotice(
        platform::language::Text(platform::language::TextId::MapSaved, {dos::FExpand(names.picture)}));
    return true;
}

bool LoadMap(MapWindow& window) {
    const MapFileNames names = BaseName();
    reservedValue = 0.0;
    dos::File parameters;
    dos::Assign(parameters, names.parameters);
    dos::Reset(parameters, sizeof(double));
    if (const int error = dos::IoResult(); error != 0) {
        // Nothing has changed: the map on the screen stays.
        masks::ShowFileError(masks::FileAction::Load, names.parameters, error);
        return false;
    }
    // Read first, taken only once the pair is known to belong together: a
    // short file then replaces only the values it holds in full.
    std::array<double, kMapValueCount> values{};
    size_t valuesRead = 0;
    int error = 0;
    for (double& value : values) {
        dos::Read(parameters, value);
        error = dos::IoResult();
        if (error != 0) {
            break;
        }
        ++valuesRead;
    }
    dos::Close(parameters);
    const int closeError = dos::IoResult();
    if (error == 0) {
        error = closeError;
    }

    // A picture that is not the one saved with the parameters is refused
    // with them: the map stays on the screen as it was, values and all.
    int pictureError = 0;
    if (error == 0 && values[kReservedIndex] != 0.0) {
        const bool matching = PictureCheck(names.picture) == values[kReservedIndex];
        pictureError = dos::IoResult();
        if (pictureError == 0 && !matching) {
            ReportOnStatusLine(platform::language::Text(platform::language::TextId::MapFilesApart));
            return false;
        }
    }
    const auto variables = MapVariables(window);
    for (size_t i = 0; i < valuesRead; ++i) {
        *variables[i] = values[i];
    }

    views::ComputeViewScales();
    MakeMapAxisLabels(window);
    views::SetViewTexts();
    views::DrawFrame();
    if (error != 0) {
        masks::ShowFileError(masks::FileAction::Load, names.parameters, error);
        return false;
    }
    if (pictureError == 0) {
        draw::LoadScreenRegion(model::PlotFrame::left, model::PlotFrame::top, model::PlotFrame::right,
                               model::PlotFrame::bottom, names.picture);
        pictureError = dos::IoResult();
    }
    if (pictureError != 0) {
        masks::ShowFileError(masks::FileAction::Load, names.picture, pictureError);
        return false;
    }
    return true;
}

}  // namespace poincare
