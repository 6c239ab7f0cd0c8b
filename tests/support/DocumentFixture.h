// SPDX-License-Identifier: MIT
// Test fixture with one initialized document (exact name comparison), checked
// for leaks like every library test.
#pragma once

#include "LeakCheckedTest.h"
#include "OrvelTagDocument.h"

class DocumentFixture : public LeakCheckedTest {
protected:
    void SetUp() override {
        LeakCheckedTest::SetUp();
        m_pDoc = new COrvelDocument1;
        m_pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM);
    }
    void TearDown() override {
        m_pDoc->Release();
        LeakCheckedTest::TearDown();
    }
    COrvelDocument1& Doc() { return *m_pDoc; }

private:
    COrvelDocument1* m_pDoc = nullptr;
};
