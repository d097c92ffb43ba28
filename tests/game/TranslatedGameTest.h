// TranslatedGameTest, the fixture of the game suites that run once per language: the generated-data
// fixture with the language of its parameter chosen before the game window is built, and English
// again once the suite is done. MORVANE_LOCALE_DIR names the built catalogues.
#pragma once

#include "GeneratedGameTest.h"
#include "Translate.h"

#include <gtest/gtest.h>

#include <string>

class TranslatedGameTest : public GeneratedGameTest,
                           public ::testing::WithParamInterface<std::string> {
  protected:
    explicit TranslatedGameTest(const char* folderName) : GeneratedGameTest(folderName) {}

    // The language is chosen before the game window is built, so that it opens translated.
    void PrepareData() override {
        Translate::Start(MORVANE_LOCALE_DIR);
        Translate::UseLanguage(GetParam());
        // A catalogue that is not found would test English again under another name.
        ASSERT_EQ(Translate::Language(), GetParam()) << "the catalogue of " << GetParam();
    }

    void TearDown() override {
        GeneratedGameTest::TearDown();
        Translate::UseLanguage("");
    }
};
