// A fresh emulated PC for every test.
#pragma once

#include <gtest/gtest.h>

#include "platform/machine.h"

class FreshMachine : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetMachine(); }
    void TearDown() override { platform::ResetMachine(); }
};
