// The controls with the game's generated looks (the data folder of the build): every default look
// loads, the edit clip cuts into three looks, and the captions the screens use fit their buttons.
#include "ControlsTestSupport.h"

#include "GeneratedData.h"
#include "OButton.h"
#include "OEdit.h"
#include "OText.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Measures button and edit controls against the looks found in the generated data folder. The
// fixture makes that folder the current one before each test, so a relative path such as
// CLP\edit.clp resolves inside it. Each test then builds a control, checks its frames and sizes,
// and removes and releases it before the next caption or path is tried.
class GeneratedLooksTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        const std::filesystem::path data = GeneratedDataFolder();
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so an empty path
        // never reaches current_path.
        if (data.empty()) GTEST_SKIP() << "no generated data (MORVANE_DATA_DIR)";
        std::filesystem::current_path(data);
    }
};

TEST_F(GeneratedLooksTest, DefaultButtonLooksLoadAndHoldTheScreensCaptions) {
    struct Case {
        const char* caption;
        int32_t height;
    };
    // The dialogs' captions (height 24) and the game window's command buttons (height 26).
    const Case cases[] = {{"Ok", 24},    {"Cancel", 24},  {"Yes", 24},     {"No", 24},
                          {"Close", 24}, {"Publish", 24}, {"Clear", 24},   {"Play", 24},
                          {"New", 26},   {"Scores", 26},  {"Options", 26}, {"Games", 26}};
    for (const Case& c : cases) {
        auto* button = new OButton(c.caption, "DEFAULT", "DEFAULT", "DEFAULT");
        for (int32_t look : {ButtonNormalLook, ButtonHoverLook, ButtonPressedLook}) {
            // The look constants index both the button's children and DefaultButtonLooks, so the
            // looks must keep these child positions.
            auto* clip = dynamic_cast<OClip*>(button->children[static_cast<size_t>(look)]);
            ASSERT_NE(clip, nullptr);
            EXPECT_GT(clip->frameCount, 0) << DefaultButtonLooks[look];
        }
        button->caption->style.height = c.height;
        Place(button, 10, 10);
        EXPECT_LE(button->caption->width, button->width) << c.caption;
        EXPECT_LE(button->caption->height, button->height) << c.caption;
        EXPECT_GE(button->caption->x, 0) << c.caption;
        window->RemoveGraph(button);
        Release(button);
    }
}

TEST_F(GeneratedLooksTest, EditClipsCutIntoThreeLooks) {
    for (const char* path : {"DEFAULT", "CLP\\edit.clp"}) {
        auto* edit = Place(new OEdit(path, 0, 1, 2), 10, 10);
        EXPECT_GT(edit->normalLook->frameCount, 0) << path;
        EXPECT_GT(edit->hoverLook->frameCount, 0) << path;
        EXPECT_GT(edit->pressedLook->frameCount, 0) << path;
        EXPECT_GT(edit->width, 60) << path;
        EXPECT_GT(edit->text->height, 0) << path;
        // The text's bottom edge must stay inside the control: a text at y 3 with height 18 needs
        // an edit at least 21 high.
        EXPECT_LE(edit->text->y + edit->text->height, edit->height) << path;
        window->RemoveGraph(edit);
        Release(edit);
    }
}

} // namespace
