// A fresh machine with the program's own mask files as built on drive Z:
// (PENDULUM_DATA names their folder; without it the test is skipped).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "masks/mask_loader.h"
#include "platform/dos/drive.h"
#include "platform/machine_fixture.h"

class ProgramDataFixture : public FreshMachine {
protected:
    void SetUp() override {
        FreshMachine::SetUp();
        const char* folder = std::getenv("PENDULUM_DATA");
        if (folder == nullptr) {
            GTEST_SKIP() << "PENDULUM_DATA names the folder of the built mask files";
        }
        platform::dos::MountDrive('Z', folder, platform::dos::Access::ReadOnly);
        masks::ResetMaskModule();
        masks::LoadMaskCatalog("ZELTA");
    }
    void TearDown() override {
        masks::ResetMaskModule();
        FreshMachine::TearDown();
    }
};
