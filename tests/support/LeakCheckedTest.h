// SPDX-License-Identifier: MIT
// Test fixture that turns fault injection off around each test and fails the
// test when the library's own blocks (OrvelAlloc) are not all given back.
#pragma once

#include <gtest/gtest.h>

#include "OrvelMemory.h"

class LeakCheckedTest : public ::testing::Test {
protected:
    void SetUp() override {
        OrvelFaultFailAllocation(0);
        OrvelFaultFailFileCall(0);
        m_nLiveBlocks = OrvelFaultLiveBlocks();
    }
    void TearDown() override {
        OrvelFaultFailAllocation(0);
        OrvelFaultFailFileCall(0);
        EXPECT_EQ(OrvelFaultLiveBlocks(), m_nLiveBlocks) << "library blocks left allocated";
    }

private:
    long m_nLiveBlocks = 0;
};
