// Masks built from definition lines in memory, with resident images whose
// cells show a letter per mask, and keys queued for the mask to read.
#pragma once

#include <string>
#include <vector>

#include "input/key_input.h"
#include "masks/mask_catalog.h"
#include "masks/mask_definition.h"
#include "masks/mask_display.h"
#include "masks/mask_loader.h"
#include "platform/backend/headless/script.h"
#include "platform/console/keyboard.h"
#include "platform/machine_fixture.h"
#include "platform/video/video.h"

class MaskTest : public FreshMachine {
protected:
    void SetUp() override {
        FreshMachine::SetUp();
        masks::ResetMaskModule();
        input::ResetKeyInput();
    }
    void TearDown() override {
        masks::ResetMaskModule();
        input::ResetKeyInput();
        FreshMachine::TearDown();
    }

    // Parses the lines into the module's catalogue; mask i's image is the
    // letter 'A' + i in attribute 1Fh. The current mask is the last one.
    void Load(const std::vector<std::string>& lines) {
        masks::EnsureModuleStarted();
        masks::MaskModule& m = masks::maskModule;
        auto error = masks::ParseMaskDefinitions(lines, m.monochrome, m.catalog);
        ASSERT_FALSE(error) << error->message << " at line " << error->line;
        char letter = 'A';
        for (auto& mask : m.catalog.masks) {
            const size_t bytes = size_t(masks::ImageRecordCount(mask->width, mask->height)) * masks::kRecordBytes;
            mask->image = std::move(*platform::heap::Block::Take(bytes));
            for (size_t i = 0; i + 1 < bytes; i += 2) {
                mask->image->data()[i] = uint8_t(letter);
                mask->image->data()[i + 1] = 0x1F;
            }
            ++letter;
        }
        m.currentMask = m.catalog.masks.back().get();
        m.currentField = m.currentMask->currentField;
    }

    static void Keys(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            platform::console::KeyPair key;
            ASSERT_TRUE(platform::backend::script::KeyFromName(name, key)) << name;
            platform::console::PushKey(key);
        }
    }

public:
    // The text of a screen row (counted from 1) between two columns.
    static std::string ScreenText(int row, int column, int width) {
        std::string text;
        const uint8_t* memory = platform::video::TextMemory();
        for (int c = column; c < column + width; ++c) {
            text += char(memory[(row - 1) * 160 + (c - 1) * 2]);
        }
        return text;
    }
    static uint8_t ScreenAttribute(int row, int column) {
        return platform::video::TextMemory()[(row - 1) * 160 + (column - 1) * 2 + 1];
    }
};
